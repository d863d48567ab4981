#pragma once
// The frame driver of every host that draws, the window's and the browser's:
// the devices a drawn game needs and, each frame, the player's input, the
// step, the picture and its present, with the F1 overlay over it. A script
// drives it as it drives the headless game.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/Math.h"
#include "platform/script/ScriptRunner.h"

namespace eng::sdl {
class MixerAudioDevice;
class SdlFont;
class SdlInput;
class SdlPainter;
class SdlTextMeasurer;
class SdlWindow;
struct InputFrame;
} // namespace eng::sdl

class DrawnHost : public eng::script::GameHost {
public:
    ~DrawnHost() override;

    bool Start(std::string& error) override;
    void Stop() override;
    eng::World* GetWorld() override { return mWorld.get(); }
    void Frame(float deltaTime, bool suspended) override;
    // What the screen shows now, as an RGB PNG; it waits (a while at most)
    // for pictures whose rasters are still being made.
    bool Screenshot(const std::string& path, std::string& error) override;
    bool ToggleDebugOverlay(std::string& error) override;
    const std::vector<std::string>& AssetErrors() const override { return mAssetErrors; }

    // One frame of play in real time: as much game time as has passed since
    // the last one (a stall counts as a third of a second), on the trace's clock too.
    void PlayFrame(eng::script::TraceWriter& trace);
    // The median time the last frames took to step and draw, in ms.
    double FrameMedianMs() const;

protected:
    struct Devices {
        std::string font;  // the TrueType file of the game's text
        eng::Vec2 windowSize{1280, 720};
        bool fullscreen = false;
        bool sensors = false;  // the device's accelerometer, through SDL
    };

    explicit DrawnHost(GameSetup setup);
    // The font, the window, input, sound and the painter. A script drives
    // its own input and pauses, so a scripted game ignores the player's.
    bool OpenDevices(const Devices& devices, bool scripted, std::string& error);

    // Where the hosts differ: the accelerometer's reading; what else the
    // player's input asks for; what follows each frame; the first frame shown
    // (`what`: its pixels and renderer).
    virtual bool ReadAcceleration(eng::Vec3& g);
    virtual void HandleInput(const eng::sdl::InputFrame&) {}
    virtual void FrameDone() {}
    virtual void FirstFrameShown(const std::string&) {}

    GameSetup mSetup;
    bool mScripted = false;
    std::unique_ptr<eng::sdl::SdlFont> mFont;
    std::unique_ptr<eng::sdl::SdlTextMeasurer> mMeasurer;
    std::unique_ptr<eng::sdl::SdlWindow> mWindow;
    std::unique_ptr<eng::sdl::SdlInput> mInput;
    std::unique_ptr<eng::sdl::MixerAudioDevice> mAudio;
    std::unique_ptr<eng::sdl::SdlPainter> mPainter;
    // Last, so that it goes first: its channels and texts use the devices above.
    std::unique_ptr<eng::World> mWorld;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t FRAME_TIMES = 240;  // frames kept for the median

    // What the world shows now, the overlay included, not yet presented.
    void Draw();
    void Present();
    std::vector<std::string> OverlayLines() const;
    void ToggleOverlay();

    std::vector<std::string> mAssetErrors;
    bool mOverlay = false;
    bool mFirstFrameShown = false;
    Clock::time_point mLastPlayed{};
    double mPlayTime = 0;
    Clock::time_point mFpsSince = Clock::now();
    int mFpsFrames = 0;
    double mFps = 0;
    std::array<double, FRAME_TIMES> mFrameTimes{};
    size_t mFrames = 0;
};

// The languages SDL finds the desktop or the browser set to, best first.
std::vector<std::string> PreferredLocales();
