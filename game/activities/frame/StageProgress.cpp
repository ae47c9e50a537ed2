/*
 * Moves a sequence through its rows and phases, keeping the held item and a bit mask of placed
 * ones.
 */
#include "activities/frame/StageProgress.h"

#include <bit>

namespace snugglevale {

int StageProgress::placedCount() const {
    return std::popcount(placed_);
}

void StageProgress::offer(int row) {
    current_ = row;
    phase_ = StagePhase::Offered;
    held_ = kNoItem;
    placed_ = 0;
    showRow(row);
}

void StageProgress::offerNext() {
    if (current_ + 1 < count_)
        offer(current_ + 1);
    else
        finished();
}

void StageProgress::hold(int item) {
    phase_ = StagePhase::Held;
    held_ = item;
}

void StageProgress::letGo() {
    // A late release must not reopen a stage that is already Done.
    if (phase_ != StagePhase::Held)
        return;
    phase_ = StagePhase::Offered;
    held_ = kNoItem;
}

void StageProgress::place(int item) {
    // Placing an item twice sets the same bit; with four items, mask 0111 counts 3 and stays
    // Offered, 1111 is Done.
    placed_ |= 1u << item;
    held_ = kNoItem;
    phase_ = placedCount() < itemsIn(current_) ? StagePhase::Offered : StagePhase::Done;
}

void StageProgress::done() {
    phase_ = StagePhase::Done;
    held_ = kNoItem;
}

} // namespace snugglevale
