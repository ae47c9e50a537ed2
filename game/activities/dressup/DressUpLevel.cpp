#include "activities/dressup/DressUpLevel.h"

#include "activities/frame/ActivityLevels.h"

namespace snugglevale {

const ActivityLevel kDressUpLevel{
    .level = 4,
    .physics = false,
    .treeFile = "Level4.csb",
    .rootPlacement = RootPlacement::AtOrigin,
    .mainTimelineStopsAtZero = false,
    .backgroundFile = "Level4Bg.csb",
    .home = kColumnHome,
    .next = {915, 126.39f},
    .nextScale = 0, // nothing scales it up, so it stays invisible
    .soundButton = kColumnSound,
    .camera = true,
    .cameraAt = kColumnMiddle,
    .buttonsMade = MadeAt::Entering,
    .handAt = {455, 200},
    .handZ = 1,
    .handWiggle = kQuickShake,
    .entersBeforeExitMenu = true,
    .buttonOrder = {FrameButton::Promotion, FrameButton::Home, FrameButton::Next},
    .homeExit = {.scene = SceneId::MainMenu, .handPointerPosition = 2, .declinesTouch = true},
    .nextExit = {.scene = SceneId::DressUp, .declinesTouch = true},
};

} // namespace snugglevale
