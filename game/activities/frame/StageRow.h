#pragma once

#include "activities/frame/DraggedItem.h"
#include "activities/frame/ScrubTool.h"
#include "activities/frame/StepHint.h"
#include "engine/base/Geometry.h"

#include <optional>
#include <span>

namespace snugglevale {

// How a stage is offered: what shows before it takes its touch. A row names only what
// it shows; the pieces are shown in the order of the fields.
struct StageOffer {
    const char* mainLoop = nullptr;     // a main-timeline animation, looped (a blink)
    const char* mainOnce = nullptr;     // a main-timeline animation, once
    const char* sideLoop = nullptr;     // an animation of the scene's second timeline, looped
    const char* pulse = nullptr;        // a node that pulses
    bool pulsesItems = false;           // every item of the row pulses
    const char* shows = nullptr;        // a node made visible
    std::optional<engine::Vec2> hand{}; // where the pointer hand points
};

// One stage of an activity whose stages follow one another: what the child does
// (`gesture`), on what, with which tool or items, how it is offered, and the chain the
// touch starts. `Chain` is the activity's own description of that chain: the frame
// reads every other field, the scene reads `chain`.
template <class Chain> struct StageRow {
    Gesture gesture = Gesture::Tap;
    // What the child touches first: the node a tap hits, or what a tool is taken by
    // (its button, or the tool itself). Slash path from the root; null for items.
    const char* target = nullptr;
    // A tap stage with two ways on (play again, or done): the second node.
    const char* orTarget = nullptr;
    const ScrubToolRow* tool = nullptr;      // a ToolScrub stage's tool
    std::span<const DraggedItemRow> items{}; // a DraggedItem stage's item, or several at once
    StageOffer offer{};
    Chain chain{};
};

} // namespace snugglevale
