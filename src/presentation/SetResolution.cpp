/*
 * Sets the main camera's view size when the screen is narrower than the reference shape, and
 * otherwise leaves the scene's own size alone.
 */
#include "presentation/SetResolution.h"

#include <string>

#include "core/Constants.h"
#include "core/Format.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace {
// The drawn scene: 100 reference pixels to a world unit.
constexpr float REFERENCE__PIXELS_PER_UNIT = 100.0f;
} // namespace

void SetResolution::OnCreate() {
    auto& world = eng::World::Current();
    eng::Camera* camera = world.MainCamera();
    if (!camera) {
        eng::Log::Warning("SetResolution: the scene has no camera to fit");
        return;
    }
    float aspect = camera->Aspect();
    eng::Log::Message("Screen aspect ratio: " + FloatToString(aspect));
    eng::Vec2 screen = world.ScreenSize();
    // Orthographic size is half the visible height, so half the drawn width in world units divided
    // by the aspect makes the visible width equal the drawn one.
    if (Constants::SCREEN_WIDTH / Constants::SCREEN_HEIGHT > screen.x / screen.y)
        camera->SetOrthographicSize(Constants::SCREEN_WIDTH / (2 * REFERENCE__PIXELS_PER_UNIT) / aspect);
}
