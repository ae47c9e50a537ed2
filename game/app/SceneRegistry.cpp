#include "app/SceneRegistry.h"

#include "activities/cleaning/CleaningLevel.h"
#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/dressup/DressUpLevel.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/frame/ActivityLevel.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/grooming/GroomingLevel.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "activities/playground/PlaygroundLevel.h"
#include "app/ArrivalWait.h"
#include "engine/runtime/Runtime.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/Goodnight.h"
#include "menus/GrownUpCorner.h"
#include "menus/MainMenu.h"
#include "menus/Splash.h"
#include "services/Bedtime.h"

#include <cassert>
#include <cstddef>
#include <iterator>
#include <vector>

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
    // Reached only through their own ways in: the corner past the grown-up gate, the
    // goodnight scene when bedtime has come.
    {.id = SceneId::GrownUpCorner,
     .name = "GrownUpCorner",
     .create = &GrownUpCorner::createScene,
     .startsRun = false},
    {.id = SceneId::Goodnight,
     .name = "Goodnight",
     .create = &Goodnight::createScene,
     .startsRun = false},
};

// Row k is the row of the k-th id, so an id finds its row without a search.
constexpr bool rowsInIdOrder() {
    for (std::size_t k = 0; k < std::size(kScenes); ++k)
        if (kScenes[k].id != static_cast<SceneId>(k))
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "one row per SceneId, in the enum's order");

// Activities a program added before the game started (a test's own), after the game's scenes.
std::vector<SceneRow>& addedScenes() {
    static std::vector<SceneRow> rows;
    return rows;
}

const SceneRow& row(SceneId id) {
    const auto k = static_cast<std::size_t>(id);
    if (k < std::size(kScenes))
        return kScenes[k];
    assert(k - std::size(kScenes) < addedScenes().size() && "every SceneId has its row");
    return addedScenes()[k - std::size(kScenes)];
}

// Every row, the game's own and then the added ones.
template <class Visit> const SceneRow* findRow(Visit matches) {
    for (const SceneRow& scene : kScenes)
        if (matches(scene))
            return &scene;
    for (const SceneRow& scene : addedScenes())
        if (matches(scene))
            return &scene;
    return nullptr;
}

const SceneRow* activityRow(int number) {
    return findRow([number](const SceneRow& s) { return s.level && s.level->level == number; });
}

} // namespace

Scene* makeScene(SceneId id) {
    // Once bedtime has come, the way to the selection screen leads to bed instead: the
    // one place every return to the choice of activities passes.
    if (id == SceneId::Selection && Bedtime::instance().bedtimeNow())
        id = SceneId::Goodnight;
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

int activityCount() {
    int count = 0;
    while (activityRow(count + 1))
        ++count;
    return count;
}

std::vector<std::string> startSceneNames() {
    std::vector<std::string> names;
    findRow([&names](const SceneRow& s) {
        if (s.startsRun)
            names.emplace_back(s.name);
        return false;
    });
    return names;
}

std::optional<SceneId> startSceneNamed(std::string_view name) {
    if (const SceneRow* scene =
            findRow([name](const SceneRow& s) { return s.startsRun && name == s.name; }))
        return scene->id;
    return std::nullopt;
}

SceneId addActivityScene(const char* name, Scene* (*create)(), const ActivityLevel& level) {
    assert(level.level == activityCount() + 1 && "an added activity comes after the last");
    const auto id = static_cast<SceneId>(std::size(kScenes) + addedScenes().size());
    addedScenes().push_back({.id = id, .name = name, .create = create, .level = &level});
    return id;
}

} // namespace snugglevale
