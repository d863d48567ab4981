#pragma once
// Tells a screen once when the player shakes the phone: the accelerometer is
// smoothed, and a reading far enough from the smoothed value is a shake.
#include <functional>

#include "core/Singleton.h"
#include "platform/Math.h"

class MobileUtils : public Singleton<MobileUtils> {
    ENG_COMPONENT(MobileUtils)
public:
    // Receives the shake's squared magnitude, g².
    using OnShakeCallback = std::function<void(float)>;

    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float shakeDetectionThreshold = 2.0f;  // g²
    float lowPassFilterFactor = 0;
    eng::Vec3 lowPassValue{};
    eng::Vec3 acceleration{};
    eng::Vec3 deltaAcceleration{};

    // At most one callback per start.
    void StartShakeDetection(OnShakeCallback callback);
    void StopShakeDetection();
    bool IsShakeDetectionOn() const { return mBStartShakeDetection; }

    void Update() override;

private:
    bool mBStartShakeDetection = false;
    OnShakeCallback mOnShakeCallback;
};
