#pragma once
// Runs the game in a desktop window: drawn, heard, played with the mouse,
// touch and keys; or driven by a script like the headless game, with
// screenshots of the real window.
#include <chrono>
#include <string>

#include "app/DrawnHost.h"

class WindowHost : public DrawnHost {
public:
    explicit WindowHost(GameSetup setup) : DrawnHost(std::move(setup)) {}

    // The font, the window, input and the sound device. A script drives its
    // own input, so a scripted window ignores the player's.
    bool Open(bool scripted, std::string& error);

    bool Start(std::string& error) override;
    bool QuitRequested() override { return mQuit; }

    // Plays in real time until the window is closed.
    void RunInteractive(eng::script::TraceWriter& trace);

private:
    using Clock = std::chrono::steady_clock;

    void HandleInput(const eng::sdl::InputFrame& events) override;
    void FrameDone() override;
    void Pace();
    void KeepWindow() const;
    void KeepScreenAwake(bool awake);

    bool mQuit = false;
    bool mScreenSaverOff = false;
    // The size the window has when not full screen, kept in settings.json.
    eng::Vec2 mWindowedSize;
    Clock::time_point mNextFrame{};
};

// `adrian [--script FILE] [--window WxH | --fullscreen] [--font PATH]`: the exit status.
int RunWindowed(const GameSetup& setup);
