#include "platform/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Trace.h"

namespace eng::Localization {

namespace {
std::map<std::string, std::string> gTable;
}

namespace {
bool Read(const std::filesystem::path& path, std::map<std::string, std::string>& table, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "localisation table " + path.string() + " is missing";
        return false;
    }
    try {
        auto j = nlohmann::json::parse(in);
        for (auto& [term, text] : j.items()) table[term] = text.get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = "localisation table " + path.string() + ": " + e.what();
        return false;
    }
    return true;
}
} // namespace

bool Load(const std::string& folder, const std::string& language, std::string* error) {
    std::map<std::string, std::string> table;
    if (!Read(std::filesystem::path(folder) / (language + ".json"), table, error)) return false;
    std::vector<std::filesystem::path> parts;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() > language.size() + 6 && name.starts_with(language + ".") && name.ends_with(".json"))
            parts.push_back(entry.path());
    }
    std::sort(parts.begin(), parts.end());
    for (auto& part : parts)
        if (!Read(part, table, error)) return false;
    gTable = std::move(table);
    return true;
}

std::string Get(const std::string& term) {
    // The trace names each term a player is shown, found or not.
    if (Trace::Enabled()) Trace::Emit("term", {{"term", term}, {"found", gTable.contains(term)}});
    auto it = gTable.find(term);
    return it == gTable.end() ? term : it->second;
}

bool Has(const std::string& term) { return gTable.contains(term); }
const std::map<std::string, std::string>& Table() { return gTable; }

} // namespace eng::Localization
