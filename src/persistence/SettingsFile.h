#pragma once
// "settings.json" in the data folder, as every part of the game reads and
// writes it: the player's choices, the window, and the save cipher's
// settings side by side with whatever else a player or a tool put there.
// A value nested deeper than MAX__DEPTH is left out when reading (the other
// keys are read as usual, so the save keeps its cipher settings), and a write
// is compact and never larger than MAX__SIZE: when the other keys would make
// it so, only the game's own sections are written, with a warning.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace SettingsFile {

// Ordered, so that a rewrite keeps the other keys where the player put them.
using Json = nlohmann::ordered_json;

// Far above any real settings file; keeps a stray huge file from being read whole.
constexpr std::size_t MAX__SIZE = 1024 * 1024;
// The game's own sections nest two levels; a player's notes may nest a few more.
constexpr int MAX__DEPTH = 32;

struct Contents {
    Json root = Json::object();
    // The top-level keys left out for nesting too deep, for a warning.
    std::vector<std::string> tooDeep;
};

std::filesystem::path In(const std::filesystem::path& dataFolder);

// The file as an object; std::nullopt when it does not exist. Throws
// FileReadError when it cannot be opened or read, std::runtime_error when it
// is not a regular file, too large, not JSON or not an object; a reason never
// quotes the text (it may hold the save cipher's secret).
std::optional<Contents> Read(const std::filesystem::path& dataFolder);

// Replaces the file with `root`, atomically and durably. Throws
// std::runtime_error with the reason when it cannot be written.
void Write(const std::filesystem::path& dataFolder, const Json& root);

} // namespace SettingsFile
