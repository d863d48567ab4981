#include "presentation/MobileUtils.h"

#include <string>

#include "core/Format.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"

void MobileUtils::StartShakeDetection(OnShakeCallback callback) {
    eng::Log::Message("Starting shake detaction");
    mOnShakeCallback = std::move(callback);
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    mBStartShakeDetection = true;
    // Seeded with the present reading, so a phone held still at any angle is no shake.
    lowPassValue = eng::World::Current().GetInput().Acceleration();
}

void MobileUtils::StopShakeDetection() {
    eng::Log::Message("Stop shake detaction");
    mBStartShakeDetection = false;
}

// One filter step a frame, whatever the frame's length.
void MobileUtils::Update() {
    if (!mBStartShakeDetection) return;
    acceleration = eng::World::Current().GetInput().Acceleration();
    lowPassValue = eng::Lerp(lowPassValue, acceleration, lowPassFilterFactor);
    deltaAcceleration = acceleration - lowPassValue;
    float magnitude = deltaAcceleration.SqrMagnitude();
    if (magnitude < shakeDetectionThreshold) return;

    eng::Log::Message("Shake detected, magnitude: " + FloatToString(magnitude));
    // Off before the call, so that a receiver that starts detection again keeps it on.
    mBStartShakeDetection = false;
    // A copy: the receiver may replace the stored callback while it runs.
    OnShakeCallback callback = mOnShakeCallback;
    if (callback) callback(magnitude);
}
