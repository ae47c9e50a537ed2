#pragma once

#include <array>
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
};

// The activities in the order the selection screen offers them ("select1" ...) and
// the reward popup's "next" follows them: activity number n is entry n - 1.
inline constexpr std::array kActivityScenes{SceneId::Cleaning, SceneId::Grooming,
                                            SceneId::Playground, SceneId::DressUp};

// The scene of activity number n (1 to 4), or nothing for any other number.
constexpr std::optional<SceneId> activityScene(int number) {
    if (number < 1 || number > static_cast<int>(kActivityScenes.size()))
        return std::nullopt;
    return kActivityScenes[static_cast<std::size_t>(number - 1)];
}

// A new scene for the id, ready to run. Defined by the scene registry at the top
// of the game (app/SceneRegistry.cpp), the one file that knows every scene's class.
engine::Scene* makeScene(SceneId id);

} // namespace snugglevale
