/*
 * Curves that map progress from 0 to 1 onto eased progress, slow or bouncing at both ends, with
 * the two halves mirrored around the middle.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {

float cubicInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f)
        return 0.5f * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}

float exponentialInOut(float t) {
    // The powers alone would miss the ends: at 0 the formula gives about 0.0005 instead of 0.
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    t *= 2.0f;
    if (t < 1.0f)
        return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

namespace {
// Four parabolas, each touching 1 where it meets the next; the later ones dip to 0.75, 0.9375 and
// 0.984375.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace

float bounceInOut(float t) {
    if (t < 0.5f)
        return (1.0f - bounceOut(1.0f - 2.0f * t)) * 0.5f;
    return bounceOut(2.0f * t - 1.0f) * 0.5f + 0.5f;
}

float sineInOut(float t) {
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
}

} // namespace engine::easing
