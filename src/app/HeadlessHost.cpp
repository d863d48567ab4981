/*
 * Steps the game's world from a script, with plain base-class audio and text objects in place of
 * real devices. RunHeadless passes the host to RunHost, which starts, drives and stops it.
 */
#include "app/HeadlessHost.h"

#include <iostream>

#include "app/GameWorld.h"
#include "app/HostRun.h"
#include "platform/Log.h"

bool HeadlessHost::Start(std::string& error) {
    mWorld = MakeGameWorld(mSetup, mAudio, mText, mSetup.options.screen, error);
    if (!mWorld) return false;
    mWorld->SetDeveloperView(mSetup.options.developer);
    return true;
}

void HeadlessHost::Stop() { EndWorld(mWorld, mAssetErrors); }

void HeadlessHost::Frame(float deltaTime, bool suspended) {
    if (!mWorld) return;
    if (suspended) mWorld->StepSuspended(deltaTime);
    else mWorld->Step(deltaTime);
}

int RunHeadless(const GameSetup& setup) {
    if (setup.options.script.empty()) {
        std::cerr << "adrian: --headless needs --script FILE\n";
        return 2;
    }
    HeadlessHost host(setup);
    auto quiet = [](eng::script::TraceWriter&, std::string&) {
        eng::Log::SetEcho(false);
        return true;
    };
    // The empty play function is not called, because a script is certain here; calling it would
    // throw.
    return RunHost(host, setup.options, quiet, {});
}
