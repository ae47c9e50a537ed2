#pragma once

#include "activities/frame/ActivityLevel.h"
#include "base/SceneId.h"
#include "services/Music.h"

namespace snugglevale {

// Each activity's row lives in its own folder (activities/<activity>/<Name>Level.cpp);
// these are the pieces several rows share.

// The frame's round buttons (home, next, sound, camera) are 88 units, their drawn disc
// 82 across: a child's finger finds them. Side by side their centres stand 86 apart
// and 46 from the screen's edges, so no two touch areas meet.
// Levels 1 and 2: a row along the bottom right.
inline constexpr engine::Vec2 kRowNext{742, 46};
inline constexpr engine::Vec2 kRowHome{828, 46};
inline constexpr engine::Vec2 kRowSound{914, 46};
// Levels 3 and 4: a column up the left edge.
inline constexpr engine::Vec2 kColumnSound{46, 46};
inline constexpr engine::Vec2 kColumnMiddle{46, 132}; // next, or the camera on level 4
inline constexpr engine::Vec2 kColumnHome{46, 218};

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
