#pragma once

#include "activities/frame/ActivityLevel.h"

namespace snugglevale {

// What the activity frame does for the tests' fifth activity, fetching the ball: level 5.
extern const ActivityLevel kFetchLevel;

} // namespace snugglevale
