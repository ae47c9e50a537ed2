#pragma once

#include "activities/ActivityStandIn.h"

namespace engine {
class PhysicsWorld;
class Scene;
} // namespace engine

namespace snugglevale {

// House cleaning (level 1). The activity itself is not built yet: for now the scene is
// the stand-in screen with this activity's card, its home and sound buttons.
class GamePlaySceneCleaning : public ActivityStandIn {
public:
    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneCleaning* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);
};

} // namespace snugglevale
