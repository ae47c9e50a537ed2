#pragma once

namespace engine::gesture {

// What a drag or a move does when the script line or the harness call does not say.
inline constexpr int kMoves = 10;
inline constexpr double kSeconds = 0.5;
// What a rub does when it does not say: long enough to finish a scrubbing tool.
inline constexpr int kRubMoves = 300;
inline constexpr double kRubSeconds = 10.0;
inline constexpr float kRubWidth = 40.0f; // design units, across the point

} // namespace engine::gesture
