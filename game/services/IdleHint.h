#pragma once

#include "engine/base/Geometry.h"
#include "services/IdleHintHost.h"
#include "services/PointerHand.h"
#include "services/StepHint.h"

namespace engine {
class Layer;
class Node;
class Sprite;
} // namespace engine

namespace snugglevale {

// Help for a child who is stuck: once the activity has offered a step and nobody has
// touched the screen for kQuietSeconds, a second pointer hand shows the step's touch
// (a tap on what to touch, a drag to where it goes, rubbing where the step asks to
// rub), over and over, until the next touch hides it. A finger that is down is never
// idle: while it stays down, still or moving, no hint shows, and the quiet time starts
// when it lifts. The hint's hand is the only pointer hand while it shows (the scene's
// own steps aside until it goes), and its fingertip rests at the edge of what it points
// at, so the hand never hides it. It reads the current step and moves only the hands:
// no flag, timeline or other node of the scene changes. Each showing and hiding is
// traced as a "hint" record. `idle_hints = off` turns it off.
class IdleHint {
public:
    static constexpr double kQuietSeconds = 6.0;
    static constexpr double kCheckInterval = 0.25;
    static constexpr const char* kHandName = "idleHand";

    // `layer` holds the hint's hand; `host` says what to show.
    IdleHint(engine::Layer& layer, IdleHintHost& host) : layer_(layer), host_(host) {}

    // Adds the hint's hand and its watch to the layer (once, while it enters).
    void attach();
    // A touch began: a shown hint goes away, and nothing shows until it ends.
    void touchBegan();
    // The finger moved: the quiet time starts again.
    void touchMoved();
    // The finger lifted (or its touch was declined or cancelled): the quiet time starts.
    void touchEnded();

    bool showing() const { return showing_; }
    engine::Sprite* hand() const { return hand_; }

private:
    void check();
    void show(const StepHint& step);
    void hide();
    // The centre of the node at `path`, in the layer's space.
    engine::Vec2 centreOf(const char* path) const;
    // Where the fingertip points at the node at `path`: the edge of its box.
    PointerHand::Aim edgeOf(const char* path) const;
    // The first of what the child touches that can be seen, and where it goes.
    const char* firstVisibleItem(const StepHint& step) const;
    static const char* lastTarget(const StepHint& step);

    engine::Layer& layer_;
    IdleHintHost& host_;
    engine::Sprite* hand_ = nullptr;
    engine::Node* watch_ = nullptr;
    double quiet_ = 0;
    bool showing_ = false;
    bool fingerDown_ = false;
    // The scene's own hand was up when the hint came, and comes back when it goes.
    bool frameHandWasShown_ = false;
};

} // namespace snugglevale
