#include "activities/playground/GamePlayScenePlay.h"

#include "activities/frame/ActivityLevels.h"
#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kLevel = 3;
} // namespace

Scene* GamePlayScenePlay::createScene() {
    Scene* scene = PhysicsWorld::createScene();
    if (GamePlayScenePlay* layer = create(scene->physicsWorld()))
        scene->addChild(layer);
    return scene;
}

GamePlayScenePlay* GamePlayScenePlay::create(PhysicsWorld* world) {
    return createObject<GamePlayScenePlay>(world);
}

bool GamePlayScenePlay::init(PhysicsWorld* world) {
    return initFrame(activityLevel(kLevel), world);
}

} // namespace snugglevale
