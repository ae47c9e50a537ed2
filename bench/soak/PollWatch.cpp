#include "PollWatch.h"

#include "activities/frame/ActivityFrame.h"

#include <utility>

namespace soak {

void PollWatch::observe(const engine::Layer* layer, const std::string& level, std::uint64_t frame,
                        double now) {
    const auto* activity = dynamic_cast<const snugglevale::ActivityFrame*>(layer);
    if (activity != watched_) {
        // A new scene: an activity starts its poll in the frame it is entered.
        watched_ = activity;
        open_ = activity && activity->isPromoOverlayOpen();
        enteredFrame_ = frame;
        enteredAt_ = now;
        return;
    }
    if (!activity || !open_ || activity->isPromoOverlayOpen())
        return;
    open_ = false;
    seen_.push_back({level, frame - enteredFrame_, now - enteredAt_});
}

std::vector<PollWatch::Poll> PollWatch::take() {
    return std::exchange(seen_, {});
}

} // namespace soak
