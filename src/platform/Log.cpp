#include "platform/Log.h"

#include <cstdio>
#include <utility>

namespace eng {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
bool gEcho = true;
int gNextSinkId = 1;
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "message";
}

namespace Log {
void Write(LogLevel level, const std::string& text) {
    if (gEcho) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    // A sink may add or remove sinks; iterate over a copy.
    auto sinks = Sinks();
    for (auto& entry : sinks) entry.sink(level, text);
}
void Message(const std::string& text) { Write(LogLevel::Message, text); }
void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Error(const std::string& text) { Write(LogLevel::Error, text); }

int AddSink(Sink sink) {
    int id = gNextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}
void RemoveSink(int id) {
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}
void SetEcho(bool echo) { gEcho = echo; }
} // namespace Log

LogCapture::LogCapture()
    : mSinkId(Log::AddSink([this](LogLevel level, const std::string& text) {
          mLines.push_back({level, text});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(mSinkId); }

bool LogCapture::Contains(const std::string& text) const {
    for (auto& line : mLines)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    for (auto& line : mLines)
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(const std::string& text) const {
    int n = 0;
    for (auto& line : mLines)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace eng
