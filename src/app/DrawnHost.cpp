/*
 * Runs a drawn game on SDL devices, one frame at a time. OpenDevices must succeed before Start,
 * which builds the world on those devices and hands it Present as a callback. Each Frame then
 * polls input, applies it to the world and steps it; the step reaches Present through that
 * callback, while a suspended frame calls Present directly. PlayFrame feeds Frame real elapsed
 * time, whereas a scripted run calls Frame with its own. Stop ends the world but leaves the
 * devices open until the destructor.
 */
#include "app/DrawnHost.h"

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "app/GameWorld.h"
#include "app/HostRun.h"
#include "platform/DebugInfo.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/MixerAudioDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

namespace {
constexpr float LONGEST_FRAME = 1.0f / 3.0f;  // a longer stall (a hidden tab) counts as this much game time
constexpr float SHAKE_JOLT = 2.0f;            // g along x for one frame: 4 g², twice the shake threshold
constexpr auto SCREENSHOT_RASTER_WAIT = std::chrono::seconds(20);  // a busy machine still makes every raster by then

std::string SizeText(eng::Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); }
} // namespace

std::vector<std::string> PreferredLocales() {
    std::vector<std::string> locales;
    // SDL returns one allocated block ended by an entry with a null language, so a single SDL_free
    // releases it all. The country part is dropped, and a null result gives an empty list.
    if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = preferred; l->language; ++l) locales.push_back(l->language);
        SDL_free(preferred);
    }
    return locales;
}

DrawnHost::DrawnHost(GameSetup setup) : mSetup(std::move(setup)), mOverlay(mSetup.options.developer) {}

DrawnHost::~DrawnHost() {
    // The order matters: the world uses the devices, the painter uses the window's renderer and
    // the font, and the measurer uses the font. All are released here because members left to
    // their own destructors would outlive SDL_Quit.
    Stop();
    mPainter.reset();
    mAudio.reset();
    mInput.reset();
    mWindow.reset();
    mMeasurer.reset();
    mFont.reset();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

bool DrawnHost::OpenDevices(const Devices& devices, bool scripted, std::string& error) {
    // A false return leaves the devices made so far in place; the destructor frees them.
    mScripted = scripted;
    mFont = eng::sdl::SdlFont::Open(devices.font, error);
    if (!mFont) return false;
    mMeasurer = std::make_unique<eng::sdl::SdlTextMeasurer>(*mFont);
    eng::sdl::WindowOptions options;
    options.size = devices.windowSize;
    options.fullscreen = devices.fullscreen;
    // A script's frames come at its own pace: no waiting for the display.
    options.vsync = !scripted;
    mWindow = eng::sdl::SdlWindow::Open(options, error);
    if (!mWindow) return false;
    mInput = std::make_unique<eng::sdl::SdlInput>(devices.sensors && !scripted);
    mAudio = std::make_unique<eng::sdl::MixerAudioDevice>();
    mPainter = std::make_unique<eng::sdl::SdlPainter>(mWindow->Renderer(), *mFont);
    return true;
}

bool DrawnHost::Start(std::string& error) {
    mWorld = MakeGameWorld(mSetup, *mAudio, *mMeasurer, mWindow->PixelSize(), error);
    if (!mWorld) return false;
    mWorld->SetDeveloperView(mOverlay);
    mWorld->SetPresenter([this] { Present(); });
    // Restarts the play clock after loading, so the first PlayFrame does not count the loading
    // time as game time.
    mLastPlayed = Clock::now();
    // The first scene shows at once, before the first step.
    Present();
    return true;
}

void DrawnHost::Stop() {
    if (!mWorld) return;
    EndWorld(mWorld, mAssetErrors);
    // The provider belongs to the run that set it.
    eng::DebugInfo::SetProvider({});
}

bool DrawnHost::ReadAcceleration(eng::Vec3& g) { return mInput->ReadAcceleration(g); }

void DrawnHost::Frame(float deltaTime, bool suspended) {
    if (!mWorld) return;
    auto start = Clock::now();
    eng::World& world = *mWorld;
    eng::Input& input = world.GetInput();
    // A scripted run still polls, and so still answers the overlay key, a resize and HandleInput,
    // but the world's input is withheld from the poll.
    auto events = mInput->Poll(mWindow->Handle(), mWindow->PixelSize(), mScripted ? nullptr : &input);
    if (events.toggleOverlay) ToggleOverlay();
    HandleInput(events);
    if (events.resized) world.SetScreenSize(mWindow->PixelSize());
    // In free play the caller's `suspended` is replaced by the world's own pause state, read after
    // this frame's activity change so that a pause takes effect at once.
    if (!mScripted) {
        if (events.appActive) world.SetAppPaused(!*events.appActive);
        suspended = world.AppPaused();
        eng::Vec3 reading;
        if (ReadAcceleration(reading)) input.SetAcceleration(reading);
    }
    bool jolt = events.shake && !mScripted && !suspended;
    // Saved after the sensor reading and put back after the step, so the jolt lasts one step: a
    // rest of (0, -1, 0) becomes (2, -1, 0) and then returns.
    eng::Vec3 rest = input.Acceleration();
    if (jolt) input.SetAcceleration({rest.x + SHAKE_JOLT, rest.y, rest.z});

    mAudio->SetSuspended(suspended);
    if (suspended) {
        world.StepSuspended(deltaTime);
        Present();
    } else {
        world.Step(deltaTime);  // presents through the world's presenter
    }
    if (jolt) input.SetAcceleration(rest);
    mAudio->Update();
    // A ring of the latest times: frame 240, counted from 0, overwrites slot 0. The time spans
    // polling, step, present and audio update.
    mFrameTimes[mFrames++ % FRAME_TIMES] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    FrameDone();
}

void DrawnHost::PlayFrame(eng::script::TraceWriter& trace) {
    if (!mWorld) return;
    auto now = Clock::now();
    // A 2 s gap gives a delta of 1/3 s, and the rest is dropped, not caught up, because
    // mLastPlayed moves to now either way.
    float delta = std::clamp(std::chrono::duration<float>(now - mLastPlayed).count(), 0.0f, LONGEST_FRAME);
    mLastPlayed = now;
    mPlayTime += delta;
    trace.SetTime(mPlayTime);
    Frame(delta, mWorld->AppPaused());
}

double DrawnHost::FrameMedianMs() const {
    // Until the ring has filled, the slots past mFrames hold zeros and must stay out. The
    // selection reorders a copy; with four times, index 2 gives the upper of the two middle ones.
    size_t n = std::min(mFrames, FRAME_TIMES);
    if (n == 0) return 0;
    std::vector<double> times(mFrameTimes.begin(), mFrameTimes.begin() + long(n));
    std::nth_element(times.begin(), times.begin() + long(n / 2), times.end());
    return times[n / 2];
}

std::vector<std::string> DrawnHost::OverlayLines() const {
    char rate[200];
    // snprintf cuts a line longer than 199 characters, so a long renderer name cannot overrun the
    // buffer.
    std::snprintf(rate, sizeof rate, "FPS %.1f   frame %.1f ms   %s   %s   %d draw calls, %.1f screens of pixels", mFps,
                  FrameMedianMs(), SizeText(mWorld->ScreenSize()).c_str(), mWindow->RendererName().c_str(),
                  mPainter->DrawCalls(), mPainter->ScreensDrawn());
    std::vector<std::string> lines{rate,
                                   "Scene " + mWorld->ActiveSceneName() + (mWorld->AppPaused() ? "   (app paused)" : "")};
    for (auto& line : eng::DebugInfo::Lines()) lines.push_back(line);
    return lines;
}

void DrawnHost::Draw() {
    mPainter->SetDeveloperView(mOverlay);
    mPainter->Draw(*mWorld);
    if (mOverlay) mPainter->DrawDebugOverlay(OverlayLines());
}

void DrawnHost::Present() {
    Draw();
    mWindow->Present();
    mPainter->EndFrame();
    ++mFpsFrames;
    auto now = Clock::now();
    double span = std::chrono::duration<double>(now - mFpsSince).count();
    // The rate is averaged over at least half a second: 30 presents in 0.5 s give 60. Screenshot
    // presents through the window directly, so its extra pictures are not counted.
    if (span >= 0.5) {
        mFps = mFpsFrames / span;
        mFpsFrames = 0;
        mFpsSince = now;
    }
    if (mFirstFrameShown) return;
    mFirstFrameShown = true;
    std::string what = SizeText(mWindow->PixelSize()) + " pixels, " + mWindow->RendererName() + " renderer";
    eng::Log::Message("First frame shown: " + what);
    FirstFrameShown(what);
}

// F1: the debug overlay and the developer view, drawn and tapped alike.
void DrawnHost::ToggleOverlay() {
    // The flag lives in the host, so a toggle without a world is kept and Start passes it on.
    mOverlay = !mOverlay;
    if (mWorld) mWorld->SetDeveloperView(mOverlay);
}

bool DrawnHost::ToggleDebugOverlay(std::string&) {
    ToggleOverlay();
    return true;
}

bool DrawnHost::Screenshot(const std::string& path, std::string& error) {
    if (!mWorld) {
        error = "screenshot: no game is running";
        return false;
    }
    // Drawn again: after a present the back buffer is undefined.
    Draw();
    // Each present spoils the back buffer, hence the redraw at the end of every pass; the picture
    // must be saved before the final present. When the wait runs out, whatever is drawn by then is
    // saved.
    for (auto until = Clock::now() + SCREENSHOT_RASTER_WAIT; !mPainter->PicturesSettled() && Clock::now() < until;) {
        mWindow->Present();
        SDL_Delay(5);
        Draw();
    }
    bool ok = mWindow->SavePng(path, error);
    mWindow->Present();
    return ok;
}

#endif
