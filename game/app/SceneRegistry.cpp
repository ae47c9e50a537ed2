#include "app/SceneRegistry.h"

#include "activities/cleaning/CleaningLevel.h"
#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/dressup/DressUpLevel.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/frame/ActivityLevels.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/grooming/GroomingLevel.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "activities/playground/PlaygroundLevel.h"
#include "app/ArrivalWait.h"
#include "engine/runtime/Runtime.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/MainMenu.h"
#include "menus/Splash.h"

#include <cassert>
#include <cstddef>
#include <iterator>

namespace snugglevale {

using engine::Scene;

namespace {

// One row per scene: its id, the class name --scene knows it by, its maker, and
// for an activity its frame's row, whose level is the activity's number.
struct SceneRow {
    SceneId id;
    const char* name;
    Scene* (*create)();
    bool startsRun = true;                // offered to --scene
    const ActivityLevel* level = nullptr; // null: not an activity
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
     .level = &kCleaningLevel},
    {.id = SceneId::Grooming,
     .name = "GamePlaySceneHairSpa",
     .create = &GamePlaySceneHairSpa::createScene,
     .level = &kGroomingLevel},
    {.id = SceneId::Playground,
     .name = "GamePlayScenePlay",
     .create = &GamePlayScenePlay::createScene,
     .level = &kPlaygroundLevel},
    {.id = SceneId::DressUp,
     .name = "GamePlaySceneDressUp",
     .create = &GamePlaySceneDressUp::createScene,
     .level = &kDressUpLevel},
};

// Row k is the row of the k-th id, so an id finds its row without a search.
constexpr bool rowsInIdOrder() {
    for (std::size_t k = 0; k < std::size(kScenes); ++k)
        if (kScenes[k].id != static_cast<SceneId>(k))
            return false;
    return std::size(kScenes) == static_cast<std::size_t>(kSceneIds);
}
static_assert(rowsInIdOrder(), "one row per SceneId, in the enum's order");

const SceneRow& row(SceneId id) {
    return kScenes[static_cast<std::size_t>(id)];
}

const SceneRow* activityRow(int number) {
    for (const SceneRow& scene : kScenes)
        if (scene.level && scene.level->level == number)
            return &scene;
    return nullptr;
}

} // namespace

Scene* makeScene(SceneId id) {
    // An activity whose assets have not all arrived yet (a web page still loading
    // them) is waited for, not built half.
    if (row(id).level && !engine::Runtime::assetsArrived())
        return ArrivalWait::createScene(id);
    return row(id).create();
}

std::optional<SceneId> activityScene(int number) {
    if (const SceneRow* scene = activityRow(number))
        return scene->id;
    return std::nullopt;
}

const ActivityLevel& activityLevel(int level) {
    const SceneRow* scene = activityRow(level);
    assert(scene && "every activity scene asks for its own level");
    return *scene->level;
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
