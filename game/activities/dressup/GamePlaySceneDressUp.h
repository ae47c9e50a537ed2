#pragma once

#include "activities/ActivityStandIn.h"

namespace engine {
class PhysicsWorld;
class Scene;
} // namespace engine

namespace snugglevale {

// Dress-up (level 4). The activity itself is not built yet: for now the scene is
// the stand-in screen with this activity's card, its home and sound buttons.
class GamePlaySceneDressUp : public ActivityStandIn {
public:
    // A plain scene (no physics) holding a new layer.
    static engine::Scene* createScene();
    static GamePlaySceneDressUp* create();
    bool init() override;
};

} // namespace snugglevale
