#pragma once

#include "activities/frame/ActivityFrame.h"

namespace engine {
class PhysicsWorld;
class Scene;
} // namespace engine

namespace snugglevale {

// House cleaning (level 1): the child tidies an untidy house, one chore at a time.
class GamePlaySceneCleaning : public ActivityFrame {
public:
    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneCleaning* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);
};

} // namespace snugglevale
