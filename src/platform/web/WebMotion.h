#pragma once
// The phone's motion sensor through the browser's devicemotion events.
// Browsers that ask the player first (iOS) are asked by the page on the first tap.
#include "platform/Math.h"

namespace eng::web {

class DeviceMotion {
public:
    DeviceMotion();
    ~DeviceMotion();
    DeviceMotion(const DeviceMotion&) = delete;
    DeviceMotion& operator=(const DeviceMotion&) = delete;

    // The latest reading in g, the engine's way round: (0, -1, 0) held
    // upright at rest; false until the sensor has reported.
    bool Read(Vec3& g) const;

private:
    Vec3 mG;
    bool mHave = false;
    friend struct MotionListener;
};

} // namespace eng::web
