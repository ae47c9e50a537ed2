#pragma once

namespace engine {

// Easing curves: progress in [0, 1] to eased progress, 0 → 0 and 1 → 1.
namespace easing {
float cubicInOut(float t);
float exponentialInOut(float t);
float bounceInOut(float t);
float sineInOut(float t);
} // namespace easing

} // namespace engine
