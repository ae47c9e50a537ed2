/*
 * Provides the single shared frame clock, created on first use.
 */
#include "engine/base/FrameClock.h"

namespace engine {

FrameClock& FrameClock::instance() {
    static FrameClock clock;
    return clock;
}

} // namespace engine
