#pragma once

#include "activities/frame/ActivityFrame.h"

namespace engine {
class PhysicsWorld;
class Scene;
} // namespace engine

namespace snugglevale {

// Grooming and feeding (level 2): the puppy's spa, then its meal.
class GamePlaySceneHairSpa : public ActivityFrame {
public:
    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneHairSpa* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);
};

} // namespace snugglevale
