#pragma once

#include "activities/frame/ActivityLevel.h"

namespace snugglevale {

// What the activity frame does for the playground: level 3.
extern const ActivityLevel kPlaygroundLevel;

} // namespace snugglevale
