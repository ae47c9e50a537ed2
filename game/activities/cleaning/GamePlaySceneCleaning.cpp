#include "activities/cleaning/GamePlaySceneCleaning.h"

#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "menus/MainMenu.h"

namespace snugglevale {

using namespace engine;

namespace {
// The activity is not built yet; this row is the stand-in screen's.
const ActivityStandInRow kStandIn{
    .picture = "selection/choice1.png",
    .home = {860, 35},
    .soundButton = {925, 35},
    .homeScene = &MainMenu::createScene,
    .homeTransition = &Music::runWithInterScene,
    .homeClosesGate = true,
    .handPointerPosition = 1,
    .homeRefusesTouch = false,
};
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
    return initStandIn(kStandIn, world);
}

} // namespace snugglevale
