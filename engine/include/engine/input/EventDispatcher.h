#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

#include <string>
#include <vector>

namespace engine {

class Node;
class Touch;
struct Acceleration;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Hands input to listeners. Scene-graph listeners are asked in drawing order,
// the node drawn on top first (global z-order, then the tree's order);
// fixed-priority listeners with a negative priority come before them and
// positive ones after. Listeners added or removed while an event is being
// dispatched take effect when that dispatch is over: a removed listener is
// never called again, and nothing is freed under a running handler.
class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    // While disabled (during a scene fade) no event reaches any listener.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    std::size_t listenerCount() const;

    void dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& acceleration);
    void dispatchCustom(const std::string& eventName, void* payload);

private:
    void add(EventListener* listener);
    std::vector<EventListener*> ordered(EventListener::Type type) const;
    bool isLive(const EventListener* listener) const;
    void dispatchTouchesOneByOne(TouchPhase phase, std::vector<Touch*>& touches);
    void dispatchTouchesAllAtOnce(TouchPhase phase, const std::vector<Touch*>& touches);
    void flushPending();

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListener>> pending_;
    unsigned long long nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

} // namespace engine
