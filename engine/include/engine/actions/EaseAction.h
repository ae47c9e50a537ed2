#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action with its progress bent by an easing curve. Wrapped around a
// sequence, the curve spans the whole sequence rather than each step.
class EaseAction : public ActionInterval {
public:
    using Curve = float (*)(float);

    static EaseAction* create(Action* inner, Curve curve);
    static EaseAction* cubicInOut(Action* inner);
    static EaseAction* exponentialInOut(Action* inner);
    static EaseAction* bounceInOut(Action* inner);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void cancel() override;

private:
    EaseAction(Action* inner, Curve curve);
    RefPtr<Action> inner_;
    Curve curve_;
};

} // namespace engine
