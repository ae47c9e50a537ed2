#pragma once

#include "activities/frame/ActivityFrame.h"

namespace engine {
class PhysicsWorld;
class Scene;
} // namespace engine

namespace snugglevale {

// The playground (level 3): five rides and a dance.
class GamePlayScenePlay : public ActivityFrame {
public:
    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlayScenePlay* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);
};

} // namespace snugglevale
