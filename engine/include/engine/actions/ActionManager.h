#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

// Steps the running actions of every node once a frame. It holds a reference
// to each node that has actions, so a node cannot be freed while one of its
// chains is being stepped; removing a node cancels its actions, and they are
// dropped at the end of the frame's update, never in the middle of it.
class ActionManager {
public:
    // Actions of a paused target keep their state and wait (nodes off stage are paused).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // An action added during this call takes its first step in the next frame.
    void update(double dt);
    // Drops every action (scene manager shutdown, tests).
    void removeAll();
    std::size_t targetCount() const { return entries_.size(); }

private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    struct Pending {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool paused;
    };

    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    Entry& entryFor(Node* target, bool paused);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Node*, std::size_t> index_;
    std::vector<Pending> pending_;
    bool updating_ = false;
};

} // namespace engine
