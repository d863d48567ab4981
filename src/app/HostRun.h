#pragma once
// What every host does alike with a run: read the script, open the trace,
// start the game, play it, report what went wrong.
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/script/ScriptRunner.h"

class HostRun {
public:
    // `open` readies the host once the script and the trace are.
    using Open = std::function<bool(eng::script::TraceWriter& trace, std::string& error)>;

    HostRun(eng::script::GameHost& host, const AppOptions& options);

    // Reads the script, opens the trace, readies the host and starts the
    // game; false when any of it failed.
    bool Begin(const Open& open);
    bool Scripted() const { return !mScriptPath.empty(); }
    // One frame of the script: false once it has ended.
    bool Advance();
    // Ends the run: 0, or 2 when anything failed.
    int End();

    eng::script::TraceWriter& Trace() { return *mTrace; }
    // What went wrong, a line each, as told on stderr.
    const std::string& Failures() const { return mFailures; }

private:
    void Fail(const std::string& what);

    eng::script::GameHost& mHost;
    std::string mScriptPath, mTracePath;
    std::unique_ptr<eng::script::TraceWriter> mTrace;
    std::unique_ptr<eng::script::ScriptRunner> mRunner;
    std::string mFailures;
};

// A host's Stop: the world of the run goes, its asset errors are kept.
void EndWorld(std::unique_ptr<eng::World>& world, std::vector<std::string>& assetErrors);

// A whole run on this thread. `play`, called only when there is no script,
// lets the player play. The exit status: 0, or 2 when anything failed.
int RunHost(eng::script::GameHost& host, const AppOptions& options, const HostRun::Open& open,
            const std::function<void(eng::script::TraceWriter& trace)>& play);
