#pragma once

#include "engine/input/EventListener.h"

#include <functional>
#include <vector>

namespace engine {

class Touch;
class Event;

// Receives every touch of an event together, but only touches that no
// swallowing one-at-a-time listener claimed.
class TouchAllAtOnceListener : public EventListener {
public:
    static TouchAllAtOnceListener* create();

    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;

private:
    TouchAllAtOnceListener() : EventListener(Type::TouchAllAtOnce) {}
};

} // namespace engine
