/*
 * Fills in the activity frame's settings for level 1 as one constant.
 */
#include "activities/cleaning/CleaningLevel.h"

#include "activities/frame/ActivityLevels.h"

namespace snugglevale {

// The header's extern declaration gives this const external linkage; without that include it would
// be private to this file.
const ActivityLevel kCleaningLevel{
    .level = 1,
    .treeFile = "Level1.csb",
    .backgroundFile = "Level1Bg.csb",
    .home = {860, 35},
    .next = {795, 35},
    .soundButton = {925, 35},
    .handZ = 7,
    .handWiggle = kEasedBob,
    .buttonOrder = {FrameButton::Home, FrameButton::Next, FrameButton::Promotion},
    .homeExit = kHomeToMainMenu,
    .nextExit = {.declinesTouch = true},
    .levelUp = 1,
    .reward = "levelup/reward1.png",
};

} // namespace snugglevale
