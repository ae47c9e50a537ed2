#pragma once

#include "activities/frame/ActivityFrame.h"

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

// Dress-up (level 4): the house and the puppy dressed up, and a photo.
class GamePlaySceneDressUp : public ActivityFrame {
public:
    // A plain scene (no physics) holding a new layer.
    static engine::Scene* createScene();
    static GamePlaySceneDressUp* create();
    bool init() override;
};

} // namespace snugglevale
