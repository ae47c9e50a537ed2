#include "activities/frame/ActivityLevels.h"

#include "activities/cleaning/GamePlaySceneCleaning.h"
#include "activities/dressup/GamePlaySceneDressUp.h"
#include "activities/grooming/GamePlaySceneHairSpa.h"
#include "activities/playground/GamePlayScenePlay.h"
#include "menus/GamePlaySceneSelection.h"
#include "menus/MainMenu.h"
#include "services/Music.h"

#include <cassert>

namespace snugglevale {

namespace {
using FB = FrameButton;
constexpr int kNo = SceneExit::kNoHandPointer;
constexpr HandWiggle kEasedBob{true, 0, -5, 0.5f};
constexpr HandWiggle kQuickShake{false, 2, -5, 0.2f};
const char* const kMoveTrail = "particles/moveParticle.plist";
const char* const kTinyTrail = "particles/tinyExp.plist";

// What differs between the four activity scenes, one row each.
const ActivityLevel kLevels[] = {
    {
        .level = 1,
        .physics = true,
        .treeFile = "Level1.csb",
        .rootPlacement = RootPlacement::AsInFile,
        .mainTimelineStopsAtZero = true,
        .backgroundFile = "Level1Bg.csb",
        .home = {860, 35},
        .next = {795, 35},
        .nextScale = 1,
        .soundButton = {925, 35},
        .camera = false,
        .cameraAt = {},
        .buttonsMade = MadeAt::SetUp,
        .handMade = MadeAt::Entering,
        .handAt = {},
        .handZ = 7,
        .handWiggle = kEasedBob,
        .touchTrailFile = kMoveTrail,
        .starBurstZ = 5,
        .touchTrailZ = 6,
        .entersBeforeExitMenu = false,
        .trailAfterButtons = false,
        .buttonOrder = {FB::Home, FB::Next, FB::Promotion},
        .homeExit = {&MainMenu::createScene, &Music::runWithInterScene, true, 1, false},
        .nextExit = {&GamePlaySceneHairSpa::createScene, &Music::runScene, false, kNo, true},
        .levelUp = 1,
    },
    {
        .level = 2,
        .physics = true,
        .treeFile = "Level2.csb",
        .rootPlacement = RootPlacement::CentredAnchor,
        .mainTimelineStopsAtZero = true,
        .backgroundFile = "Level2Bg.csb",
        .home = {860, 35},
        .next = {795, 35},
        .nextScale = 1,
        .soundButton = {925, 35},
        .camera = false,
        .cameraAt = {},
        .buttonsMade = MadeAt::SetUp,
        .handMade = MadeAt::SetUp,
        .handAt = {630, 330},
        .handZ = 1,
        .handWiggle = kQuickShake,
        .touchTrailFile = kTinyTrail,
        .starBurstZ = 5,
        .touchTrailZ = 6,
        .entersBeforeExitMenu = false,
        .trailAfterButtons = true,
        .buttonOrder = {FB::Promotion, FB::Home, FB::Next},
        .homeExit = {&GamePlaySceneSelection::createScene, &Music::runWithInterScene, true, kNo,
                     false},
        .nextExit = {&GamePlayScenePlay::createScene, &Music::runWithInterScene, true, kNo, false},
        .levelUp = 2,
    },
    {
        .level = 3,
        .physics = true,
        .treeFile = "Level3.csb",
        .rootPlacement = RootPlacement::AsInFile,
        .mainTimelineStopsAtZero = true,
        .backgroundFile = "Level3Bg.csb",
        .home = {30, 160},
        .next = {30, 97},
        .nextScale = 1,
        .soundButton = {30, 34},
        .camera = false,
        .cameraAt = {},
        .buttonsMade = MadeAt::SetUp,
        .handMade = MadeAt::Entering,
        .handAt = {},
        .handZ = 7,
        .handWiggle = kEasedBob,
        .touchTrailFile = kMoveTrail,
        .starBurstZ = 5,
        .touchTrailZ = 6,
        .entersBeforeExitMenu = false,
        .trailAfterButtons = false,
        .buttonOrder = {FB::Home, FB::Next, FB::Promotion},
        .homeExit = {&MainMenu::createScene, &Music::runWithInterScene, true, 1, false},
        .nextExit = {&GamePlaySceneDressUp::createScene, &Music::runScene, false, kNo, true},
        .levelUp = 3,
    },
    {
        .level = 4,
        .physics = false,
        .treeFile = "Level4.csb",
        .rootPlacement = RootPlacement::AtOrigin,
        .mainTimelineStopsAtZero = false,
        .backgroundFile = "Level4Bg.csb",
        .home = {30, 160},
        .next = {915, 126.39f},
        .nextScale = 0, // nothing scales it up, so it stays invisible
        .soundButton = {30, 34},
        .camera = true,
        .cameraAt = {30, 97},
        .buttonsMade = MadeAt::Entering,
        .handMade = MadeAt::Entering,
        .handAt = {455, 200},
        .handZ = 1,
        .handWiggle = kQuickShake,
        .touchTrailFile = kMoveTrail,
        .starBurstZ = 5,
        .touchTrailZ = 6,
        .entersBeforeExitMenu = true,
        .trailAfterButtons = false,
        .buttonOrder = {FB::Promotion, FB::Home, FB::Next},
        .homeExit = {&MainMenu::createScene, &Music::runScene, false, 2, true},
        .nextExit = {&GamePlaySceneDressUp::createScene, &Music::runScene, false, kNo, true},
        .levelUp = ActivityLevel::kNoLevelUp,
    },
};
} // namespace

const ActivityLevel& activityLevel(int level) {
    assert(level >= 1 && level <= 4);
    return kLevels[level - 1];
}

} // namespace snugglevale
