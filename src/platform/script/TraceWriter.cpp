#include "platform/script/TraceWriter.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Trace.h"

namespace eng::script {

TraceWriter::TraceWriter(const std::string& path) : mPath(path) {
    if (!path.empty()) mOut.open(path, std::ios::trunc);
    Trace::SetSink([this](const std::string& type, const nlohmann::json& fields) { Write(type, fields); });
    mLogSink = Log::AddSink([this](LogLevel level, const std::string& text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
}

TraceWriter::~TraceWriter() {
    Log::RemoveSink(mLogSink);
    Trace::SetSink(nullptr);
}

void TraceWriter::Write(const std::string& type, const nlohmann::json& fields) {
    if (!mOut) return;
    nlohmann::json line;
    // Milliseconds are enough and keep the numbers readable.
    line["t"] = std::round(mTime * 1000.0) / 1000.0;
    line["type"] = type;
    for (auto& [key, value] : fields.items()) line[key] = value;
    // Names from a script may hold any bytes; the trace stays valid JSON.
    mOut << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    mOut.flush();
}

} // namespace eng::script
