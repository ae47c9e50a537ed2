#pragma once

#include "base/SceneId.h"

namespace engine {
class Scene;
} // namespace engine

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snugglevale {

struct ActivityLevel;

// The names a run can start at (--scene NAME), each a scene class's name:
// "MainMenu", "GamePlaySceneSelection" and the activity scenes.
std::vector<std::string> startSceneNames();
// The start scene called `name`, or nothing when no start scene has that name.
std::optional<SceneId> startSceneNamed(std::string_view name);

// Adds an activity that is not one of the game's own, before the game starts: its
// class name (for --scene), its maker and its level row, whose number must be the
// one after the last activity's. It gets an id after every SceneId. A test program
// builds its own activity in this way; the shipped game adds none.
SceneId addActivityScene(const char* name, engine::Scene* (*create)(), const ActivityLevel& level);

} // namespace snugglevale
