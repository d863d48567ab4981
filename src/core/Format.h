#pragma once
// Numbers in log lines: the shortest text that reads back as the same value,
// with "." as the decimal point whatever the user's locale.
#include <charconv>
#include <string>

inline std::string FloatToString(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
