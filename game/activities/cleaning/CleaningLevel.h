#pragma once

#include "activities/frame/ActivityLevel.h"

namespace snugglevale {

// What the activity frame does for house cleaning: level 1.
extern const ActivityLevel kCleaningLevel;

} // namespace snugglevale
