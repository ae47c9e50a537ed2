// Creators of the listener kinds and the touch; each is a few lines.
#include "engine/input/AccelerationListener.h"
#include "engine/input/CustomListener.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchAllAtOnceListener.h"
#include "engine/input/TouchOneByOneListener.h"

#include <algorithm>

namespace engine {

namespace {
// Lets each creator hand back a pointer the caller does not own; a registered listener is then
// held by the dispatcher's RefPtr.
template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}
} // namespace

namespace {
std::uint64_t gNextTouchSerial = 0;
}

// The counter is raised before use, so serials start at 1 and differ between touches even when ids
// repeat. All three positions begin equal, so a new touch shows no movement.
Touch::Touch(int id, Vec2 location)
    : serial_(++gNextTouchSerial), id_(id), location_(location), previous_(location),
      start_(location) {}

Touch* Touch::create(int id, Vec2 location) {
    return autoreleased(new Touch(id, location));
}

TouchOneByOneListener* TouchOneByOneListener::create() {
    return autoreleased(new TouchOneByOneListener());
}

// Compares serials rather than pointers or ids, so a later touch with a reused id does not inherit
// an old claim.
bool TouchOneByOneListener::hasClaimed(const Touch* touch) const {
    return std::find(claimed_.begin(), claimed_.end(), touch->serial()) != claimed_.end();
}

TouchAllAtOnceListener* TouchAllAtOnceListener::create() {
    return autoreleased(new TouchAllAtOnceListener());
}

KeyboardListener* KeyboardListener::create() {
    return autoreleased(new KeyboardListener());
}

AccelerationListener*
AccelerationListener::create(std::function<void(const Acceleration&, Event*)> handler) {
    auto* listener = autoreleased(new AccelerationListener());
    listener->onAcceleration = std::move(handler);
    return listener;
}

// The name must equal the dispatched one exactly, case included. An empty handler is accepted,
// since dispatchCustom() tests it before calling.
CustomListener* CustomListener::create(const std::string& eventName,
                                       std::function<void(void*, Event*)> handler) {
    auto* listener = autoreleased(new CustomListener());
    listener->name_ = eventName;
    listener->onEvent = std::move(handler);
    return listener;
}

} // namespace engine
