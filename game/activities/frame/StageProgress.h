#pragma once

#include <cstdint>

namespace snugglevale {

// Where the current stage of a sequence stands.
enum class StagePhase {
    Arriving, // nothing offered yet: the opening chain is still running
    Offered,  // it takes its starting touch (it blinks or pulses, the hand may point)
    Held,     // its tool or one of its items follows the finger
    Done,     // taken or finished: the chain that offers the next stage runs
};

// The state of an activity whose stages follow one another: which row is current and
// its phase, and for a row of several items offered together (the bin's four) which
// of them are already in place and which one is held. This is the stages' one store
// of "ready" and "held": the tools and items ask it about their own row, and the
// scenes and tests ask it what is current. StageSequence adds the rows themselves.
class StageProgress {
public:
    static constexpr int kMostItems = 8;
    static constexpr int kNoItem = -1;

    virtual ~StageProgress() = default;

    int current() const { return current_; }
    StagePhase phase() const { return phase_; }
    int count() const { return count_; }

    // Row `row` takes a touch: it is current and offered, or what it offers is held.
    bool onOffer(int row) const {
        return row == current_ && (phase_ == StagePhase::Offered || phase_ == StagePhase::Held);
    }
    // Item `item` of row `row` may be picked up: the row is on offer and it is not yet placed.
    bool itemOnOffer(int row, int item) const { return onOffer(row) && !placed(item); }
    // Row `row`'s tool (item 0) or its item `item` follows the finger.
    bool holding(int row, int item = 0) const {
        return row == current_ && phase_ == StagePhase::Held && held_ == item;
    }
    int heldItem() const { return held_; }
    bool placed(int item) const { return (placed_ >> item) & 1u; }
    int placedCount() const;

    // Row `row` becomes current and is offered; its items are all back on offer.
    void offer(int row);
    // The end of the current stage's chain: the next row, or after the last one the end.
    void offerNext();
    // The current row's tool, or its item `item`, is taken and follows the finger.
    void hold(int item = 0);
    // Lifted early: what was held goes back, and the row is on offer again.
    void letGo();
    // Item `item` reached its place; after the row's last item the stage is done.
    void place(int item);
    // The stage was taken or finished: its chain runs, nothing of it takes a touch.
    void done();

protected:
    explicit StageProgress(int count) : count_(count) {}

    // What a sequence adds: how row `row` is offered, how many items it offers, and
    // what follows the last row.
    virtual void showRow(int row) = 0;
    virtual int itemsIn(int row) const = 0;
    virtual void finished() = 0;

private:
    int count_;
    int current_ = 0;
    StagePhase phase_ = StagePhase::Arriving;
    int held_ = kNoItem;
    std::uint32_t placed_ = 0;
};

} // namespace snugglevale
