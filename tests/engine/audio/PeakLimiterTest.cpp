// The mix's last stage: quiet sound passes untouched, however loud sounds meet
// they leave under the ceiling, and the gain comes back after them.
#include "audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using engine::PeakLimiter;

namespace {

constexpr int kRate = 44100;

// A 440 Hz tone, the same on both sides, `seconds` long at `level`.
std::vector<float> tone(double seconds, float level) {
    std::vector<float> stereo(2 * static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        stereo[2 * i] = stereo[2 * i + 1] =
            level * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / kRate));
    return stereo;
}

float peakOf(const std::vector<float>& stereo, std::size_t fromFrame, std::size_t toFrame) {
    float peak = 0;
    for (std::size_t i = 2 * fromFrame; i < 2 * toFrame; ++i)
        peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

} // namespace

TEST(PeakLimiterTest, QuietSoundComesOutUnchangedAfterTheLookAhead) {
    const std::vector<float> in = tone(0.2, 0.5f);
    std::vector<float> out = in;
    PeakLimiter(kRate).process(out.data(), out.size() / 2);
    for (std::size_t i = 2 * PeakLimiter::kLookahead; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], in[i - 2 * PeakLimiter::kLookahead]) << i;
}

// Three sounds at full scale at once (the sum at 3.0), then quiet again: never over
// the ceiling, and a little after the loud part the quiet tone is back at its level.
TEST(PeakLimiterTest, LoudSumsStayUnderTheCeilingAndTheGainComesBack) {
    std::vector<float> mix = tone(0.5, 3.0f);
    const std::vector<float> after = tone(1.0, 0.5f);
    mix.insert(mix.end(), after.begin(), after.end());
    PeakLimiter(kRate).process(mix.data(), mix.size() / 2);
    EXPECT_LE(peakOf(mix, 0, mix.size() / 2), PeakLimiter::kCeiling + 1e-6f);
    // Well into the loud part the gain holds it close to the ceiling.
    EXPECT_GT(peakOf(mix, kRate / 4, kRate / 2), 0.9f * PeakLimiter::kCeiling);
    // Ten release times later the quiet tone is whole again.
    const std::size_t late =
        kRate / 2 + static_cast<std::size_t>(10 * PeakLimiter::kReleaseSeconds * kRate);
    EXPECT_NEAR(peakOf(mix, late, late + kRate / 10), 0.5f, 0.01f);
}

// Makeup raises what the device mixed with headroom back to its level.
TEST(PeakLimiterTest, MakeupUndoesTheHeadroom) {
    std::vector<float> mix = tone(0.2, 0.5f * PeakLimiter::kHeadroom);
    PeakLimiter(kRate, 1.0f / PeakLimiter::kHeadroom).process(mix.data(), mix.size() / 2);
    EXPECT_NEAR(peakOf(mix, PeakLimiter::kLookahead, mix.size() / 2), 0.5f, 1e-3f);
}
