#pragma once
// The analytics service: named events with typed parameters and a user id.
// Each event becomes one JSON line in <data folder>/analytics.jsonl, its
// parameters in the order given.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng::Analytics {

// 32-bit and 64-bit whole numbers are told apart ("int" and "long").
using Value = std::variant<int32_t, int64_t, double, std::string, bool>;
using Parameters = std::vector<std::pair<std::string, Value>>;

void SetUserId(const std::string& id);
const std::string& UserId();
void LogEvent(const std::string& name, const Parameters& parameters);
// Where events are written; empty switches writing off (tests).
void SetOutputFile(const std::string& path);

} // namespace eng::Analytics
