#pragma once
// Runs the game in a desktop window: drawn, heard, played with the mouse,
// touch and keys; or driven by a script like the headless game, with
// screenshots of the real window.
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/script/ScriptRunner.h"

class WindowHost : public eng::script::GameHost {
public:
    explicit WindowHost(GameSetup setup);
    ~WindowHost() override;

    // The font, the window, input and the sound device. A script drives its
    // own input, so a scripted window ignores the player's.
    bool Open(bool scripted, std::string& error);

    bool Start(std::string& error) override;
    void Stop() override;
    eng::World* GetWorld() override;
    void Frame(float deltaTime, bool suspended) override;
    bool Screenshot(const std::string& path, std::string& error) override;
    bool ToggleDebugOverlay(std::string& error) override;
    bool QuitRequested() override;

    const std::vector<std::string>& AssetErrors() const override;

    // Plays in real time until the window is closed.
    void RunInteractive(eng::script::TraceWriter& trace);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// `adrian [--script FILE] [--window WxH | --fullscreen] [--font PATH]`: the exit status.
int RunWindowed(const GameSetup& setup);
