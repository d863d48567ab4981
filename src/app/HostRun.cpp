#include "app/HostRun.h"

#include <iostream>

int RunHost(eng::script::GameHost& host, const AppOptions& options,
            const std::function<bool(std::string& error)>& open,
            const std::function<void(eng::script::TraceWriter& trace)>& play) {
    bool scripted = !options.script.empty();
    std::string error;
    eng::script::Script script;
    if (scripted && !eng::script::LoadScript(options.script, script, error)) {
        std::cerr << "adrian: " << error << "\n";
        return 2;
    }
    eng::script::TraceWriter trace(options.trace);
    if (!trace.Ok()) {
        std::cerr << "adrian: cannot write the trace " << options.trace << "\n";
        return 2;
    }
    if (!open(error) || !host.Start(error)) {
        std::cerr << "adrian: " << error << "\n";
        return 2;
    }
    int status = 0;
    if (scripted) {
        eng::script::ScriptRunner runner(host, trace);
        status = runner.Run(script);
        if (status != 0) std::cerr << "adrian: " << runner.Error() << "\n";
    } else {
        play(trace);
    }
    host.Stop();
    if (status != 0) return status;
    // A scripted run is a check: asset errors fail it.
    if (scripted && !host.AssetErrors().empty()) {
        for (auto& e : host.AssetErrors()) std::cerr << "adrian: " << e << "\n";
        return 2;
    }
    return 0;
}
