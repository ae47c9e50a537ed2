/*
 * Runs each frame's work in a fixed order: actions, node updates, then timers. Handlers may change
 * the lists while these are being walked, so removal during the walk only marks an entry, with a
 * null node or a cleared alive flag, and additions go to the end. update() sweeps out the marked
 * entries once both loops are done, which keeps the indexes valid.
 */
#include "engine/director/Scheduler.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void Scheduler::update(double dt) {
    actions_.update(dt);

    // Set after the actions have run: neither list is being walked until now, so an action's
    // unscheduling may erase at once.
    updating_ = true;
    // Index loops: handlers may schedule more (appended, run from next frame on).
    const std::size_t nodeCount = updateNodes_.size();
    for (std::size_t i = 0; i < nodeCount; ++i) {
        Node* node = updateNodes_[i];
        // A node that is not running misses its update but stays scheduled.
        if (!node || !node->isRunning())
            continue;
        // The update may drop the last other reference to the node.
        RefPtr<Node> keepAlive(node);
        node->update(static_cast<float>(dt));
    }
    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        if (!timers_[i].alive)
            continue;
        timers_[i].elapsed += dt;
        // The tolerance absorbs rounding: sixty steps of 1/60 may add up to slightly under 1, and
        // the timer would fire a frame late.
        if (timers_[i].elapsed + 1e-7 < timers_[i].interval)
            continue;
        const double elapsed = timers_[i].elapsed;
        // The excess carries over, so timers do not drift: 0.51 s against an interval of 0.5
        // leaves 0.01. A timer fires at most once per update; 1.2 s leaves 0.7, which fires again
        // in the next one.
        timers_[i].elapsed = timers_[i].interval > 0 ? elapsed - timers_[i].interval : 0.0;
        Callback callback = timers_[i].callback; // the timer may unschedule itself
        callback(static_cast<float>(elapsed));
    }
    updating_ = false;
    updateNodes_.erase(std::remove(updateNodes_.begin(), updateNodes_.end(), nullptr),
                       updateNodes_.end());
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }),
        timers_.end());
}

void Scheduler::scheduleUpdate(Node* node) {
    if (std::find(updateNodes_.begin(), updateNodes_.end(), node) == updateNodes_.end())
        updateNodes_.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = std::find(updateNodes_.begin(), updateNodes_.end(), node);
    if (it == updateNodes_.end())
        return;
    if (updating_)
        *it = nullptr;
    else
        updateNodes_.erase(it);
}

void Scheduler::schedule(const std::string& key, const void* owner, double interval,
                         Callback callback) {
    // Scheduling the same key and owner again replaces the timer and restarts its count from zero.
    unschedule(key, owner);
    timers_.push_back(Timer{key, owner, interval, 0.0, std::move(callback), true});
}

void Scheduler::unschedule(const std::string& key, const void* owner) {
    for (auto& t : timers_)
        if (t.alive && t.owner == owner && t.key == key)
            t.alive = false;
    if (!updating_)
        timers_.erase(
            std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }),
            timers_.end());
}

void Scheduler::unscheduleAllFor(const void* owner) {
    // Marks without erasing, even outside update(). Marked timers no longer fire or count as
    // scheduled, and a later sweep removes them.
    for (auto& t : timers_)
        if (t.owner == owner)
            t.alive = false;
}

bool Scheduler::isScheduled(const std::string& key, const void* owner) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.alive && t.owner == owner && t.key == key; });
}

void Scheduler::removeAll() {
    actions_.removeAll();
    updateNodes_.clear();
    timers_.clear();
}

} // namespace engine
