#pragma once
// What the headless and the windowed host do alike with a run: read the
// script, open the trace, start the game, play it, report what went wrong.
#include <functional>
#include <string>

#include "app/Options.h"
#include "platform/script/ScriptRunner.h"

// `open` readies the host once the script and the trace are; `play`, called
// only when there is no script, lets the player play. The exit status: 0, or
// 2 when anything failed, each failure told on stderr.
int RunHost(eng::script::GameHost& host, const AppOptions& options,
            const std::function<bool(std::string& error)>& open,
            const std::function<void(eng::script::TraceWriter& trace)>& play);
