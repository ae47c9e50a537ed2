#pragma once

#include "activities/frame/ActivityLevel.h"

namespace snugglevale {

// What the activity frame does for grooming and feeding: level 2.
extern const ActivityLevel kGroomingLevel;

} // namespace snugglevale
