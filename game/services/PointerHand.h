#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Action;
class Node;
class Sprite;
} // namespace engine

namespace snugglevale {

// The pointer hand ("hand-XS.png", 80 x 90): an index finger up and a little to the
// left, its tip at (27, 5) in the picture. The hand is anchored at that fingertip, so
// the point it is shown at is the point the finger touches and the hand itself sits
// beside it, below and to the right; near the right or the bottom edge it is mirrored
// to the other side, so it never runs off the screen.
struct PointerHand {
    static constexpr const char* kPicture = "hand-XS.png";
    static constexpr engine::Vec2 kFingertipAnchor{27.0f / 80.0f, 1.0f - 5.0f / 90.0f};
    // How far the hand reaches from its fingertip, to the right and downwards.
    static constexpr float kReachRight = 80 - 27;
    static constexpr float kReachDown = 90 - 5;
    // A rubbing hand moves this far each way, back and forth.
    static constexpr float kRubHalfWidth = 26;
    static constexpr double kRubStroke = 0.22;
    static constexpr int kRubTag = 0x7275; // the rubbing motion's action tag

    // Anchors a hand sprite at its fingertip.
    static void anchorAtFingertip(engine::Sprite* hand);
    // Turns the hand to the side of `point` that stays on the 960 x 640 screen.
    static void turnFor(engine::Sprite* hand, engine::Vec2 point);
    // Where the fingertip goes to point at a thing whose box has the edge middles
    // `bottom` and `top`: the bottom edge, with the hand hanging below the thing, or
    // near the foot of the screen the top edge, the hand turned up above it. Either
    // way the hand covers none of it.
    struct Aim {
        engine::Vec2 fingertip;
        bool above = false; // the hand is turned up, above the fingertip
    };
    static Aim edgeOf(engine::Vec2 bottom, engine::Vec2 top);
    // Puts the hand's fingertip at the aim, turned as it says.
    static void pointAt(engine::Sprite* hand, Aim aim);
    // One rub: right, across to the left, and back to where it started.
    static engine::Action* rubStroke();
    // Starts (or stops) the back-and-forth rubbing motion on a shown hand.
    static void startRubbing(engine::Node* hand);
    static void stopRubbing(engine::Node* hand);
};

} // namespace snugglevale
