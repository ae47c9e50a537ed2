#include "activities/cleaning/GamePlaySceneCleaning.h"

#include "activities/frame/ActivityLevels.h"
#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kLevel = 1;
} // namespace

Scene* GamePlaySceneCleaning::createScene() {
    Scene* scene = PhysicsWorld::createScene();
    if (GamePlaySceneCleaning* layer = create(scene->physicsWorld()))
        scene->addChild(layer);
    return scene;
}

GamePlaySceneCleaning* GamePlaySceneCleaning::create(PhysicsWorld* world) {
    return createObject<GamePlaySceneCleaning>(world);
}

bool GamePlaySceneCleaning::init(PhysicsWorld* world) {
    return initFrame(activityLevel(kLevel), world);
}

} // namespace snugglevale
