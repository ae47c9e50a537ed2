/*
 * Wraps one callback for accelerometer readings as a listener of type Acceleration, so it is
 * registered and ordered like the other input listeners.
 */
#pragma once

#include "engine/input/EventListener.h"

#include <functional>

namespace engine {

class Event;

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerationListener : public EventListener {
public:
    static AccelerationListener* create(std::function<void(const Acceleration&, Event*)> handler);

    std::function<void(const Acceleration&, Event*)> onAcceleration;

private:
    AccelerationListener() : EventListener(Type::Acceleration) {}
};

} // namespace engine
