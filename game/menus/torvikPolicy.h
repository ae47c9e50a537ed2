#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Menu;
class Sprite;
class Touch;
class TouchOneByOneListener;
class WebView;
} // namespace engine

namespace snugglevale {

// The privacy popup laid over the main menu: a framed panel with the maker's
// privacy page in a web view and a close cross. Closing it stores
// "privacyload" = true, which the menu polls for; the closed popup stays in
// the menu, invisible, until the menu itself goes.
class torvikPolicy : public engine::Layer {
public:
    // The menu, if one is given, is disabled and hidden; the host layer is the
    // scene the popup is laid over (the caller adds the popup to it).
    static torvikPolicy* createtorvikPolicy(engine::Menu* menu, engine::Layer* host);
    static torvikPolicy* create(engine::Menu* menu, engine::Layer* host);
    bool init(engine::Menu* menu, engine::Layer* host);

    // Builds the panel; the page is loaded only while "privacyload" is false.
    void showpolicyBg();

    engine::WebView* webView() const { return webView_; }

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using engine::Layer::init;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Borrowed: the listener belongs to the dispatcher, the sprites to this layer.
    engine::TouchOneByOneListener* touchListener_ = nullptr;
    engine::Sprite* backPanel_ = nullptr;
    engine::Sprite* white_ = nullptr;
    engine::WebView* webView_ = nullptr;
    engine::Sprite* cross_ = nullptr;
};

} // namespace snugglevale
