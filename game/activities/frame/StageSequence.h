#pragma once

#include "activities/frame/StageProgress.h"
#include "activities/frame/StageRow.h"
#include "activities/frame/StepHint.h"

#include <cstddef>
#include <functional>
#include <span>
#include <utility>

namespace snugglevale {

// The stages of an activity, one row each, with the one current stage and its phase.
// Only the end of a chain moves it on (offerNext), so "one step at a time" is kept
// here rather than by hand; the scene sends every touch to the current row alone.
template <class Chain> class StageSequence : public StageProgress {
public:
    using Row = StageRow<Chain>;

    // `show` offers a row (its blink, pulse or hand); `last` runs when the last
    // row's chain has ended.
    StageSequence(std::span<const Row> rows, std::function<void(const Row&)> show,
                  std::function<void()> last)
        : StageProgress(static_cast<int>(rows.size())), rows_(rows), show_(std::move(show)),
          last_(std::move(last)) {}

    std::span<const Row> rows() const { return rows_; }
    const Row& row() const { return rows_[static_cast<std::size_t>(current())]; }
    const Row& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    int indexOf(const Row& row) const { return static_cast<int>(&row - rows_.data()); }

    // The current stage as the frame and the idle hint read it: its gesture, what is
    // touched first and where it goes, and whether it takes its touch now.
    StepHint hint() const {
        const Row& r = row();
        StepHint step{.gesture = r.gesture, .offered = onOffer(current())};
        switch (r.gesture) {
        case Gesture::Tap:
            step.targets = {r.target, r.orTarget};
            break;
        case Gesture::ToolScrub:
            step.targets = {r.target, r.tool->tool, r.tool->contactTarget};
            break;
        case Gesture::DraggedItem: {
            std::size_t k = 0;
            for (; k < r.items.size() && k + 1 < step.targets.size(); ++k)
                step.targets[k] = r.items[k].item;
            step.targets[k] = r.items[0].target;
            break;
        }
        case Gesture::Timed:
            break;
        }
        return step;
    }

private:
    void showRow(int i) override { show_(row(i)); }
    int itemsIn(int i) const override {
        return row(i).items.empty() ? 1 : static_cast<int>(row(i).items.size());
    }
    void finished() override { last_(); }

    std::span<const Row> rows_;
    std::function<void(const Row&)> show_;
    std::function<void()> last_;
};

} // namespace snugglevale
