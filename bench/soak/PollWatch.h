#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Layer;
} // namespace engine

namespace snugglevale {
class ActivityFrame;
} // namespace snugglevale

namespace soak {

// When an activity's poll of "BigBannerCross" finds the banner closed. The
// frame starts that poll as it enters and reads the flag again every 2 s on the
// frame clock; the read that finds it true reopens the scene to touches
// (ActivityFrame::isPromoOverlayOpen() turns false), so that frame is a poll's
// frame. Counted from the frame the activity was entered in, it must be a whole
// number of 2 s periods, the same in every round.
class PollWatch {
public:
    struct Poll {
        std::string level;
        std::uint64_t frames = 0; // since the activity was entered
        double seconds = 0.0;     // the same span on the frame clock
    };

    // Call once after every frame with the running scene's layer and the level's name.
    void observe(const engine::Layer* layer, const std::string& level, std::uint64_t frame,
                 double now);
    // The polls seen since the last take, in order.
    std::vector<Poll> take();

private:
    const snugglevale::ActivityFrame* watched_ = nullptr;
    bool open_ = false;
    std::uint64_t enteredFrame_ = 0;
    double enteredAt_ = 0.0;
    std::vector<Poll> seen_;
};

} // namespace soak
