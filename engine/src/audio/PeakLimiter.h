#pragma once

#include <array>
#include <cstddef>

namespace engine {

// The last stage of the mix, between the channels and the speaker: it keeps every
// moment under kCeiling however many sounds meet (a fanfare played twice over a
// sparkle, a reaction over the chime of a finished step). It looks kLookahead frames
// ahead, so the gain is already down when a loud frame comes out, and lets the gain
// back up over kReleaseSeconds. Stereo-linked: both sides get the same gain, so a
// sound does not move across.
//
// The device mixes its channels kHeadroom down and the limiter raises the sum again:
// SDL_mixer clips where it adds channels, and the headroom keeps that sum whole.
// The offline mixdown runs the same limiter over its unclipped sum.
class PeakLimiter {
public:
    static constexpr float kHeadroom = 0.25f;
    // -2.5 dBFS: the peaks between the samples stay under -1 dBTP.
    static constexpr float kCeiling = 0.75f;
    static constexpr int kLookahead = 32; // frames, 0.7 ms at 44.1 kHz
    static constexpr double kReleaseSeconds = 0.08;

    // `makeup` is what each sample is multiplied by before limiting.
    explicit PeakLimiter(int frequency, float makeup = 1.0f);

    // Interleaved left/right, in place; the output is the input kLookahead frames later.
    void process(float* stereo, std::size_t frames);

private:
    static constexpr int kWindow = kLookahead + 1;
    // The smallest gain any frame in the window needs, kept as a rising queue.
    void pushNeed(float need);

    float makeup_;
    float release_;
    float gain_ = 1.0f;
    long long frame_ = 0;
    std::array<float, 2 * kLookahead> delay_{};
    std::array<float, kWindow> needs_{};
    std::array<long long, kWindow> needFrames_{};
    int needHead_ = 0;
    int needCount_ = 0;
};

} // namespace engine
