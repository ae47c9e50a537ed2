#pragma once

#include "base/SceneId.h"
#include "engine/scene/Layer.h"
#include "services/Music.h"

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

// Stands in for an activity whose assets are still on their way (a web page
// loads the activities' after the menus'): the splash's loading animation,
// deaf to touches, until they are in place, then the activity itself.
class ArrivalWait : public engine::Layer {
public:
    static engine::Scene* createScene(SceneId next);
    bool init(SceneId next);

private:
    using engine::Layer::init;

    void goOnWhenArrived();

    Music music_;
    SceneId next_ = SceneId::MainMenu;
    bool leaving_ = false;
};

} // namespace snugglevale
