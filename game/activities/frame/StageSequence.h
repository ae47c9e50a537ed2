#pragma once

#include <functional>
#include <utility>

namespace snugglevale {

// The one current step of an activity whose steps follow one another: the index of
// the row on offer, or being brought in by the chain that will offer it. Only the end
// of a chain moves it on, so "one step at a time" is kept here rather than by hand;
// the scene sends every touch to the current row alone.
class StageSequence {
public:
    // `show` offers row i (its blink or pulse, then its ready flag); `finished` runs
    // when the last row's chain has ended.
    StageSequence(int count, std::function<void(int)> show, std::function<void()> finished)
        : count_(count), show_(std::move(show)), finished_(std::move(finished)) {}

    int current() const { return current_; }

    // Row i becomes the current step and is offered.
    void offer(int i) {
        current_ = i;
        show_(i);
    }

    // The end of the current step's chain: the next row, or after the last one the end.
    void offerNext() {
        if (current_ + 1 < count_)
            offer(current_ + 1);
        else
            finished_();
    }

private:
    int count_;
    int current_ = 0;
    std::function<void(int)> show_;
    std::function<void()> finished_;
};

} // namespace snugglevale
