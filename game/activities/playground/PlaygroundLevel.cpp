/*
 * A constant table row with no code of its own: the scene registry points at it, and its level, 3,
 * is the number activityScene finds the playground by.
 */
#include "activities/playground/PlaygroundLevel.h"

#include "activities/frame/ActivityLevels.h"

namespace snugglevale {

const ActivityLevel kPlaygroundLevel{
    .level = 3,
    .treeFile = "Level3.csb",
    .backgroundFile = "Level3Bg.csb",
    .home = {30, 160},
    .next = {30, 97},
    .soundButton = {30, 34},
    .handZ = 7,
    .handWiggle = kEasedBob,
    .buttonOrder = {FrameButton::Home, FrameButton::Next, FrameButton::Promotion},
    .homeExit = kHomeToMainMenu,
    .nextExit = {.declinesTouch = true},
    .levelUp = 3,
    .reward = "levelup/reward3.png",
};

} // namespace snugglevale
