#pragma once

#include "activities/frame/StepHint.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace snugglevale {

class ActivityFrame;

// Help for a child who is stuck: once the activity has offered a step and nobody has
// touched the screen for kQuietSeconds, a second pointer hand shows the step's touch
// (a tap on what to touch, a drag to where it goes, rubbing where the step asks to
// rub), over and over, until the next touch hides it. It reads the current step and
// moves only its own hand: no flag, timeline or node of the scene changes. Each
// showing and hiding is traced as a "hint" record. `idle_hints = off` turns it off.
class IdleHint {
public:
    static constexpr double kQuietSeconds = 6.0;
    static constexpr double kCheckInterval = 0.25;
    static constexpr const char* kHandName = "idleHand";

    explicit IdleHint(ActivityFrame& frame) : frame_(frame) {}

    // Adds the hint's hand and its watch to the frame (once, while it enters).
    void attach();
    // A touch began: a shown hint goes away and the quiet time starts again.
    void touched();

    bool showing() const { return showing_; }
    engine::Sprite* hand() const { return hand_; }

private:
    void check();
    void show(const StepHint& step);
    void hide();
    // The centre of the node at `path`, in the frame's space.
    engine::Vec2 centreOf(const char* path) const;
    // The first of what the child touches that can be seen, and where it goes.
    const char* firstVisibleItem(const StepHint& step) const;
    static const char* lastTarget(const StepHint& step);
    void turnHandFor(engine::Vec2 point);

    ActivityFrame& frame_;
    engine::Sprite* hand_ = nullptr;
    engine::Node* watch_ = nullptr;
    double quiet_ = 0;
    bool showing_ = false;
};

} // namespace snugglevale
