#pragma once

#include "engine/actions/ActionManager.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Once a frame: steps the actions, then the nodes that asked for update(dt),
// then the timers. Timers are for engine services (network polling, particle
// systems); the game's own timing is always done with actions.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    void update(double dt);
    ActionManager& actionManager() { return actions_; }

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    // interval 0 means every frame. A key names the timer within its owner.
    void schedule(const std::string& key, const void* owner, double interval, Callback callback);
    void unschedule(const std::string& key, const void* owner);
    void unscheduleAllFor(const void* owner);
    bool isScheduled(const std::string& key, const void* owner) const;
    void removeAll();

private:
    struct Timer {
        std::string key;
        const void* owner;
        double interval;
        double elapsed = 0.0;
        Callback callback;
        bool alive = true;
    };

    ActionManager actions_;
    std::vector<Node*> updateNodes_; // nulled when unscheduled during an update
    std::vector<Timer> timers_;
    bool updating_ = false;
};

} // namespace engine
