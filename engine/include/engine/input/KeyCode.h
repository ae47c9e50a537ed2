#pragma once

namespace engine {

// The keys the game listens for. The runtime maps Escape and the Android back
// key to Back.
enum class KeyCode { Back, Backspace, Enter, Space, Other };

} // namespace engine
