#include "FetchLevel.h"

#include "activities/frame/ActivityLevels.h"

namespace snugglevale {

// Everything it leaves out has the value most levels use; the popup shows the tree's
// own trophy, since the game has no cup for it.
const ActivityLevel kFetchLevel{
    .level = 5,
    .physics = false,
    .treeFile = "Level5.csb",
    .backgroundFile = "Level5Bg.csb",
    .home = {860, 35},
    .next = {795, 35},
    .soundButton = {925, 35},
    .handZ = 7,
    .handWiggle = kEasedBob,
    .buttonOrder = {FrameButton::Home, FrameButton::Next, FrameButton::Promotion},
    .homeExit = kHomeToMainMenu,
    .nextExit = {.declinesTouch = true},
    .levelUp = 5,
};

} // namespace snugglevale
