#pragma once

#include "engine/base/Geometry.h"

#include <functional>

namespace engine {
class Node;
} // namespace engine

namespace snugglevale {

class ActivityFrame;
class StageProgress;

// How a dragged item knows it has arrived.
enum class DropTest {
    BoxesMeet,     // the item's box meets the target's
    PointInTarget, // the finger is inside the target's box, wherever the item is
};

// One item that is dragged to a place, as its activity's item table gives it. A row
// names only what differs from these defaults.
struct DraggedItemRow {
    static constexpr int kNoRaise = -1;

    const char* item = nullptr;   // slash path from the root
    const char* target = nullptr; // slash path from the root
    DropTest dropTest = DropTest::BoxesMeet;
    engine::Vec2 handAt{};  // where the pointer hand points while it is held
    int raisedZ = kNoRaise; // local z-order while dragged
    bool stopsTrail = true; // each move stops the touch trail
};

// What a scene adds to an item; every hook may be left empty.
struct DraggedItemHooks {
    std::function<void()> onPick = {};  // picked up (pause a timeline, show its shadow)
    std::function<void()> onDrop = {};  // arrived: the scene's chain
    std::function<void()> reoffer = {}; // back home: offered again (pulse, blink)
};

// An item the child drags to its place: picked up while ready, follows the finger,
// dropped when it arrives; lifted early, it flies home in 0.2 s with the scene-touch
// gate closed and is offered again 0.2 s later. The item keeps no state of its own:
// whether it is offered, held or in place is its stage's phase in the scene's sequence
// (item `item` of stage `stage`, for a stage that offers several items at once).
class DraggedItem {
public:
    static constexpr double kReturnSeconds = 0.2;

    DraggedItem(const DraggedItemRow& row, ActivityFrame& frame, StageProgress& stages, int stage,
                int item = 0, DraggedItemHooks hooks = {});

    // Finds the nodes and remembers the item's home; call once the tree is loaded.
    void bind();

    // Its stage is on offer and it is not yet in place (also while it is held).
    bool ready() const;
    bool held() const;
    engine::Node* itemNode() const { return item_; }
    engine::Node* targetNode() const { return target_; }
    engine::Vec2 home() const { return home_; }
    // A ready item under the finger.
    bool canPick(engine::Vec2 point) const;

    // Held, with the hand at its target; the scene has played the tap and stopped any pulse.
    void pick();
    // One move of the finger; true when this move dropped the item.
    bool drag(engine::Vec2 point);
    // The finger lifted while the item is held; nothing otherwise.
    void release();

private:
    bool arrived(engine::Vec2 point) const;

    const DraggedItemRow& row_;
    ActivityFrame& frame_;
    StageProgress& stages_;
    int stage_;
    int index_;
    DraggedItemHooks hooks_;
    // Borrowed from the frame's tree.
    engine::Node* item_ = nullptr;
    engine::Node* target_ = nullptr;
    engine::Vec2 home_;
};

} // namespace snugglevale
