#include "app/SceneRegistry.h"

#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/MainMenu.h"
#include "menus/Splash.h"

#include <cstddef>
#include <iterator>

namespace snugglevale {

using engine::Scene;

namespace {

// One row per scene: its id, the class name --scene knows it by, its maker, and
// for an activity its number.
struct SceneRow {
    static constexpr int kNotAnActivity = 0;

    SceneId id;
    const char* name;
    Scene* (*create)();
    bool startsRun = true; // offered to --scene
    int activity = kNotAnActivity;
};

constexpr SceneRow kScenes[] = {
    {.id = SceneId::Splash, .name = "Splash", .create = &Splash::createScene, .startsRun = false},
    {.id = SceneId::MainMenu, .name = "MainMenu", .create = &MainMenu::createScene},
    {.id = SceneId::Selection,
     .name = "GamePlaySceneSelection",
     .create = &GamePlaySceneSelection::createScene},
    {.id = SceneId::Cleaning,
     .name = "GamePlaySceneCleaning",
     .create = &GamePlaySceneCleaning::createScene,
     .activity = 1},
    {.id = SceneId::Grooming,
     .name = "GamePlaySceneHairSpa",
     .create = &GamePlaySceneHairSpa::createScene,
     .activity = 2},
    {.id = SceneId::Playground,
     .name = "GamePlayScenePlay",
     .create = &GamePlayScenePlay::createScene,
     .activity = 3},
    {.id = SceneId::DressUp,
     .name = "GamePlaySceneDressUp",
     .create = &GamePlaySceneDressUp::createScene,
     .activity = 4},
};

// Row k is the row of the k-th id, so an id finds its row without a search.
constexpr bool rowsInIdOrder() {
    for (std::size_t k = 0; k < std::size(kScenes); ++k)
        if (kScenes[k].id != static_cast<SceneId>(k))
            return false;
    return std::size(kScenes) == static_cast<std::size_t>(SceneId::DressUp) + 1;
}
static_assert(rowsInIdOrder(), "one row per SceneId, in the enum's order");

const SceneRow& row(SceneId id) {
    return kScenes[static_cast<std::size_t>(id)];
}

} // namespace

Scene* makeScene(SceneId id) {
    return row(id).create();
}

std::optional<SceneId> activityScene(int number) {
    if (number == SceneRow::kNotAnActivity)
        return std::nullopt;
    for (const SceneRow& scene : kScenes)
        if (scene.activity == number)
            return scene.id;
    return std::nullopt;
}

std::vector<std::string> startSceneNames() {
    std::vector<std::string> names;
    for (const SceneRow& scene : kScenes)
        if (scene.startsRun)
            names.emplace_back(scene.name);
    return names;
}

std::optional<SceneId> startSceneNamed(std::string_view name) {
    for (const SceneRow& scene : kScenes)
        if (scene.startsRun && name == scene.name)
            return scene.id;
    return std::nullopt;
}

} // namespace snugglevale
