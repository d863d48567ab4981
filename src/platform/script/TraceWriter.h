#pragma once
// Writes the trace as JSON lines, each with "t" (run time in seconds, frames
// ÷ 60, not scaled by the time scale) and "type". Log lines are traced too.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace eng::script {

class TraceWriter {
public:
    // An empty path writes nothing but still keeps the run's time.
    explicit TraceWriter(const std::string& path);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    bool Ok() const { return mPath.empty() || static_cast<bool>(mOut); }
    void SetTime(double t) { mTime = t; }
    double Time() const { return mTime; }
    void Write(const std::string& type, const nlohmann::json& fields);

private:
    std::string mPath;
    std::ofstream mOut;
    double mTime = 0;
    int mLogSink = 0;
};

} // namespace eng::script
