/*
 * Wraps each event's parameters with their type names, hands the event to the trace, then appends
 * it as one JSON line to the output file if one is set. The user id, the output path and the
 * warning flag are shared by all calls, so a new id marks only the events logged after it.
 */
#include "platform/Analytics.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/Trace.h"

namespace eng::Analytics {

namespace {
std::string gUserId;
std::string gOutput;
// A log that cannot be written is said once, not with every event.
bool gWarned = false;

// An int32_t of 5 becomes {"type": "int", "value": 5}; a double is labelled "float", and text
// takes the last branch.
nlohmann::ordered_json Typed(const Value& v) {
    return std::visit(
        [](auto&& x) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(x)>;
            const char* type = std::is_same_v<T, int32_t>   ? "int"
                               : std::is_same_v<T, int64_t> ? "long"
                               : std::is_same_v<T, double> ? "float"
                               : std::is_same_v<T, bool> ? "bool" : "string";
            return {{"type", type}, {"value", x}};
        },
        v);
}
// Parameters may carry a file's bytes; a line is always valid JSON.
std::string Dump(const nlohmann::ordered_json& j) {
    // Indent -1 keeps the text on one line, and `replace` puts U+FFFD for invalid UTF-8, where the
    // default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
} // namespace

void SetUserId(const std::string& id) { gUserId = id; }
const std::string& UserId() { return gUserId; }
void SetOutputFile(const std::string& path) {
    gOutput = path;
    gWarned = false;
}

void LogEvent(const std::string& name, const Parameters& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated key keeps its first place but takes the last value.
    for (auto& [key, value] : parameters) params[key] = Typed(value);
    // Runs before the output check, so events are traced even with writing off.
    Trace::Emit("analytics", {{"name", name}, {"user", gUserId}, {"params", nlohmann::json::parse(Dump(params))}});
    if (gOutput.empty()) return;
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    nlohmann::ordered_json line = {{"time_ms", ms}, {"user", gUserId}, {"name", name}, {"params", params}};
    // Never through a link: the log is the data folder's own file.
    std::string error = AppendToFile(gOutput, Dump(line) + "\n");
    if (error.empty() || gWarned) return;
    gWarned = true;
    Log::Warning("Analytics event " + name + " could not be written to " + gOutput + ": " + error +
                 "; later events that cannot be written are not reported");
}

} // namespace eng::Analytics
