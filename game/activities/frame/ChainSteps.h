#pragma once

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

#include <functional>
#include <utility>

namespace snugglevale {

// The two kinds of step the activities' timed chains are made of, so that a chain
// reads top to bottom: Sequence::create({wait(1), then([this] { ... }), ...}).
inline engine::Action* wait(double seconds) {
    return engine::DelayTime::create(seconds);
}

inline engine::Action* then(std::function<void()> step) {
    return engine::CallFunc::create(std::move(step));
}

// Runs a scene's hook where the scene gave one; hooks a scene has no use for stay empty.
inline void callHook(const std::function<void()>& hook) {
    if (hook)
        hook();
}

} // namespace snugglevale
