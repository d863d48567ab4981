#pragma once
// The trace: a record of what the game does, for headless runs and tests.
// Cheap when nobody listens.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng::Trace {

using Sink = std::function<void(const std::string& type, const nlohmann::json& fields)>;

void SetSink(Sink sink);
bool Enabled();
void Emit(const std::string& type, nlohmann::json fields);

} // namespace eng::Trace
