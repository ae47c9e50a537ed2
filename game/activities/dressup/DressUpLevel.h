#pragma once

#include "activities/frame/ActivityLevel.h"

namespace snugglevale {

// What the activity frame does for dress-up: level 4.
extern const ActivityLevel kDressUpLevel;

} // namespace snugglevale
