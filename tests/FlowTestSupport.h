#pragma once
// Runs the game headless over the flow fixture scenes (tiny pages made for the
// tests) with the real overlay templates, and reads the trace back.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolders.h"

namespace flowtest {

namespace fs = std::filesystem;

struct Run {
    int status = 0;
    fs::path data;
    std::vector<nlohmann::json> trace;

    // Every record of a type that satisfies `match`.
    std::vector<nlohmann::json> All(const std::string& type,
                                    const std::function<bool(const nlohmann::json&)>& match = {}) const;
    // Time of the first log line containing `text` (at or after `from`), or -1.
    double LogTime(const std::string& text, double from = 0) const;
    int LogCount(const std::string& text) const;
    // The last save record, or null.
    nlohmann::json LastSave() const;
};

using ::TempFolder;
// The fixture assets: flow scenes plus the game's templates, clips and
// localisation, and short sounds in "General" and the pages' folders.
fs::path MakeAssets();
void WriteWav(const fs::path& file, float seconds);

// Plays `script` (text) on the fixture assets; `data` keeps the save between runs.
Run Play(const std::string& script, const fs::path& data, const std::string& scene = "MainScreenScene");

} // namespace flowtest
