/*
 * Delivers touches, keys, acceleration readings and named custom events to registered listeners. A
 * dispatch raises a shared depth counter, takes a sorted snapshot of the live listeners of the
 * wanted kind from ordered(), and calls their handlers until one stops the event or the list ends.
 * Handlers may add or remove listeners meanwhile: additions wait in pending_, removals only clear
 * a flag, and flushPending() settles both once the depth is back at zero. Touches pass two stages:
 * one-by-one listeners first, then all-at-once listeners with whatever was not swallowed.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/director/SceneManager.h"
#include "engine/input/AccelerationListener.h"
#include "engine/input/CustomListener.h"
#include "engine/input/Event.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchAllAtOnceListener.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Drawing order of the running scene: later means drawn on top.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    // The loop below stops at the first child whose z-order is not negative, so the negative ones
    // must already stand in front.
    node->sortAllChildren();
    const auto& children = node->children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), order);
    // A node is drawn after its negative children and before the rest. The size is read before the
    // new entry goes in, so numbers start at 0: with childless children at z -1, 0 and 2, the
    // first gets 0, the node 1, the others 2 and 3.
    order[node] = order.size();
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i].get(), order);
}

// A scope that counts nested dispatches; listener changes wait until the outermost ends.
struct DispatchScope {
    int& depth;
    explicit DispatchScope(int& d) : depth(d) { ++depth; }
    ~DispatchScope() { --depth; }
};

} // namespace

// A listener that is already registered is not added twice. During a dispatch a new one goes to
// pending_, which ordered() does not read, so it hears nothing until the outermost dispatch has
// ended.
void EventDispatcher::add(EventListener* listener) {
    if (!listener || listener->registered_)
        return;
    listener->registered_ = true;
    // Breaks ties in ordered(): among equal fixed priorities the earlier registration goes first,
    // among equally ranked graph listeners the later one.
    listener->order_ = nextOrder_++;
    (dispatching_ > 0 ? pending_ : listeners_).emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node)
        return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener)
        return;
    // The null node is what marks a fixed-priority listener for ordered() and isLive().
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_)
        return;
    // Clearing the flag silences the listener at once, even in a dispatch under way, because
    // isLive() checks it before each call. The list entry itself stays until flushPending().
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (dispatching_ == 0)
        flushPending();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    // Listeners added during the current dispatch are still in pending_, so both lists are
    // searched. Fixed-priority listeners have a null node and never match here.
    for (auto* list : {&listeners_, &pending_})
        for (auto& l : *list)
            if (l->registered_ && l->node_ == node) {
                l->registered_ = false;
                l->node_ = nullptr;
            }
    if (recursive)
        for (const auto& child : node->children())
            removeEventListenersForTarget(child.get(), true);
    if (dispatching_ == 0)
        flushPending();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&listeners_, &pending_})
        for (auto& l : *list) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    if (dispatching_ == 0)
        flushPending();
}

// Counts flags rather than list sizes, since removed listeners stay in the lists until the next
// flush.
std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const auto* list : {&listeners_, &pending_})
        for (const auto& l : *list)
            n += l->registered_ ? 1 : 0;
    return n;
}

// Called only at dispatch depth zero. A listener both added and removed during one dispatch is
// dropped here without ever entering listeners_.
void EventDispatcher::flushPending() {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const RefPtr<EventListener>& l) { return !l->registered_; }),
                     listeners_.end());
    for (auto& l : pending_)
        if (l->registered_)
            listeners_.push_back(l);
    pending_.clear();
}

// Asked when the snapshot is built and again before each handler, because an earlier handler may
// have removed or disabled the listener or taken its node off stage.
bool EventDispatcher::isLive(const EventListener* listener) const {
    if (!listener->registered_ || !listener->enabled_)
        return false;
    // A scene-graph listener hears events only while its node is on stage.
    return !listener->node_ || listener->node_->isRunning();
}

// Negative fixed priorities come first, then scene-graph listeners, then fixed priorities from
// zero up. Listeners at 3, -1, 0 and -5 plus one on a node are called as -5, -1, node, 0, 3.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type) const {
    std::vector<EventListener*> fixedBefore, graph, fixedAfter;
    for (const auto& l : listeners_) {
        if (l->type_ != type || !isLive(l.get()))
            continue;
        if (l->node_)
            graph.push_back(l.get());
        else
            (l->fixedPriority_ < 0 ? fixedBefore : fixedAfter).push_back(l.get());
    }
    const auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_)
            return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
    std::stable_sort(fixedAfter.begin(), fixedAfter.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, std::size_t> drawOrder;
        if (Scene* scene = SceneManager::instance().runningScene())
            numberInDrawOrder(scene, drawOrder);
        const auto rank = [&drawOrder](const EventListener* l) {
            // A node that is not in the running scene's tree ranks 0, level with the node drawn
            // first.
            auto it = drawOrder.find(l->node_);
            return it == drawOrder.end() ? std::size_t{0} : it->second;
        };
        // On top first: higher global z-order, then later in drawing order.
        std::stable_sort(graph.begin(), graph.end(),
                         [&](const EventListener* a, const EventListener* b) {
                             if (a->node_->globalZOrder() != b->node_->globalZOrder())
                                 return a->node_->globalZOrder() > b->node_->globalZOrder();
                             const std::size_t ra = rank(a), rb = rank(b);
                             if (ra != rb)
                                 return ra > rb;
                             return a->order_ > b->order_;
                         });
    }
    std::vector<EventListener*> result = std::move(fixedBefore);
    result.insert(result.end(), graph.begin(), graph.end());
    result.insert(result.end(), fixedAfter.begin(), fixedAfter.end());
    return result;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (!enabled_ || touches.empty())
        return;
    {
        // The inner block ends before the depth is tested below; otherwise this dispatch would
        // still count itself and the flush would never run.
        DispatchScope scope(dispatching_);
        // A copy, because the one-by-one stage cuts the list down and the caller's vector must
        // stay as it is.
        std::vector<Touch*> unswallowed = touches;
        dispatchTouchesOneByOne(phase, unswallowed);
        if (!unswallowed.empty())
            dispatchTouchesAllAtOnce(phase, unswallowed);
    }
    if (dispatching_ == 0)
        flushPending();
}

// On return `touches` holds just the ones nobody swallowed: if a swallowing listener claims the
// first of two touches, only the second is left for the all-at-once stage.
void EventDispatcher::dispatchTouchesOneByOne(TouchPhase phase, std::vector<Touch*>& touches) {
    const std::vector<EventListener*> order = ordered(EventListener::Type::TouchOneByOne);
    std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
    std::vector<Touch*> remaining;
    for (Touch* touch : touches) {
        RefPtr<Touch> keepTouch(touch);
        bool swallowed = false;
        for (EventListener* base : order) {
            auto* l = static_cast<TouchOneByOneListener*>(base);
            if (!isLive(l))
                continue; // removed or disabled by an earlier handler
            // Keeps the node alive through the handler, which may remove it from the scene while
            // the event still points to it.
            RefPtr<Node> keepNode(l->node_);
            Event event;
            event.setCurrentTarget(l->node_);
            bool claimedNow = false;
            // Only the began phase offers a touch to each listener. Returning true claims it, and
            // the later phases reach just the listeners that hold a claim.
            if (phase == TouchPhase::Began) {
                if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                    // The handler may have removed its own listener; no claim is recorded then,
                    // though the touch still counts as claimed for swallowing below.
                    if (l->registered_)
                        l->claimed_.push_back(touch->serial());
                    claimedNow = true;
                }
            } else if (l->hasClaimed(touch)) {
                claimedNow = true;
                if (phase == TouchPhase::Moved) {
                    if (l->onTouchMoved)
                        l->onTouchMoved(touch, &event);
                } else {
                    // The claim goes before the handler runs, so hasClaimed() is already false
                    // inside it.
                    std::erase(l->claimed_, touch->serial());
                    auto& handler =
                        phase == TouchPhase::Ended ? l->onTouchEnded : l->onTouchCancelled;
                    if (handler)
                        handler(touch, &event);
                }
            }
            if (claimedNow && l->swallow_) {
                swallowed = true;
                break;
            }
            // Stopping ends the one-by-one stage for this touch but does not swallow it, so
            // all-at-once listeners still receive it.
            if (event.isStopped())
                break;
        }
        if (!swallowed)
            remaining.push_back(touch);
    }
    touches = std::move(remaining);
}

void EventDispatcher::dispatchTouchesAllAtOnce(TouchPhase phase,
                                               const std::vector<Touch*>& touches) {
    // Sorted anew after the one-by-one stage, so listeners which that stage removed or disabled
    // are left out.
    const std::vector<EventListener*> order = ordered(EventListener::Type::TouchAllAtOnce);
    std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
    // Each listener gets the whole group of touches in a single call, and stopping the event ends
    // the stage for the entire group.
    for (EventListener* base : order) {
        auto* l = static_cast<TouchAllAtOnceListener*>(base);
        if (!isLive(l))
            continue;
        RefPtr<Node> keepNode(l->node_);
        Event event;
        event.setCurrentTarget(l->node_);
        const auto& handler = phase == TouchPhase::Began   ? l->onTouchesBegan
                              : phase == TouchPhase::Moved ? l->onTouchesMoved
                              : phase == TouchPhase::Ended ? l->onTouchesEnded
                                                           : l->onTouchesCancelled;
        if (handler)
            handler(touches, &event);
        if (event.isStopped())
            break;
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_)
        return;
    {
        DispatchScope scope(dispatching_);
        const std::vector<EventListener*> order = ordered(EventListener::Type::Keyboard);
        std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
        for (EventListener* base : order) {
            auto* l = static_cast<KeyboardListener*>(base);
            if (!isLive(l))
                continue;
            RefPtr<Node> keepNode(l->node_);
            Event event;
            event.setCurrentTarget(l->node_);
            const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
            if (handler)
                handler(key, &event);
            if (event.isStopped())
                break;
        }
    }
    if (dispatching_ == 0)
        flushPending();
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    if (!enabled_)
        return;
    {
        DispatchScope scope(dispatching_);
        const std::vector<EventListener*> order = ordered(EventListener::Type::Acceleration);
        std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
        for (EventListener* base : order) {
            auto* l = static_cast<AccelerationListener*>(base);
            if (!isLive(l))
                continue;
            RefPtr<Node> keepNode(l->node_);
            // Unlike touch and key events, this one carries no current target.
            Event event;
            if (l->onAcceleration)
                l->onAcceleration(acceleration, &event);
            if (event.isStopped())
                break;
        }
    }
    if (dispatching_ == 0)
        flushPending();
}

// Does not consult enabled_, so custom events go out even while touches, keys and acceleration are
// switched off. The payload pointer is passed on untouched, and listeners with another name are
// skipped.
void EventDispatcher::dispatchCustom(const std::string& eventName, void* payload) {
    {
        DispatchScope scope(dispatching_);
        const std::vector<EventListener*> order = ordered(EventListener::Type::Custom);
        std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
        for (EventListener* base : order) {
            auto* l = static_cast<CustomListener*>(base);
            if (!isLive(l) || l->eventName() != eventName)
                continue;
            RefPtr<Node> keepNode(l->node_);
            Event event;
            if (l->onEvent)
                l->onEvent(payload, &event);
            if (event.isStopped())
                break;
        }
    }
    if (dispatching_ == 0)
        flushPending();
}

} // namespace engine
