/*
 * Hands trace events to one replaceable process-wide sink, and drops them when none is set.
 */
#include "platform/Trace.h"

namespace eng::Trace {

namespace {
Sink gSink;
}

void SetSink(Sink sink) { gSink = std::move(sink); }
bool Enabled() { return static_cast<bool>(gSink); }
void Emit(const std::string& type, nlohmann::json fields) {
    if (gSink) gSink(type, fields);
}

} // namespace eng::Trace
