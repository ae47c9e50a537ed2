#pragma once

#include "activities/ActivityStandIn.h"

namespace engine {
class PhysicsWorld;
class Scene;
} // namespace engine

namespace snugglevale {

// The grooming spa (level 2). The activity itself is not built yet: for now the scene is
// the stand-in screen with this activity's card, its home and sound buttons.
class GamePlaySceneHairSpa : public ActivityStandIn {
public:
    // A scene with a physics world, holding a new layer made with that world.
    static engine::Scene* createScene();
    static GamePlaySceneHairSpa* create(engine::PhysicsWorld* world);
    virtual bool init(engine::PhysicsWorld* world);
};

} // namespace snugglevale
