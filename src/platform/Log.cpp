#include "platform/Log.h"

#include <cstdio>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

#ifdef __EMSCRIPTEN__
// In the browser stderr reaches the console as warnings only: each line goes
// to the console at its own level instead.
EM_JS(void, ConsoleLine, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level == 2) console.error(line);
    else if (level == 1) console.warn(line);
    else console.log(line);
});

void Echo(LogLevel level, const std::string& text) { ConsoleLine(int(level), text.c_str()); }
#else
void Echo(LogLevel level, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
}
#endif
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "message";
}

namespace {
// The length of the UTF-8 sequence at `i`, 0 when the bytes there are not one.
size_t Utf8Length(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 && b >= 0xC2 ? 2 : (b >> 4) == 0xE ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) >> 6) != 0x2) return 0;
    unsigned char second = byte(i + 1);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second >= 0x90))
        return 0;
    return n;
}
} // namespace

std::string EscapeNonUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t n = Utf8Length(text, i)) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        static const char HEX[] = "0123456789ABCDEF";
        unsigned char b = static_cast<unsigned char>(text[i++]);
        out += "\\x";
        out += HEX[b >> 4];
        out += HEX[b & 0xF];
    }
    return out;
}

namespace Log {
void Write(LogLevel level, const std::string& raw) {
    // A file's bad bytes reach the log in messages; every sink gets valid UTF-8.
    const std::string text = EscapeNonUtf8(raw);
    if (gEcho) Echo(level, text);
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
