#include "audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int frequency, float makeup)
    : makeup_(makeup),
      release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * frequency)))) {}

void PeakLimiter::pushNeed(float need) {
    // The oldest falls out of the window.
    if (needCount_ > 0 && needFrames_[needHead_] <= frame_ - kWindow) {
        needHead_ = (needHead_ + 1) % kWindow;
        --needCount_;
    }
    // Older needs that ask for no less reduction than this one can never be the minimum again.
    while (needCount_ > 0) {
        const int last = (needHead_ + needCount_ - 1) % kWindow;
        if (needs_[last] < need)
            break;
        --needCount_;
    }
    const int slot = (needHead_ + needCount_) % kWindow;
    needs_[slot] = need;
    needFrames_[slot] = frame_;
    ++needCount_;
}

void PeakLimiter::process(float* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i, ++frame_) {
        float* sample = stereo + 2 * i;
        const float left = sample[0] * makeup_;
        const float right = sample[1] * makeup_;
        const float loudest = std::max(std::fabs(left), std::fabs(right));
        pushNeed(loudest > kCeiling ? kCeiling / loudest : 1.0f);

        const int slot = static_cast<int>(frame_ % kLookahead);
        const float delayedLeft = delay_[2 * slot];
        const float delayedRight = delay_[2 * slot + 1];
        delay_[2 * slot] = left;
        delay_[2 * slot + 1] = right;

        // The window holds the need of the frame that leaves now and of every frame up
        // to the newest: down at once, back up slowly.
        const float target = needs_[needHead_];
        gain_ = target < gain_ ? target : target + (gain_ - target) * release_;
        sample[0] = delayedLeft * gain_;
        sample[1] = delayedRight * gain_;
    }
}

} // namespace engine
