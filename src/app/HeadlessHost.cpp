#include "app/HeadlessHost.h"

#include <iostream>

#include "app/GameWorld.h"
#include "platform/Log.h"

bool HeadlessHost::Start(std::string& error) {
    mWorld = MakeGameWorld(mSetup, mAudio, mText, mSetup.options.screen, error);
    return mWorld != nullptr;
}

void HeadlessHost::Stop() {
    if (!mWorld) return;
    auto& errors = mWorld->AssetErrors();
    mAssetErrors.insert(mAssetErrors.end(), errors.begin(), errors.end());
    mWorld.reset();
}

void HeadlessHost::Frame(float deltaTime, bool suspended) {
    if (!mWorld) return;
    if (suspended) mWorld->StepSuspended(deltaTime);
    else mWorld->Step(deltaTime);
}

int RunHeadless(const GameSetup& setup) {
    eng::headless::Script script;
    std::string error;
    if (setup.options.script.empty()) {
        std::cerr << "adrian: --headless needs --script FILE\n";
        return 2;
    }
    if (!eng::headless::LoadScript(setup.options.script, script, error)) {
        std::cerr << "adrian: " << error << "\n";
        return 2;
    }
    eng::headless::TraceWriter trace(setup.options.trace);
    if (!trace.Ok()) {
        std::cerr << "adrian: cannot write the trace " << setup.options.trace << "\n";
        return 2;
    }
    eng::Log::SetEcho(false);
    HeadlessHost host(setup);
    if (!host.Start(error)) {
        std::cerr << "adrian: " << error << "\n";
        return 2;
    }
    eng::headless::ScriptRunner runner(host, trace);
    int status = runner.Run(script);
    host.Stop();
    if (status != 0) {
        std::cerr << "adrian: " << runner.Error() << "\n";
        return status;
    }
    if (!host.AssetErrors().empty()) {
        for (auto& e : host.AssetErrors()) std::cerr << "adrian: " << e << "\n";
        return 2;
    }
    return 0;
}
