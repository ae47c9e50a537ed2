#pragma once

#include "services/StepHint.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace snugglevale {

// What a screen tells its idle hint: the step the child is offered now, whether the
// screen takes touches now, where the step's targets are, and the screen's own
// pointer hand (which steps aside while the hint shows). The activity frame and the
// selection screen are hosts; a step's targets may lie in an overlay of the screen
// (the big banner's cross), so the host, not a tree, finds them.
class IdleHintHost {
public:
    virtual ~IdleHintHost() = default;

    // Timed (or not offered) when there is nothing to show.
    virtual StepHint hintedStep() const = 0;
    // The gate is open and nothing that refuses touches is in the way.
    virtual bool takesTouchesNow() const = 0;
    // The node at a path the step names. Never null.
    virtual engine::Node* hintTarget(const char* path) const = 0;
    // Null when the screen has none.
    virtual engine::Sprite* ownPointerHand() const { return nullptr; }
    // With easy touch, a tool or item taken by a tap waits for the tap on its place.
    virtual bool holdsATakenThing() const { return false; }
};

} // namespace snugglevale
