/*
 * Combines child actions: one after another, side by side, a set number of times or without end.
 * step(dt) feeds them frame time, while update(t) on Sequence and Spawn places the children at a
 * fraction of the whole, as an ease around them does. Time that a finished child did not use goes
 * on to the next child or cycle, so long chains do not drift against the clock. A child's callback
 * may cancel the composite it runs in, so the loops test isCancelled() after calling a child.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

namespace engine {

namespace {
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

double totalDuration(const std::vector<Action*>& actions) {
    double sum = 0.0;
    for (const Action* a : actions)
        sum += a ? a->duration() : 0.0;
    return sum;
}
} // namespace

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return autoreleased(new Sequence(actions));
}

Sequence::Sequence(const std::vector<Action*>& actions) : ActionInterval(totalDuration(actions)) {
    // A child starts at the sum of the durations before it: children of 1, 0.5 and 2 s get the
    // starts 0, 1 and 1.5. Null entries are skipped in both lists, so one index serves actions_,
    // starts_ and started_.
    double start = 0.0;
    for (Action* a : actions) {
        if (!a)
            continue;
        actions_.emplace_back(a);
        starts_.push_back(start);
        start += a->duration();
    }
    started_.assign(actions_.size(), false);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clearing the flags lets a Repeat run the same sequence again, with each child reading the
    // node's state afresh.
    std::fill(started_.begin(), started_.end(), false);
    current_ = 0;
    leftover_ = 0.0;
}

void Sequence::startChild(std::size_t index) {
    started_[index] = true;
    actions_[index]->startWithTarget(target_);
}

void Sequence::finishChild(std::size_t index) {
    actions_[index]->stop();
}

// One step may finish several children. With children of 0.5 s and 1 s, a step of 0.7 ends the
// first, whose leftover 0.2 is then given to the second. An instant child hands back all it got,
// so it costs no time.
void Sequence::step(double dt) {
    elapsed_ += dt;
    double remaining = dt;
    while (current_ < actions_.size()) {
        if (isCancelled())
            return;
        // Hold the child: its callback may stop the actions of the node we run on.
        RefPtr<Action> child = actions_[current_];
        if (!started_[current_])
            startChild(current_);
        child->step(remaining);
        // An unfinished child has used up all the time, and a cancelled sequence must not start
        // its next child.
        if (isCancelled() || !child->isDone())
            return;
        remaining = child->leftover();
        finishChild(current_);
        ++current_;
    }
    leftover_ = remaining;
}

// Example: children of 1 s and 3 s at t = 0.5 give time 2, so k is 1 and the second child is set
// to (2 - 1) / 3 of its way.
void Sequence::update(float t) {
    if (actions_.empty())
        return;
    const double time = static_cast<double>(t) * duration_;
    std::size_t k = 0;
    while (k + 1 < actions_.size() && time >= starts_[k + 1])
        ++k;
    // Passed children end at their final state; an easing that swings back rewinds them.
    for (std::size_t i = current_; i < k; ++i) {
        // A large jump can pass a child that never started. It is started only now, after the ones
        // before it reached their end, so it reads the state they left.
        if (!started_[i])
            startChild(i);
        actions_[i]->update(1.0f);
        if (isCancelled())
            return;
    }
    // Rewinds from the latest child to the earliest, so the earliest one has the last word on a
    // property they share. started_ stays true, so going forward again keeps the start values read
    // the first time.
    for (std::size_t i = current_; i > k; --i)
        if (started_[i])
            actions_[i]->update(0.0f);
    current_ = k;
    if (!started_[k])
        startChild(k);
    const double length = actions_[k]->duration();
    const double local = length > 0.0 ? std::clamp((time - starts_[k]) / length, 0.0, 1.0) : 1.0;
    actions_[k]->update(static_cast<float>(local));
}

// Goes by the index, not by elapsed time, so an empty sequence is done at once. update() moves
// current_ no further than the last child; only step() moves it past the end.
bool Sequence::isDone() const {
    return current_ >= actions_.size();
}

void Sequence::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (started_[i])
            actions_[i]->stop();
    ActionInterval::stop();
}

void Sequence::cancel() {
    Action::cancel();
    for (auto& a : actions_)
        a->cancel();
}

// --- Spawn ---

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return autoreleased(new Spawn(actions));
}

Spawn::Spawn(std::initializer_list<Action*> actions) : ActionInterval(0.0) {
    for (Action* a : actions) {
        if (!a)
            continue;
        actions_.emplace_back(a);
        // The longest child sets the length of the whole.
        duration_ = std::max(duration_, a->duration());
    }
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::update(float t) {
    // Children of 1 s and 4 s at t = 0.5 give time 2: the first is held at 1, the second gets 0.5.
    // A child of no length gets 1 on each update, and the done_ flag in ActionInstant::update
    // keeps it from firing twice.
    const double time = static_cast<double>(t) * duration_;
    for (auto& a : actions_) {
        const double length = a->duration();
        a->update(length > 0.0 ? static_cast<float>(std::min(1.0, time / length)) : 1.0f);
        if (isCancelled())
            return;
    }
}

void Spawn::stop() {
    for (auto& a : actions_)
        a->stop();
    ActionInterval::stop();
}

void Spawn::cancel() {
    Action::cancel();
    for (auto& a : actions_)
        a->cancel();
}

// --- Repeat ---

Repeat* Repeat::create(Action* action, unsigned times) {
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = 0;
    leftover_ = 0.0;
    if (times_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::step(double dt) {
    if (done_ >= times_) {
        leftover_ = dt;
        return;
    }
    inner_->step(dt);
    while (!isCancelled() && inner_->isDone()) {
        const double rest = inner_->leftover();
        inner_->stop();
        if (++done_ >= times_) {
            leftover_ = rest;
            return;
        }
        inner_->startWithTarget(target_);
        inner_->step(rest);
    }
}

void Repeat::stop() {
    inner_->stop();
    Action::stop();
}

void Repeat::cancel() {
    Action::cancel();
    inner_->cancel();
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(Action* action) {
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(double dt) {
    inner_->step(dt);
    // A cycle that ends inside this step starts the next with the time left over.
    // A cycle of no length runs once per frame, never in an endless loop.
    int guard = 0;
    while (!isCancelled() && inner_->isDone()) {
        const double rest = inner_->leftover();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Leaves the loop after the restart, so the next frame finds a started cycle. The cap also
        // ends the loop for an interval no longer than the time tolerance, which counts as done
        // even at zero elapsed time.
        if (inner_->duration() <= 0.0 || ++guard > 1000)
            break;
        inner_->step(rest);
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::cancel() {
    Action::cancel();
    inner_->cancel();
}

} // namespace engine
