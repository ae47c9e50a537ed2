#include "activities/dressup/GamePlaySceneDressUp.h"

#include "engine/base/Create.h"
#include "engine/scene/Scene.h"
#include "menus/MainMenu.h"

namespace snugglevale {

using namespace engine;

namespace {
// The activity is not built yet; this row is the stand-in screen's.
const ActivityStandInRow kStandIn{
    .picture = "selection/choice4.png",
    .home = {30, 160},
    .soundButton = {30, 34},
    .homeScene = &MainMenu::createScene,
    .homeTransition = &Music::runScene,
    .homeClosesGate = false,
    .handPointerPosition = 2,
    .homeRefusesTouch = true,
};
} // namespace

Scene* GamePlaySceneDressUp::createScene() {
    Scene* scene = Scene::create();
    if (GamePlaySceneDressUp* layer = create())
        scene->addChild(layer);
    return scene;
}

GamePlaySceneDressUp* GamePlaySceneDressUp::create() {
    return createObject<GamePlaySceneDressUp>();
}

bool GamePlaySceneDressUp::init() {
    return initStandIn(kStandIn, nullptr);
}

} // namespace snugglevale
