#pragma once

// What the tests ask of an activity whose stages follow one another: which stage is
// current (by what the child touches first: its button, its tool, its item) and
// where it stands. No test reads a stage by its number.

#include "activities/frame/StageProgress.h"
#include "activities/frame/StepHint.h"

#include <cstddef>
#include <string_view>

namespace snugglevale {

// The first thing the current stage has the child touch ("" when it names none).
template <class Scene> std::string_view stageTarget(const Scene& scene) {
    const char* target = scene.currentStep().targets[0];
    return target ? target : "";
}

// The current stage is the one on `target`, and it waits for its touch.
template <class Scene> bool offers(const Scene& scene, std::string_view target) {
    return stageTarget(scene) == target && scene.stages().phase() == StagePhase::Offered;
}

// The current stage is the one on `target`, and its tool or item follows the finger.
template <class Scene> bool holds(const Scene& scene, std::string_view target) {
    return stageTarget(scene) == target && scene.stages().phase() == StagePhase::Held;
}

// The current stage is the one on `target`, taken or finished: its chain runs.
template <class Scene> bool isDone(const Scene& scene, std::string_view target) {
    return stageTarget(scene) == target && scene.stages().phase() == StagePhase::Done;
}

// Of a stage that offers several items at once (the bin's four), the item at `path`
// may still be picked up / follows the finger.
template <class Scene> bool itemOffered(const Scene& scene, std::string_view path) {
    const auto& stages = scene.stages();
    const auto items = stages.row().items;
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].item == path)
            return stages.itemOnOffer(stages.current(), static_cast<int>(k));
    return false;
}

template <class Scene> bool itemHeld(const Scene& scene, std::string_view path) {
    const auto& stages = scene.stages();
    const auto items = stages.row().items;
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].item == path)
            return stages.holding(stages.current(), static_cast<int>(k));
    return false;
}

} // namespace snugglevale
