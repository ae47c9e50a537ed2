/*
 * Holds the rows of the four activities in one constant table and finds a row by the activity's
 * number. The lookup goes by position, so the rows must stay in the order of their .level,
 * starting at 1 without gaps. A row names only what differs from the defaults in ActivityLevel;
 * level 4, for example, leaves out .levelUp and so keeps kNoLevelUp. The table lives as long as
 * the program, which lets a frame hold on to the address of its row.
 */
#include "activities/frame/ActivityLevels.h"

#include "base/SceneId.h"
#include "services/Music.h"

#include <cassert>

namespace snugglevale {

namespace {
using FB = FrameButton;
// Used by levels 1 and 3. With .eased true the frame hands these numbers to shakeNodeEase().
constexpr HandWiggle kEasedBob{.eased = true, .dx = 0, .dy = -5, .seconds = 0.5f};
// Used by levels 2 and 4. With .eased false the frame calls shakeNode() instead; the move also
// goes 2 sideways and takes 0.2 seconds rather than 0.5.
constexpr HandWiggle kQuickShake{.eased = false, .dx = 2, .dy = -5, .seconds = 0.2f};
// Only level 2 asks for this trail; the other rows keep the default kMoveTrail.
const char* const kTinyTrail = "particles/tinyExp.plist";

// Home to the main menu through the in-between transition, the gate closed and
// "HandPointerPosition" = 1.
constexpr SceneExit kHomeToMainMenu{.scene = SceneId::MainMenu,
                                    .transition = &Music::runWithInterScene,
                                    .closesGate = true,
                                    .handPointerPosition = 1};

// What differs between the four activity scenes, one row each.
const ActivityLevel kLevels[] = {
    {
        .level = 1,
        .treeFile = "Level1.csb",
        .backgroundFile = "Level1Bg.csb",
        .home = {860, 35},
        .next = {795, 35},
        .soundButton = {925, 35},
        .handZ = 7,
        .handWiggle = kEasedBob,
        .buttonOrder = {FB::Home, FB::Next, FB::Promotion},
        .homeExit = kHomeToMainMenu,
        .nextExit = {.scene = SceneId::Grooming, .declinesTouch = true},
        .levelUp = 1,
    },
    {
        .level = 2,
        .treeFile = "Level2.csb",
        .rootPlacement = RootPlacement::CentredAnchor,
        .backgroundFile = "Level2Bg.csb",
        .home = {860, 35},
        .next = {795, 35},
        .soundButton = {925, 35},
        .handMade = MadeAt::SetUp,
        .handAt = {630, 330},
        .handZ = 1,
        .handWiggle = kQuickShake,
        .touchTrailFile = kTinyTrail,
        .trailAfterButtons = true,
        .buttonOrder = {FB::Promotion, FB::Home, FB::Next},
        .homeExit = {.scene = SceneId::Selection,
                     .transition = &Music::runWithInterScene,
                     .closesGate = true},
        .nextExit = {.scene = SceneId::Playground,
                     .transition = &Music::runWithInterScene,
                     .closesGate = true},
        .levelUp = 2,
    },
    {
        .level = 3,
        .treeFile = "Level3.csb",
        .backgroundFile = "Level3Bg.csb",
        .home = {30, 160},
        .next = {30, 97},
        .soundButton = {30, 34},
        .handZ = 7,
        .handWiggle = kEasedBob,
        .buttonOrder = {FB::Home, FB::Next, FB::Promotion},
        .homeExit = kHomeToMainMenu,
        .nextExit = {.scene = SceneId::DressUp, .declinesTouch = true},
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
        .handAt = {455, 200},
        .handZ = 1,
        .handWiggle = kQuickShake,
        .entersBeforeExitMenu = true,
        .buttonOrder = {FB::Promotion, FB::Home, FB::Next},
        .homeExit = {.scene = SceneId::MainMenu, .handPointerPosition = 2, .declinesTouch = true},
        .nextExit = {.scene = SceneId::DressUp, .declinesTouch = true},
    },
};
} // namespace

// The reference points into the table itself, so it stays valid and callers share one row.
const ActivityLevel& activityLevel(int level) {
    // Numbers start at 1, so 0 is as much out of range as 5. The caller must keep to 1 to 4, since
    // assert() does nothing in builds with NDEBUG.
    assert(level >= 1 && level <= 4);
    // Level 3 reads kLevels[2], the row whose .level is 3.
    return kLevels[level - 1];
}

} // namespace snugglevale
