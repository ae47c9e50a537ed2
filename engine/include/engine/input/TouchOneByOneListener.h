#pragma once

#include "engine/input/EventListener.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Touch;
class Event;

// Receives one touch at a time. Moves and ends arrive only for touches its
// began handler claimed (returned true); a swallowing listener keeps a claimed
// touch from every listener after it.
class TouchOneByOneListener : public EventListener {
public:
    static TouchOneByOneListener* create();

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    bool hasClaimed(const Touch* touch) const;

private:
    friend class EventDispatcher;
    TouchOneByOneListener() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
    std::vector<std::uint64_t> claimed_; // serials of the touches claimed
};

} // namespace engine
