#include "activities/playground/GamePlayScenePlay.h"

#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "menus/MainMenu.h"

namespace snugglevale {

using namespace engine;

namespace {
// The activity is not built yet; this row is the stand-in screen's.
const ActivityStandInRow kStandIn{
    .picture = "selection/choice3.png",
    .home = {30, 160},
    .soundButton = {30, 34},
    .homeScene = &MainMenu::createScene,
    .homeTransition = &Music::runWithInterScene,
    .homeClosesGate = true,
    .handPointerPosition = 1,
    .homeRefusesTouch = false,
};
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
    return initStandIn(kStandIn, world);
}

} // namespace snugglevale
