#pragma once
// What the player does in the window: the mouse or the first finger as the
// finger, Escape or the Android back key as the back key, focus and
// minimising as app pause, the accelerometer where the device has one.
#include <optional>

#include <SDL2/SDL.h>

#include "platform/Math.h"

namespace eng {
class Input;
}

namespace eng::sdl {

struct InputFrame {
    bool quit = false;
    bool toggleOverlay = false;  // F1
    bool shake = false;          // S
    bool resized = false;
    bool toggleFullscreen = false;  // F11, Alt+Enter
    std::optional<bool> appActive;  // set when focus, minimising or backgrounding changed it
};

class SdlInput {
public:
    static constexpr SDL_Scancode SHAKE_KEY = SDL_SCANCODE_S;
    static constexpr SDL_Scancode OVERLAY_KEY = SDL_SCANCODE_F1;
    static constexpr SDL_Scancode FULLSCREEN_KEY = SDL_SCANCODE_F11;

    // With `sensors`, opens the first accelerometer there is.
    explicit SdlInput(bool sensors);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Reads the events since the last frame. The finger and the back key go
    // to `input` when given; screen positions are pixels from the bottom left.
    InputFrame Poll(SDL_Window* window, Vec2 pixelSize, Input* input);
    bool HasAccelerometer() const { return mAccelerometer != nullptr; }
    // The reading in g, the engine's way round: (0, -1, 0) held upright at rest.
    bool ReadAcceleration(Vec3& g) const;

private:
    SDL_Sensor* mAccelerometer = nullptr;
    bool mSensors = false;
    bool mMouseHeld = false;
    std::optional<SDL_FingerID> mFinger;
    bool mFocused = true, mMinimised = false, mBackground = false;
    bool mActive = true;
};

} // namespace eng::sdl
