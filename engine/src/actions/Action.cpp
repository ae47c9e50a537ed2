#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Simulated time is a sum of float frame intervals; a hair of tolerance keeps a
// 0.5 s delay from slipping to the next frame because of rounding.
constexpr double kTimeEpsilon = 1e-7;
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(double dt) {
    elapsed_ += dt;
    const double progress = duration_ <= 0.0 ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0);
    update(isDone() ? 1.0f : static_cast<float>(progress));
}

bool ActionInterval::isDone() const {
    return elapsed_ + kTimeEpsilon >= duration_;
}

double ActionInterval::leftover() const {
    return std::max(0.0, elapsed_ - duration_);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    leftover_ = 0.0;
}

void ActionInstant::step(double dt) {
    leftover_ = dt;
    done_ = true;
    execute();
}

void ActionInstant::update(float t) {
    if (t >= 1.0f && !done_) {
        done_ = true;
        execute();
    }
}

} // namespace engine
