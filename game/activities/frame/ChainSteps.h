#pragma once

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

#include <functional>
#include <utility>

namespace snugglevale {

// The two kinds of step the activities' timed chains are made of, so that a chain
// reads like its list: Sequence::create({wait(1), then([this] { ... }), ...}).
inline engine::Action* wait(double seconds) {
    return engine::DelayTime::create(seconds);
}

inline engine::Action* then(std::function<void()> step) {
    return engine::CallFunc::create(std::move(step));
}

} // namespace snugglevale
