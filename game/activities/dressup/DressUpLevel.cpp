/*
 * Holds the fixed settings that GamePlaySceneDressUp::init passes to initFrame; the header's
 * extern declaration has to come first, because a namespace-scope const is otherwise local to its
 * own source file and the scene could not link to it.
 */
#include "activities/dressup/DressUpLevel.h"

#include "activities/frame/ActivityLevels.h"

namespace snugglevale {

// Designated initialisers must keep the order in which ActivityLevel declares its members, and a
// member left out takes its default.
const ActivityLevel kDressUpLevel{
    .level = 4,
    .physics = false,
    .treeFile = "Level4.csb",
    .rootPlacement = RootPlacement::AtOrigin,
    .mainTimelineStopsAtZero = false,
    .backgroundFile = "Level4Bg.csb",
    .home = {30, 160},
    .next = {915, 126.39f}, // the last activity: the sprite stays at scale 0, invisible
    .soundButton = {30, 34},
    .camera = true,
    .cameraAt = {30, 97},
    .buttonsMade = MadeAt::Entering,
    .handAt = {455, 200},
    .handZ = 1,
    .handWiggle = kQuickShake,
    .entersBeforeExitMenu = true,
    .buttonOrder = {FrameButton::Promotion, FrameButton::Home, FrameButton::Next},
    .homeExit = {.scene = SceneId::MainMenu, .handPointerPosition = 2, .declinesTouch = true},
    .nextExit = {.declinesTouch = true},
};

} // namespace snugglevale
