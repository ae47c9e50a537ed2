#pragma once

#include "activities/frame/ActivityLevel.h"

namespace snugglevale {

// The row of level 1 (house cleaning) to 4 (dress-up).
const ActivityLevel& activityLevel(int level);

} // namespace snugglevale
