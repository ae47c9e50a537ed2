#pragma once

#include <optional>

namespace engine {
class Scene;
} // namespace engine

namespace snugglevale {

// Every scene of the game by name. Rows that lead somewhere (the activity levels'
// home and next, the reward popup's buttons, the selection's choices, --scene)
// hold one of these rather than a scene class, so no folder needs another's scenes.
enum class SceneId {
    Splash,
    MainMenu,
    Selection,
    Cleaning,
    Grooming,
    Playground,
    DressUp,
    GrownUpCorner, // past the grown-up gate only
    Goodnight,     // the last: a new scene goes after it, and kSceneIds follows
};

// How many ids there are: the scene registry has a row for each.
inline constexpr int kSceneIds = static_cast<int>(SceneId::Goodnight) + 1;

// Both are defined by the scene registry at the top of the game
// (app/SceneRegistry.cpp), the one file that knows every scene's class.

// A new scene for the id, ready to run.
engine::Scene* makeScene(SceneId id);

// The scene of activity number n, or nothing for a number no activity has. The
// numbers run from 1 in the order the selection screen offers the activities
// ("select1" ...) and the reward popup's "next" follows them.
std::optional<SceneId> activityScene(int number);

} // namespace snugglevale
