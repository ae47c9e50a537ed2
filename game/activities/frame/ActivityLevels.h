#pragma once

#include "activities/frame/ActivityLevel.h"
#include "base/SceneId.h"
#include "services/Music.h"

namespace snugglevale {

// Each activity's row lives in its own folder (activities/<activity>/<Name>Level.cpp);
// these are the pieces several rows share.

// The pointer hand bobbing up and down, eased; and shaking quickly, steady.
inline constexpr HandWiggle kEasedBob{.eased = true, .dx = 0, .dy = -5, .seconds = 0.5f};
inline constexpr HandWiggle kQuickShake{.eased = false, .dx = 2, .dy = -5, .seconds = 0.2f};

// Home to the main menu through the in-between transition, the gate closed and
// "HandPointerPosition" = 1.
inline constexpr SceneExit kHomeToMainMenu{.scene = SceneId::MainMenu,
                                           .transition = &Music::runWithInterScene,
                                           .closesGate = true,
                                           .handPointerPosition = 1};

} // namespace snugglevale
