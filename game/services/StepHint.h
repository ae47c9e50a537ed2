#pragma once

#include <array>
#include <cstddef>

namespace snugglevale {

// What the child does to take a step.
enum class Gesture {
    Tap,         // a touch on the target
    ToolScrub,   // a tool taken and rubbed over its target until the bar is full
    DraggedItem, // an item carried to its place
    Timed,       // nothing: a chain is running, or the activity has no current step
};

// The current step of an activity, as the frame (and the idle hint) may ask for it.
struct StepHint {
    static constexpr std::size_t kMostTargets = 6;

    Gesture gesture = Gesture::Timed;
    // Slash paths from the root: first what the child touches (the button, the tool,
    // the item or items), then where it goes (the dirt, the place); unused ones null.
    std::array<const char*, kMostTargets> targets{};
    // The step takes its touch now; false while the chain that offers it still runs.
    bool offered = false;
};

} // namespace snugglevale
