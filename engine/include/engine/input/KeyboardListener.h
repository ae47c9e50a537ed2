/*
 * Holds separate press and release callbacks for keys, registered under the Keyboard type.
 */
#pragma once

#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

#include <functional>

namespace engine {

class Event;

class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();

    // create() takes no handlers, so callers assign these afterwards.
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyboardListener() : EventListener(Type::Keyboard) {}
};

} // namespace engine
