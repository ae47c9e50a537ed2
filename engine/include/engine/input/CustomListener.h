#pragma once

#include "engine/input/EventListener.h"

#include <functional>
#include <string>

namespace engine {

class Event;

// Listens for engine events identified by name (physics contacts, for one);
// the payload's type is agreed between the sender and the listener.
class CustomListener : public EventListener {
public:
    static CustomListener* create(const std::string& eventName,
                                  std::function<void(void* payload, Event*)> handler);

    const std::string& eventName() const { return name_; }
    std::function<void(void* payload, Event*)> onEvent;

protected:
    CustomListener() : EventListener(Type::Custom) {}
    std::string name_;
};

} // namespace engine
