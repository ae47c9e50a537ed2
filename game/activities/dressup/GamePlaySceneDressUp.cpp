#include "activities/dressup/GamePlaySceneDressUp.h"

#include "activities/frame/ActivityLevels.h"
#include "engine/base/Create.h"
#include "engine/scene/Scene.h"

namespace snugglevale {

using namespace engine;

namespace {
constexpr int kLevel = 4;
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
    return initFrame(activityLevel(kLevel), nullptr);
}

} // namespace snugglevale
