#include "activities/grooming/GamePlaySceneHairSpa.h"

#include "activities/frame/ActivityLevels.h"
#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kLevel = 2;
} // namespace

Scene* GamePlaySceneHairSpa::createScene() {
    Scene* scene = PhysicsWorld::createScene();
    if (GamePlaySceneHairSpa* layer = create(scene->physicsWorld()))
        scene->addChild(layer);
    return scene;
}

GamePlaySceneHairSpa* GamePlaySceneHairSpa::create(PhysicsWorld* world) {
    return createObject<GamePlaySceneHairSpa>(world);
}

bool GamePlaySceneHairSpa::init(PhysicsWorld* world) {
    return initFrame(activityLevel(kLevel), world);
}

} // namespace snugglevale
