#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

ActionManager::Entry& ActionManager::entryFor(Node* target, bool paused) {
    if (Entry* e = find(target))
        return *e;
    index_[target] = entries_.size();
    entries_.push_back(Entry{RefPtr<Node>(target), {}, paused});
    return entries_.back();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    if (updating_) {
        // Starts next frame, so a chain begun by a callback does not get this frame's time too.
        pending_.push_back(Pending{RefPtr<Action>(action), RefPtr<Node>(target), paused});
        return;
    }
    Entry& entry = entryFor(target, paused);
    entry.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& p : pending_)
        if (p.target.get() == target)
            p.action->cancel();
    Entry* entry = find(target);
    if (!entry)
        return;
    for (auto& action : entry->actions)
        action->cancel();
    if (!updating_)
        compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    action->cancel();
    if (!updating_)
        compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    // The first live action with the tag, running ones before those still waiting to start.
    if (Entry* entry = find(target)) {
        for (auto& action : entry->actions) {
            if (action->tag() == tag && !action->isCancelled()) {
                removeAction(action.get());
                return;
            }
        }
    }
    for (auto& p : pending_) {
        if (p.target.get() == target && p.action->tag() == tag && !p.action->isCancelled()) {
            p.action->cancel();
            return;
        }
    }
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    std::size_t count = 0;
    if (const Entry* entry = find(target))
        for (const auto& a : entry->actions)
            count += a->isCancelled() ? 0 : 1;
    for (const auto& p : pending_)
        if (p.target.get() == target && !p.action->isCancelled())
            ++count;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target))
        entry->paused = true;
    for (auto& p : pending_)
        if (p.target.get() == target)
            p.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target))
        entry->paused = false;
    for (auto& p : pending_)
        if (p.target.get() == target)
            p.paused = false;
}

void ActionManager::update(double dt) {
    updating_ = true;
    // New entries go to pending_ while updating, so entries_ keeps its size and addresses.
    std::vector<RefPtr<Action>> batch;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].paused || entries_[i].actions.empty())
            continue;
        RefPtr<Node> keepAlive = entries_[i].target;
        batch = entries_[i].actions;
        for (auto& action : batch) {
            if (action->isCancelled())
                continue;
            // The entry may be paused by a callback earlier in this batch (the node left the
            // stage).
            if (entries_[i].paused)
                break;
            action->step(dt);
            if (!action->isCancelled() && action->isDone()) {
                action->stop();
                action->cancel(); // finished: dropped by compact()
            }
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    bool changed = false;
    for (auto& entry : entries_) {
        auto& list = entry.actions;
        const auto before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const RefPtr<Action>& a) { return a->isCancelled(); }),
                   list.end());
        changed |= list.size() != before;
    }
    // Entries without actions, and entries of paused nodes that nothing but us still
    // holds (they can never go on stage again), let go of their node.
    const auto dead = [](const Entry& e) {
        return e.actions.empty() ||
               (e.paused && e.target->referenceCount() == 1 && !e.target->isRunning());
    };
    std::vector<Entry> doomed;
    if (std::any_of(entries_.begin(), entries_.end(), dead)) {
        std::vector<Entry> kept;
        kept.reserve(entries_.size());
        for (auto& e : entries_)
            (dead(e) ? doomed : kept).push_back(std::move(e));
        entries_ = std::move(kept);
        changed = true;
    }
    if (changed) {
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            index_[entries_[i].target.get()] = i;
    }
    if (!pending_.empty()) {
        std::vector<Pending> incoming;
        incoming.swap(pending_);
        for (auto& p : incoming) {
            if (p.action->isCancelled())
                continue;
            Entry& entry = entryFor(p.target.get(), p.paused);
            entry.actions.push_back(p.action);
            p.action->startWithTarget(p.target.get());
        }
    }
    // Releasing a doomed node may run destructors that touch us; do it last.
    for (auto& e : doomed)
        for (auto& a : e.actions)
            a->cancel();
    doomed.clear();
}

void ActionManager::removeAll() {
    for (auto& e : entries_)
        for (auto& a : e.actions)
            a->cancel();
    pending_.clear();
    std::vector<Entry> old;
    old.swap(entries_);
    index_.clear();
    old.clear();
}

} // namespace engine
