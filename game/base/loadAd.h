#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Layer;
class Menu;
class ProgressBar;
class Sprite;
} // namespace engine

namespace snugglevale {

// The advertisement waiting overlay: covers the host scene with a picture and a filling bar for 2.2
// s, asks the host activity for the full-screen advertisement at once and to show it after "show" +
// 1 seconds, then removes itself.
class loadAd {
public:
    void loadInterAd(engine::Layer* hostLayer, engine::Menu* hostMenu);
    void showImage();

private:
    void runBar(int loadSeconds);
    void removeOverlay();

    // Borrowed: the host owns its menu; the overlay's nodes belong to the host's tree.
    engine::Layer* hostLayer_ = nullptr;
    engine::Menu* hostMenu_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* strip_ = nullptr;
    engine::ProgressBar* bar_ = nullptr;
    engine::Vec2 barPosition_;
};

} // namespace snugglevale
