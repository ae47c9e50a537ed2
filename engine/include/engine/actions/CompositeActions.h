#pragma once

// Actions made of other actions.

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions one after the other. Time left over when one finishes is
// given to the next in the same step, so instant actions after a delay run on
// the frame the delay ends.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    // Driven by an easing: progress t picks the child and its own progress.
    void update(float t) override;
    bool isDone() const override;
    double leftover() const override { return leftover_; }
    void stop() override;
    void cancel() override;

private:
    explicit Sequence(const std::vector<Action*>& actions);
    void startChild(std::size_t index);
    void finishChild(std::size_t index);

    std::vector<RefPtr<Action>> actions_;
    std::vector<double> starts_; // start time of each child within the sequence
    std::vector<bool> started_;
    std::size_t current_ = 0;
    double leftover_ = 0.0;
};

// Runs its actions side by side; done when the longest is done.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<Action*> actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void cancel() override;

private:
    explicit Spawn(std::initializer_list<Action*> actions);
    std::vector<RefPtr<Action>> actions_;
};

// Runs its action a number of times, each cycle starting where the last ended.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_ >= times_; }
    double leftover() const override { return leftover_; }
    double duration() const override { return inner_->duration() * times_; }
    void stop() override;
    void cancel() override;

private:
    Repeat(Action* action, unsigned times) : inner_(action), times_(times) {}
    RefPtr<Action> inner_;
    unsigned times_;
    unsigned done_ = 0;
    double leftover_ = 0.0;
};

// Runs its action again and again until the node's actions are stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    void cancel() override;
    Action* inner() const { return inner_.get(); }

private:
    explicit RepeatForever(Action* action) : inner_(action) {}
    RefPtr<Action> inner_;
};

} // namespace engine
