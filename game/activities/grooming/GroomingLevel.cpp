/*
 * Fills in the constant settings for level 2: its scene files, button positions, pointer hand,
 * exits and reward.
 */
#include "activities/grooming/GroomingLevel.h"

#include "activities/frame/ActivityLevels.h"

namespace snugglevale {

// The header's extern declaration must come first, or this namespace-scope const would be local to
// this file and fail to link elsewhere. Initialisers must follow the struct's member order;
// nextExit sets no scene, so that member keeps its default.
const ActivityLevel kGroomingLevel{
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
    .touchTrailFile = ActivityLevel::kTinyTrail,
    .trailAfterButtons = true,
    .buttonOrder = {FrameButton::Promotion, FrameButton::Home, FrameButton::Next},
    .homeExit = {.scene = SceneId::Selection,
                 .transition = &Music::runWithInterScene,
                 .closesGate = true},
    .nextExit = {.transition = &Music::runWithInterScene, .closesGate = true},
    .levelUp = 2,
    .reward = "levelup/reward2.png",
};

} // namespace snugglevale
