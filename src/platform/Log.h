#pragma once
// The debug log: three levels, plain sentences. Sinks receive every line;
// tests capture lines with a LogCapture.
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Message, Warning, Error };
const char* LogLevelName(LogLevel level);

// The text with every byte that is not part of valid UTF-8 written as \xNN.
std::string EscapeNonUtf8(const std::string& text);

namespace Log {
void Message(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);
void Write(LogLevel level, const std::string& text);

using Sink = std::function<void(LogLevel, const std::string&)>;
int AddSink(Sink sink);
void RemoveSink(int id);
// Mirror lines to stderr (on by default; tests and headless runs turn it off).
void SetEcho(bool echo);
} // namespace Log

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return mLines; }
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear() { mLines.clear(); }

private:
    std::vector<LogLine> mLines;
    int mSinkId;
};

} // namespace eng
