#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>

namespace engine {
class Node;
} // namespace engine

namespace snugglevale {

// Easy touch, for small or unsteady hands: a tool or an item taken by a tap stays
// taken when the finger lifts, and the next tap moves it there (onto its target, its
// place). A tool over its target then works on its own at the pace of a brisk rub,
// whether a finger holds it still there or not. The frame keeps one of
// these; the tool or item that is taken gives it what to do with a tap and on each
// frame, and takes it back when its stage is done.
class EasyHold {
public:
    // `tap` moves what is held to the point (true: it took the touch); `eachFrame` is
    // one step of its work, run a few times a frame while it is held, except in a
    // frame the finger moved it (the move did the work then).
    struct Held {
        std::function<bool(engine::Vec2)> tap;
        std::function<void()> eachFrame;
    };

    explicit EasyHold(engine::Node& frame) : frame_(frame) {}

    // Whether a grown-up switched easy touch on (the corner, or game.conf).
    static bool on();

    void hold(Held held);
    void letGo();
    bool holding() const { return static_cast<bool>(held_.tap); }
    // A touch began past the frame's buttons: true when what is held took it.
    bool tapped(engine::Vec2 point);
    // The finger moved what is held in this frame (its own step then waits a frame).
    void moved();

private:
    void watch();

    engine::Node& frame_;
    Held held_;
    engine::Node* watch_ = nullptr; // borrowed: the frame holds it
    std::uint64_t movedInFrame_ = 0;
};

} // namespace snugglevale
