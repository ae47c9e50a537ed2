#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The scene's action manager steps
// every running action once a frame with the frame interval. An action that
// finishes inside a step reports how much of that step it did not need
// (leftover), and sequences and repeats hand that time to what comes next:
// this is why chains of delays land on the right frame and never drift.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds of simulated time.
    virtual void step(double dt) = 0;
    // Sets the state at progress t (0 at the start, 1 at the end); easings drive this.
    virtual void update(float /*t*/) {}
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    // Called when the action is removed before it finished; composites pass it on so
    // nothing further in a cancelled chain runs, not even within the same step.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    // Seconds of the last step that were not needed to finish.
    virtual double leftover() const { return 0.0; }
    virtual double duration() const { return 0.0; }

    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;

private:
    int tag_ = -1;
    bool cancelled_ = false;
};

// An action with a length in seconds: progress is elapsed time over duration.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double leftover() const override;
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
    double elapsed_ = 0.0;
};

// An action that happens at once, on its first step.
class ActionInstant : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    double leftover() const override { return leftover_; }

protected:
    // What the action does; runs once.
    virtual void execute() = 0;
    void update(float t) override;

private:
    bool done_ = false;
    double leftover_ = 0.0;
};

} // namespace engine
