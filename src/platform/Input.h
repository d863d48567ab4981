#pragma once
// What the player does, gathered by the backend between frames and read by
// the game during the next one.
#include <vector>

#include "platform/Math.h"

namespace eng {

struct PointerAction {
    enum Kind { Down, Move, Up } kind;
    Vec2 screen;  // pixels, origin bottom left
};

class Input {
public:
    // Backend side: queue what happened since the last frame.
    void QueuePointer(PointerAction action) { mQueued.push_back(action); }
    void QueueBackKey() { mBackQueued = true; }
    void SetAcceleration(Vec3 g) { mAcceleration = g; }

    // Game side, valid during a frame.
    bool BackKeyDown() const { return mBackDown; }
    Vec3 Acceleration() const { return mAcceleration; }
    bool PointerHeld() const { return mHeld; }
    Vec2 PointerPosition() const { return mPosition; }
    // Pointer movement during this frame, in units of the world's reference
    // canvas (so a swipe measures the same on every screen).
    Vec2 PointerDelta() const { return mDelta; }

    // World side: start a frame with the queued actions.
    std::vector<PointerAction> BeginFrame(float canvasUnitsPerPixel);

private:
    std::vector<PointerAction> mQueued;
    bool mBackQueued = false;
    bool mBackDown = false;
    bool mHeld = false;
    Vec2 mPosition{};
    Vec2 mDelta{};
    Vec3 mAcceleration{0, -1, 0};
};

} // namespace eng
