#pragma once

namespace engine {

// Device sensors. On desktop there is no accelerometer: enabling it is
// remembered and nothing is ever delivered.
class Device {
public:
    static void setAccelerometerEnabled(bool enabled);
    static bool isAccelerometerEnabled();
};

} // namespace engine
