/*
 * Plays an inner action along a curve. The ease keeps the clock: the inherited step() turns
 * elapsed time into a fraction, and update() bends it and hands it to the inner action's update().
 * The inner action is never stepped, so its own elapsed time plays no part in when the ease ends.
 */
#include "engine/actions/EaseAction.h"

#include "engine/actions/Easing.h"

namespace engine {

EaseAction* EaseAction::create(Action* inner, Curve curve) {
    auto* action = new EaseAction(inner, curve);
    action->autorelease();
    return action;
}

EaseAction* EaseAction::cubicInOut(Action* inner) {
    return create(inner, easing::cubicInOut);
}
EaseAction* EaseAction::exponentialInOut(Action* inner) {
    return create(inner, easing::exponentialInOut);
}
EaseAction* EaseAction::bounceInOut(Action* inner) {
    return create(inner, easing::bounceInOut);
}

EaseAction::EaseAction(Action* inner, Curve curve)
    : ActionInterval(inner ? inner->duration() : 0.0), inner_(inner), curve_(curve) {}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    // Without a curve the progress is passed on unbent.
    if (inner_)
        inner_->update(curve_ ? curve_(t) : t);
}

void EaseAction::stop() {
    if (inner_)
        inner_->stop();
    ActionInterval::stop();
}

void EaseAction::cancel() {
    Action::cancel();
    if (inner_)
        inner_->cancel();
}

} // namespace engine
