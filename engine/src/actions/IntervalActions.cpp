/*
 * Timed changes of a node's position, scale, rotation, opacity or bar percentage. Apart from the
 * plain delay, startWithTarget() reads the node's value at that moment and update(t) sets the
 * value for the fraction t between start and end. Because values are worked out from the start and
 * not added up frame by frame, t may jump or run backwards, as it can under an ease or in a
 * Sequence.
 */
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"
#include "engine/scene/ProgressBar.h"

#include <cmath>

namespace engine {

namespace {
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

DelayTime* DelayTime::create(double duration) {
    return autoreleased(new DelayTime(duration));
}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ holds the position this action last saw or set; update() compares against it to
    // notice moves made by others.
    start_ = previous_ = target->position();
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // Whatever moved the node since our last update moves our path with it.
    const Vec2 now = target_->position();
    // Example: from x = 0 with a delta of 10, the node is at 5 at t = 0.5. If something else
    // pushes it to 8, start_ becomes 3 and the move ends at 13. This lets two moves on one node
    // add up.
    start_ = start_ + (now - previous_);
    const Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(double duration, Vec2 destination) {
    return autoreleased(new MoveTo(duration, destination));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The path is fixed here as a delta, so MoveBy's rule holds: a push from elsewhere during the
    // move shifts the end point too.
    delta_ = destination_ - target->position();
}

ScaleTo* ScaleTo::create(double duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(double duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(double duration, float factor) {
    return autoreleased(new ScaleBy(duration, factor));
}

// The end is the scale at the start times the factor, so repeats multiply: with factor 2, a scale
// of 1 goes to 2, then 4.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleBy::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, startX_ * factor_, t));
    target_->setScaleY(lerp(startY_, startY_ * factor_, t));
}

RotateBy* RotateBy::create(double duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float t) {
    // Set from start_ each time, so unlike MoveBy this overwrites a rotation made by others
    // meanwhile.
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(double duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    // Must come first: it reads start_, which the difference below needs.
    RotateBy::startWithTarget(target);
    // The short way round.
    float diff = std::fmod(end_ - start_, 360.0f);
    // fmod keeps the sign and leaves less than a full turn either way, so one correction is
    // enough. From 350 to 10 the difference -340 becomes 20, and the node ends at 370, the same
    // heading as 10.
    if (diff > 180.0f)
        diff -= 360.0f;
    if (diff < -180.0f)
        diff += 360.0f;
    delta_ = diff;
}

FadeTo* FadeTo::create(double duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    const float value = lerp(static_cast<float>(start_), static_cast<float>(end_), t);
    // Rounds to the nearest step, as a bare cast would cut the fraction off: 255 to 0 at t = 0.5
    // gives 127.5, stored as 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(double duration) {
    return autoreleased(new FadeIn(duration, std::uint8_t{255}));
}
FadeOut* FadeOut::create(double duration) {
    return autoreleased(new FadeOut(duration, std::uint8_t{0}));
}

ProgressTo* ProgressTo::create(double duration, float percentage) {
    return autoreleased(new ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a node that is not a ProgressBar the action changes nothing but still takes its full
    // time.
    auto* bar = dynamic_cast<ProgressBar*>(target);
    start_ = bar ? bar->percentage() : 0.0f;
}

void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_))
        bar->setPercentage(lerp(start_, end_, t));
}

} // namespace engine
