#include "platform/web/WebMotion.h"

#include <emscripten/html5.h>

#include "platform/Log.h"

namespace eng::web {

namespace {
constexpr double STANDARD_GRAVITY = 9.80665;
}

struct MotionListener {
    static EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* data) {
        auto& self = *static_cast<DeviceMotion*>(data);
        if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return EM_FALSE;
        double x = e->accelerationIncludingGravityX, y = e->accelerationIncludingGravityY,
               z = e->accelerationIncludingGravityZ;
        // A desktop browser without a sensor reports nothing but zeros.
        if (x == 0 && y == 0 && z == 0) return EM_FALSE;
        if (!self.mHave) Log::Message("Accelerometer: the browser's devicemotion");
        self.mHave = true;
        // The browser reports m/s² with gravity pointing up the device, as
        // Android does; the game reads g the other way.
        self.mG = {float(-x / STANDARD_GRAVITY), float(-y / STANDARD_GRAVITY), float(-z / STANDARD_GRAVITY)};
        return EM_FALSE;
    }
};

DeviceMotion::DeviceMotion() { emscripten_set_devicemotion_callback(this, EM_FALSE, MotionListener::OnMotion); }

DeviceMotion::~DeviceMotion() { emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr); }

bool DeviceMotion::Read(Vec3& g) const {
    if (mHave) g = mG;
    return mHave;
}

} // namespace eng::web
