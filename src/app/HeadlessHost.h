#pragma once
// Runs the game without a window or sound device, driven by a script.
#include <memory>

#include "app/Options.h"
#include "platform/script/ScriptRunner.h"
#include "platform/World.h"

class HeadlessHost : public eng::script::GameHost {
public:
    explicit HeadlessHost(GameSetup setup) : mSetup(std::move(setup)) {}
    ~HeadlessHost() override { Stop(); }

    bool Start(std::string& error) override;
    void Stop() override;
    eng::World* GetWorld() override { return mWorld.get(); }
    void Frame(float deltaTime, bool suspended) override;
    const std::vector<std::string>& AssetErrors() const override { return mAssetErrors; }

private:
    GameSetup mSetup;
    eng::AudioDevice mAudio;
    eng::TextMeasurer mText;
    std::unique_ptr<eng::World> mWorld;
    std::vector<std::string> mAssetErrors;
};

// `adrian --headless --script FILE --trace OUT`: the exit status.
int RunHeadless(const GameSetup& setup);
