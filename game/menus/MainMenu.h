#pragma once

#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Scene;
}

namespace snugglevale {

// The title screen. For now only its scene and layer: the splash hands over to
// it, and its pictures, intro and buttons come with the menus.
class MainMenu : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainMenu* create();
    bool init() override;

private:
    Music music_;
};

} // namespace snugglevale
