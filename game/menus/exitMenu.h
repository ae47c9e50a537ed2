#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyboardListener.h"
#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Event;
class Menu;
class Timeline;
class Touch;
class TouchOneByOneListener;
} // namespace engine

namespace snugglevale {

// The quit dialog every main scene carries: an invisible layer that opens a
// "leave the game?" dialog on the back key. Yes ends the application (in a web
// page, which cannot close itself, it returns to the main menu), no (or
// the back key again) closes it. While it is open the scene below is frozen
// through the scene-touch gate.
class exitMenu : public engine::Layer {
public:
    static exitMenu* createExitMenu(engine::Menu* menu, engine::Layer* layer);
    static exitMenu* create(engine::Menu* menu, engine::Layer* layer);
    // The exit menu of a scene: created for `layer` (no menu) and added to it above
    // everything the scene draws. Null when it cannot be made.
    static exitMenu* attachTo(engine::Layer* layer);
    bool init(engine::Menu* menu, engine::Layer* layer);

    void loadDefault();
    bool isDialogOpen() const { return dialogOpen_; }
    // The key listener has a fixed priority, so it is taken away here, with the layer.
    void cleanup() override;
    ~exitMenu() override;

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using engine::Layer::init;

    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void openDialog();
    void closeDialog();
    void openGateLater();
    // The yes: ends the application, or where it cannot end (a web page)
    // returns to the main menu.
    void leave();

    Music music_;
    // Pointers are borrowed: listeners belong to the dispatcher, nodes to the tree.
    engine::TouchOneByOneListener* touchListener_ = nullptr;
    engine::Layer* sceneLayer_ = nullptr;
    engine::Node* no_ = nullptr;
    engine::Node* yes_ = nullptr;
    engine::Node* text_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::RefPtr<engine::KeyboardListener>
        keyListener_; // held: removing it must never touch a freed one
    engine::Node* dialogRoot_ = nullptr;
    engine::Node* backdrop_ = nullptr;
    engine::Timeline* dialogTimeline_ = nullptr;
    bool dialogOpen_ = false;
    bool isOnMain_ = false;
};

} // namespace snugglevale
