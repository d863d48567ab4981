/*
 * Turns the pointer actions queued since the last frame into one frame's input state: held,
 * position, movement and the back key, which reads as down for a single frame.
 */
#include "platform/Input.h"

namespace eng {

std::vector<PointerAction> Input::BeginFrame(float canvasUnitsPerPixel) {
    mBackDown = mBackQueued;
    mBackQueued = false;
    Vec2 before = mPosition;
    bool wasHeld = mHeld;
    for (auto& a : mQueued) {
        if (a.kind == PointerAction::Down) {
            mHeld = true;
            // Movement counts from the press itself, so the jump from the last release point is no
            // swipe.
            before = a.screen;
            wasHeld = true;
        }
        if (a.kind == PointerAction::Up) mHeld = false;
        mPosition = a.screen;
    }
    mDelta = wasHeld ? (mPosition - before) * canvasUnitsPerPixel : Vec2{};
    std::vector<PointerAction> actions;
    actions.swap(mQueued);
    return actions;
}

} // namespace eng
