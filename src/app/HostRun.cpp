/*
 * Carries a run from script and trace to exit status, for any host. RunHost calls Begin, then
 * advances the script or hands over to `play`, and lastly End, which stops the host and turns
 * failures into a status.
 */
#include "app/HostRun.h"

#include <iostream>

#include "platform/World.h"

HostRun::HostRun(eng::script::GameHost& host, const AppOptions& options)
    : mHost(host), mScriptPath(options.script), mTracePath(options.trace) {}

void HostRun::Fail(const std::string& what) {
    std::cerr << "adrian: " << what << "\n";
    mFailures += what + "\n";
}

bool HostRun::Begin(const Open& open) {
    std::string error;
    eng::script::Script script;
    if (Scripted() && !eng::script::LoadScript(mScriptPath, script, error)) {
        Fail(error);
        return false;
    }
    mTrace = std::make_unique<eng::script::TraceWriter>(mTracePath);
    if (!mTrace->Ok()) {
        Fail("cannot write the trace " + mTracePath);
        return false;
    }
    // The host starts only if `open` succeeded, so Start can rely on what it readied.
    if (!open(*mTrace, error) || !mHost.Start(error)) {
        Fail(error);
        return false;
    }
    if (Scripted()) {
        mRunner = std::make_unique<eng::script::ScriptRunner>(mHost, *mTrace);
        mRunner->Begin(std::move(script));
    }
    return true;
}

bool HostRun::Advance() { return mRunner && mRunner->Advance(); }

int HostRun::End() {
    int status = mRunner ? mRunner->Status() : 0;
    if (status != 0) Fail(mRunner->Error());
    // Stop comes before AssetErrors is read, because hosts collect those errors through EndWorld
    // as their world goes. A script failure takes precedence: its status is returned without
    // listing asset errors.
    mHost.Stop();
    if (status != 0) return status;
    // A scripted run is a check: asset errors fail it.
    if (Scripted() && !mHost.AssetErrors().empty()) {
        for (auto& e : mHost.AssetErrors()) Fail(e);
        return 2;
    }
    return 0;
}

void EndWorld(std::unique_ptr<eng::World>& world, std::vector<std::string>& assetErrors) {
    if (!world) return;
    // This refers into the world, so the errors are copied out before the reset destroys it.
    auto& errors = world->AssetErrors();
    assetErrors.insert(assetErrors.end(), errors.begin(), errors.end());
    world.reset();
}

int RunHost(eng::script::GameHost& host, const AppOptions& options, const HostRun::Open& open,
            const std::function<void(eng::script::TraceWriter& trace)>& play) {
    HostRun run(host, options);
    // A failed Begin skips End, leaving cleanup to the host's destructor.
    if (!run.Begin(open)) return 2;
    if (run.Scripted()) {
        while (run.Advance()) {
        }
    } else {
        play(run.Trace());
    }
    return run.End();
}
