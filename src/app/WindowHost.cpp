#include "app/WindowHost.h"

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>

#include <thread>

#include "app/HostRun.h"
#include "app/PlayerSettingsStart.h"
#include "app/RunFolders.h"
#include "persistence/PlayerSettings.h"
#include "platform/World.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

namespace {
constexpr double FRAME_PERIOD = 1.0 / 60.0;
} // namespace

bool WindowHost::Open(bool scripted, std::string& error) {
    const AppOptions& o = mSetup.options;
    Devices devices;
    devices.font = o.font.empty() ? eng::sdl::FindDefaultFont() : o.font;
    if (devices.font.empty()) {
        error = "no font found for the game's text: install fonts-dejavu-core or pass --font PATH";
        return false;
    }
    devices.windowSize = o.window;
    devices.fullscreen = o.fullscreen;
    devices.sensors = true;
    if (!OpenDevices(devices, scripted, error)) {
        if (mFont && !mWindow) error += " (without a display, use --headless --script FILE)";
        return false;
    }
    mWindowedSize = o.fullscreen ? o.window : mWindow->Size();
    // The environment's locale first, then what SDL knows of the desktop's languages.
    if (!scripted) {
        std::vector<std::string> locales = EnvironmentLocales();
        for (std::string& locale : PreferredLocales()) locales.push_back(std::move(locale));
        mSetup.options.systemLocales = std::move(locales);
    }
    // SDL keeps the screen awake by default; from here on the game's wish decides.
    mScreenSaverOff = !SDL_IsScreenSaverEnabled();
    return true;
}

bool WindowHost::Start(std::string& error) {
    if (!DrawnHost::Start(error)) return false;
    KeepScreenAwake(mWorld->NeverSleep());
    return true;
}

void WindowHost::HandleInput(const eng::sdl::InputFrame& events) {
    if (events.quit) mQuit = true;
    if (events.toggleFullscreen) {
        mWindow->SetFullscreen(!mWindow->IsFullscreen());
        KeepWindow();
    }
    if (events.resized && !mWindow->IsFullscreen()) mWindowedSize = mWindow->Size();
}

void WindowHost::FrameDone() {
    KeepScreenAwake(mWorld->NeverSleep());
    Pace();
}

// Frames at most 60 times a second; a display's vsync does the waiting
// where it works, so only a frame well ahead of time sleeps.
void WindowHost::Pace() {
    auto now = Clock::now();
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_PERIOD));
    if (mNextFrame == Clock::time_point{} || now - mNextFrame > std::chrono::milliseconds(250)) mNextFrame = now;
    mNextFrame += period;
    if (mNextFrame - now > std::chrono::milliseconds(2)) std::this_thread::sleep_until(mNextFrame);
}

// Only the player's window is kept: a scripted one is a check.
void WindowHost::KeepWindow() const {
    if (mScripted) return;
    WindowSettingsVO kept{int(mWindowedSize.x), int(mWindowedSize.y), mWindow->IsFullscreen()};
    PlayerSettings::WriteWindow(DataFolderOf(mSetup.options), kept);
}

void WindowHost::KeepScreenAwake(bool awake) {
    if (awake == mScreenSaverOff) return;
    mScreenSaverOff = awake;
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void WindowHost::RunInteractive(eng::script::TraceWriter& trace) {
    while (!mQuit && mWorld) {
        PlayFrame(trace);
        // A paused game waits for the player rather than drawing the same frame.
        if (mWorld && mWorld->AppPaused()) SDL_WaitEventTimeout(nullptr, 100);
    }
    // Closing the window is the app going away: it is paused first, as a
    // phone does, so the game saves its progress and play time.
    if (mWorld) mWorld->SetAppPaused(true);
    KeepWindow();
}

int RunWindowed(const GameSetup& setup) {
    bool scripted = !setup.options.script.empty();
    WindowHost host(setup);
    return RunHost(
        host, setup.options, [&](eng::script::TraceWriter&, std::string& error) { return host.Open(scripted, error); },
        [&](eng::script::TraceWriter& trace) { host.RunInteractive(trace); });
}

#endif
