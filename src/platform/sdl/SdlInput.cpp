/*
 * Drains SDL's event queue when polled and sorts it two ways: pointer actions and the back key go
 * to Input as they come, the other events handled here become flags in the returned InputFrame or
 * change the window's state. What outlasts a frame, such as the finger or button that is down and
 * whether the window has focus, is kept in members, so a press in one Poll finds its release in a
 * later one. Acceleration goes its own way: the constructor opens a sensor if wanted and
 * ReadAcceleration asks it directly.
 */
#include "platform/sdl/SdlInput.h"

#include "platform/Input.h"
#include "platform/Log.h"

namespace eng::sdl {

SdlInput::SdlInput(bool sensors) {
    if (!sensors || SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    // Set once the subsystem has started, so the destructor quits it only then, even if no
    // accelerometer was found.
    mSensors = true;
    // An accelerometer that fails to open is passed over for the next one.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (mAccelerometer = SDL_SensorOpen(i))) {
            Log::Message(std::string("Accelerometer: ") + SDL_SensorGetName(mAccelerometer));
            break;
        }
}

SdlInput::~SdlInput() {
    // Closing comes first, while the subsystem the sensor belongs to is still running.
    if (mAccelerometer) SDL_SensorClose(mAccelerometer);
    if (mSensors) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool SdlInput::ReadAcceleration(Vec3& g) const {
    float v[3];
    // On failure `g` is left as it was.
    if (!mAccelerometer || SDL_SensorGetData(mAccelerometer, v, 3) != 0) return false;
    // SDL reports m/s² with gravity pointing up the device; the game reads g the other way.
    g = {-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
    return true;
}

InputFrame SdlInput::Poll(SDL_Window* window, Vec2 pixels, Input* input) {
    InputFrame frame;
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window, &pw, &ph);
    // Mouse positions are in window points; the game's screen is in pixels.
    float sx = pw > 0 ? pixels.x / float(pw) : 1.0f, sy = ph > 0 ? pixels.y / float(ph) : 1.0f;
    // In a window of 800 × 600 points with 1600 × 1200 pixels both factors are 2, so a click 100
    // points from the top lands at 1200 - 200 = 1000 from the bottom.
    auto fromMouse = [&](int x, int y) { return Vec2{float(x) * sx, pixels.y - float(y) * sy}; };
    // SDL gives fingers as shares of the window, from the top: y 0.25 becomes 900 of 1200.
    auto fromFinger = [&](float x, float y) { return Vec2{x * pixels.x, (1 - y) * pixels.y}; };
    // Without an Input the action is dropped, but the cases below still track what is held.
    auto pointer = [&](PointerAction::Kind kind, Vec2 at) {
        if (input) input->QueuePointer({kind, at});
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: frame.quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events too; their mouse copies are skipped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mFinger) break;
            mMouseHeld = true;
            pointer(PointerAction::Down, fromMouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Moves count while the button is held; hovering is not passed on.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mMouseHeld) break;
            pointer(PointerAction::Move, fromMouse(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was skipped is skipped too.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mMouseHeld) break;
            mMouseHeld = false;
            pointer(PointerAction::Up, fromMouse(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            // Mouse and finger lock each other out, so two drags at once do not mix.
            if (mFinger || mMouseHeld) break;  // one finger at a time is the finger
            mFinger = e.tfinger.fingerId;
            pointer(PointerAction::Down, fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // With no finger down mFinger is empty, which compares unequal to any id, so stray
            // motions are dropped as well.
            if (mFinger != e.tfinger.fingerId) break;
            pointer(PointerAction::Move, fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (mFinger != e.tfinger.fingerId) break;
            mFinger.reset();
            pointer(PointerAction::Up, fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            // A held F1 would otherwise flip the overlay at the keyboard's repeat rate.
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                if (input) input->QueueBackKey();
            } else if (e.key.keysym.scancode == SHAKE_KEY) {
                frame.shake = true;
            } else if (e.key.keysym.scancode == OVERLAY_KEY) {
                frame.toggleOverlay = true;
            } else if (e.key.keysym.scancode == FULLSCREEN_KEY ||
                       ((e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
                        (e.key.keysym.mod & KMOD_ALT))) {
                frame.toggleFullscreen = true;
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: mFocused = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: mFocused = false; break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: mMinimised = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: mMinimised = false; break;
            // Comes for size changes made by the program as well as by the player.
            case SDL_WINDOWEVENT_SIZE_CHANGED: frame.resized = true; break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: mBackground = true; break;
        case SDL_APP_DIDENTERFOREGROUND: mBackground = false; break;
        default: break;
        }
    }
    // Judged after the whole queue: focus lost and regained within one Poll leaves appActive
    // empty. The three flags are kept apart because they can end in any order; a restored window
    // without focus is still inactive.
    bool active = mFocused && !mMinimised && !mBackground;
    if (active != mActive) {
        mActive = active;
        frame.appActive = active;
    }
    return frame;
}

} // namespace eng::sdl
