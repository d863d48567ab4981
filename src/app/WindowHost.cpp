#include "app/WindowHost.h"

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/GameWorld.h"
#include "app/HostRun.h"
#include "app/PlayerSettingsStart.h"
#include "app/RunFolders.h"
#include "persistence/PlayerSettings.h"
#include "platform/DebugInfo.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/MixerAudioDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double FRAME_PERIOD = 1.0 / 60.0;
constexpr float LONGEST_FRAME = 1.0f / 3.0f;  // a longer stall counts as this much game time
constexpr float SHAKE_JOLT = 2.0f;            // g along x for one frame: 4 g², twice the shake threshold
constexpr auto SCREENSHOT_RASTER_WAIT = std::chrono::seconds(20);  // a busy machine still makes every raster by then

std::string SizeText(eng::Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); }

// The environment's locale first, then what SDL knows of the desktop's languages.
std::vector<std::string> PlayerLocales() {
    std::vector<std::string> locales = EnvironmentLocales();
    if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = preferred; l->language; ++l) locales.push_back(l->language);
        SDL_free(preferred);
    }
    return locales;
}
} // namespace

struct WindowHost::Impl {
    GameSetup setup;
    bool scripted = false;
    std::unique_ptr<eng::sdl::SdlFont> font;
    std::unique_ptr<eng::sdl::SdlTextMeasurer> measurer;
    std::unique_ptr<eng::sdl::SdlWindow> window;
    std::unique_ptr<eng::sdl::SdlInput> input;
    std::unique_ptr<eng::sdl::MixerAudioDevice> audio;
    std::unique_ptr<eng::sdl::SdlPainter> painter;
    // Last, so that it goes first: its channels and texts use the devices above.
    std::unique_ptr<eng::World> world;

    std::vector<std::string> assetErrors;
    bool quit = false;
    bool overlay = false;
    bool firstFrameShown = false;
    bool screenSaverOff = false;
    // The size the window has when not full screen, kept in settings.json.
    eng::Vec2 windowedSize;
    Clock::time_point nextFrame{};
    Clock::time_point fpsSince = Clock::now();
    int fpsFrames = 0;
    double fps = 0;

    ~Impl() {
        world.reset();
        painter.reset();
        audio.reset();
        input.reset();
        window.reset();
        measurer.reset();
        font.reset();
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }

    std::vector<std::string> OverlayLines() const {
        char rate[160];
        std::snprintf(rate, sizeof rate, "FPS %.1f   %s   %s   %d draw calls, %.1f screens of pixels", fps,
                      SizeText(world->ScreenSize()).c_str(), window->RendererName().c_str(), painter->DrawCalls(),
                      painter->ScreensDrawn());
        std::vector<std::string> lines{rate,
                                       "Scene " + world->ActiveSceneName() + (world->AppPaused() ? "   (app paused)" : "")};
        for (auto& line : eng::DebugInfo::Lines()) lines.push_back(line);
        return lines;
    }

    void Draw() {
        painter->SetDeveloperView(overlay);
        painter->Draw(*world);
        if (overlay) painter->DrawDebugOverlay(OverlayLines());
    }

    void Present() {
        Draw();
        window->Present();
        painter->EndFrame();
        ++fpsFrames;
        auto now = Clock::now();
        double span = std::chrono::duration<double>(now - fpsSince).count();
        if (span >= 0.5) {
            fps = fpsFrames / span;
            fpsFrames = 0;
            fpsSince = now;
        }
        if (!firstFrameShown) {
            firstFrameShown = true;
            eng::Log::Message("First frame shown: " + SizeText(window->PixelSize()) + " pixels, " +
                              window->RendererName() + " renderer");
        }
    }

    // Frames at most 60 times a second; a display's vsync does the waiting
    // where it works, so only a frame well ahead of time sleeps.
    void Pace() {
        auto now = Clock::now();
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_PERIOD));
        if (nextFrame == Clock::time_point{} || now - nextFrame > std::chrono::milliseconds(250)) nextFrame = now;
        nextFrame += period;
        if (nextFrame - now > std::chrono::milliseconds(2)) std::this_thread::sleep_until(nextFrame);
    }

    // F1: the debug overlay and the developer view, drawn and tapped alike.
    void ToggleOverlay() {
        overlay = !overlay;
        if (world) world->SetDeveloperView(overlay);
    }

    void ToggleFullscreen() {
        window->SetFullscreen(!window->IsFullscreen());
        KeepWindow();
    }

    // Only the player's window is kept: a scripted one is a check.
    void KeepWindow() const {
        if (scripted) return;
        WindowSettingsVO kept{int(windowedSize.x), int(windowedSize.y), window->IsFullscreen()};
        PlayerSettings::WriteWindow(DataFolderOf(setup.options), kept);
    }

    void KeepScreenAwake(bool awake) {
        if (awake == screenSaverOff) return;
        screenSaverOff = awake;
        if (awake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
};

WindowHost::WindowHost(GameSetup setup) : mImpl(std::make_unique<Impl>()) {
    mImpl->setup = std::move(setup);
    mImpl->overlay = mImpl->setup.options.developer;
}

WindowHost::~WindowHost() { Stop(); }

bool WindowHost::Open(bool scripted, std::string& error) {
    Impl& m = *mImpl;
    m.scripted = scripted;
    std::string fontPath = m.setup.options.font.empty() ? eng::sdl::FindDefaultFont() : m.setup.options.font;
    if (fontPath.empty()) {
        error = "no font found for the game's text: install fonts-dejavu-core or pass --font PATH";
        return false;
    }
    m.font = eng::sdl::SdlFont::Open(fontPath, error);
    if (!m.font) return false;
    m.measurer = std::make_unique<eng::sdl::SdlTextMeasurer>(*m.font);
    eng::sdl::WindowOptions options;
    options.size = m.setup.options.window;
    options.fullscreen = m.setup.options.fullscreen;
    options.vsync = !scripted;
    m.window = eng::sdl::SdlWindow::Open(options, error);
    if (!m.window) {
        error += " (without a display, use --headless --script FILE)";
        return false;
    }
    m.windowedSize = options.fullscreen ? options.size : m.window->Size();
    if (!scripted) m.setup.options.systemLocales = PlayerLocales();
    // SDL keeps the screen awake by default; from here on the game's wish decides.
    m.screenSaverOff = !SDL_IsScreenSaverEnabled();
    m.input = std::make_unique<eng::sdl::SdlInput>(!scripted);
    m.audio = std::make_unique<eng::sdl::MixerAudioDevice>();
    m.painter = std::make_unique<eng::sdl::SdlPainter>(m.window->Renderer(), *m.font);
    return true;
}

bool WindowHost::Start(std::string& error) {
    Impl& m = *mImpl;
    m.world = MakeGameWorld(m.setup, *m.audio, *m.measurer, m.window->PixelSize(), error);
    if (!m.world) return false;
    m.world->SetDeveloperView(m.overlay);
    m.world->SetPresenter([&m] { m.Present(); });
    m.KeepScreenAwake(m.world->NeverSleep());
    // The window shows the first scene at once, before the first step.
    m.Present();
    return true;
}

void WindowHost::Stop() {
    Impl& m = *mImpl;
    if (!m.world) return;
    auto& errors = m.world->AssetErrors();
    m.assetErrors.insert(m.assetErrors.end(), errors.begin(), errors.end());
    m.world.reset();
    // The provider belongs to the run that set it.
    eng::DebugInfo::SetProvider({});
}

eng::World* WindowHost::GetWorld() { return mImpl->world.get(); }

bool WindowHost::QuitRequested() { return mImpl->quit; }

const std::vector<std::string>& WindowHost::AssetErrors() const { return mImpl->assetErrors; }

void WindowHost::Frame(float deltaTime, bool suspended) {
    Impl& m = *mImpl;
    if (!m.world) return;
    eng::World& world = *m.world;
    eng::Input& input = world.GetInput();
    auto events = m.input->Poll(m.window->Handle(), m.window->PixelSize(), m.scripted ? nullptr : &input);
    if (events.quit) m.quit = true;
    if (events.toggleOverlay) m.ToggleOverlay();
    if (events.toggleFullscreen) m.ToggleFullscreen();
    if (events.resized) {
        world.SetScreenSize(m.window->PixelSize());
        if (!m.window->IsFullscreen()) m.windowedSize = m.window->Size();
    }
    if (!m.scripted) {
        if (events.appActive) world.SetAppPaused(!*events.appActive);
        suspended = world.AppPaused();
        eng::Vec3 reading;
        if (m.input->ReadAcceleration(reading)) input.SetAcceleration(reading);
    }
    bool jolt = events.shake && !m.scripted && !suspended;
    eng::Vec3 rest = input.Acceleration();
    if (jolt) input.SetAcceleration({rest.x + SHAKE_JOLT, rest.y, rest.z});

    m.audio->SetSuspended(suspended);
    if (suspended) {
        world.StepSuspended(deltaTime);
        m.Present();
    } else {
        world.Step(deltaTime);  // presents through the world's presenter
    }
    if (jolt) input.SetAcceleration(rest);
    m.audio->Update();
    m.KeepScreenAwake(world.NeverSleep());
    m.Pace();
}

bool WindowHost::Screenshot(const std::string& path, std::string& error) {
    Impl& m = *mImpl;
    if (!m.world) {
        error = "screenshot: no game is running";
        return false;
    }
    // What the window shows now, drawn again: after a present the back buffer is undefined.
    // A photo is of the pictures themselves, so it waits (a while at most) for
    // those whose rasters are still being made.
    m.Draw();
    for (auto until = Clock::now() + SCREENSHOT_RASTER_WAIT; !m.painter->PicturesSettled() && Clock::now() < until;) {
        m.window->Present();
        SDL_Delay(5);
        m.Draw();
    }
    bool ok = m.window->SavePng(path, error);
    m.window->Present();
    return ok;
}

bool WindowHost::ToggleDebugOverlay(std::string&) {
    mImpl->ToggleOverlay();
    return true;
}

void WindowHost::RunInteractive(eng::script::TraceWriter& trace) {
    Impl& m = *mImpl;
    auto last = Clock::now();
    double runTime = 0;
    while (!m.quit && m.world) {
        auto now = Clock::now();
        float delta = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, LONGEST_FRAME);
        last = now;
        runTime += delta;
        trace.SetTime(runTime);
        Frame(delta, m.world->AppPaused());
        // A paused game waits for the player rather than drawing the same frame.
        if (m.world && m.world->AppPaused()) SDL_WaitEventTimeout(nullptr, 100);
    }
    // Closing the window is the app going away: it is paused first, as a
    // phone does, so the game saves its progress and play time.
    if (m.world) m.world->SetAppPaused(true);
    m.KeepWindow();
}

int RunWindowed(const GameSetup& setup) {
    bool scripted = !setup.options.script.empty();
    WindowHost host(setup);
    return RunHost(
        host, setup.options, [&](std::string& error) { return host.Open(scripted, error); },
        [&](eng::script::TraceWriter& trace) { host.RunInteractive(trace); });
}

#endif
