#pragma once
// Routes the frame's pointer actions into the scene: a down goes to the
// top-most image under the point that receives taps, handled by the nearest
// object up from it with a pointer trigger or a button; the up goes to the
// object that took the down, and the click too when the up lands on it.
#include <vector>

#include "platform/Input.h"
#include "platform/Object.h"

namespace eng {

class SceneObject;
class UiImage;
class World;

// The images that take taps at this moment (active, enabled, receiving taps,
// on an enabled canvas, and not kept for developers outside the developer
// view), in hit-test order. The F1 overlay outlines exactly
// these; the random player taps among them.
std::vector<UiImage*> TapReceivers(const World& world);
// Whether this one image is among them.
bool TakesTaps(const World& world, const UiImage& image);
// Those of them that a tap at their centre reaches (nothing covers it) and
// that something handles: a pointer trigger or a button on them or above.
std::vector<UiImage*> OpenHotSpots(const World& world);

class PointerRouter {
public:
    explicit PointerRouter(World& world) : mWorld(world) {}
    void Dispatch(const std::vector<PointerAction>& actions);
    // The top-most image that receives taps at this screen point, or null.
    SceneObject* HitTest(Vec2 screen) const;

private:
    World& mWorld;
    // The object that took the down, for the up and the click.
    Ref<SceneObject> mPressed;
};

} // namespace eng
