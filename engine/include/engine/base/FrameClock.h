#pragma once

#include <cstdint>

namespace engine {

// Simulated time. The scene manager advances it by one frame interval per
// frame; everything else reads the time from here and never from the wall
// clock, so a headless run can go faster than real time and repeat itself.
class FrameClock {
public:
    static FrameClock& instance();

    double now() const { return now_; }
    std::uint64_t frames() const { return frames_; }
    void advance(double dt) {
        now_ += dt;
        ++frames_;
    }
    void reset() {
        now_ = 0.0;
        frames_ = 0;
    }

private:
    double now_ = 0.0;
    std::uint64_t frames_ = 0;
};

} // namespace engine
