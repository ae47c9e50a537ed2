/*
 * Keeps one process-wide on/off flag for the accelerometer, which starts switched off.
 */
#include "engine/input/Device.h"

namespace engine {

namespace {
bool gAccelerometer = false;
}

void Device::setAccelerometerEnabled(bool enabled) {
    gAccelerometer = enabled;
}
bool Device::isAccelerometerEnabled() {
    return gAccelerometer;
}

} // namespace engine
