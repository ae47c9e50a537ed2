#include "activities/grooming/GamePlaySceneHairSpa.h"

#include "engine/base/Create.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "menus/GamePlaySceneSelection.h"

namespace snugglevale {

using namespace engine;

namespace {
// The activity is not built yet; this row is the stand-in screen's.
const ActivityStandInRow kStandIn{
    .picture = "selection/choice2.png",
    .home = {860, 35},
    .soundButton = {925, 35},
    .homeScene = &GamePlaySceneSelection::createScene,
    .homeTransition = &Music::runWithInterScene,
    .homeClosesGate = true,
    .handPointerPosition = ActivityStandInRow::kNoHandPointer,
    .homeRefusesTouch = false,
};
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
    return initStandIn(kStandIn, world);
}

} // namespace snugglevale
