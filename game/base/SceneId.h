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
    Goodnight,     // a new scene goes after the last, with its row in the registry's table
};

// All three are defined by the scene registry at the top of the game
// (app/SceneRegistry.cpp), the one file that knows every scene's class.

// A new scene for the id, ready to run.
engine::Scene* makeScene(SceneId id);

// The scene of activity number n, or nothing for a number no activity has. The
// numbers run from 1 in the order the selection screen offers the activities
// ("select1" ...) and the activities' "next" follows them.
std::optional<SceneId> activityScene(int number);

// How many activities there are: activities 1 to activityCount() each have a scene.
int activityCount();

} // namespace snugglevale
