#pragma once

#include "base/SceneId.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snugglevale {

// The names a run can start at (--scene NAME), each a scene class's name:
// "MainMenu", "GamePlaySceneSelection" and the four activity scenes.
std::vector<std::string> startSceneNames();
// The start scene called `name`, or nothing when no start scene has that name.
std::optional<SceneId> startSceneNamed(std::string_view name);

} // namespace snugglevale
