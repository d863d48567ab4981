/*
 * Holds one language's texts for the whole program in file-level state that Load fills and the
 * other functions read. Load gathers the language's main file and its part files into one table,
 * then swaps it in together with the folder and language names. Languages looks only at the files
 * of a folder and leaves the loaded table alone. Until a Load succeeds, Get returns the term it
 * was given.
 */
#include "platform/Localization.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AssetFile.h"
#include "platform/Trace.h"

namespace eng::Localization {

namespace {
std::map<std::string, std::string> gTable;
std::string gFolder;
std::string gLanguage;
}

namespace {
// Adds to the table it is given, so a term that comes up again replaces the earlier text. A
// failure may leave the table half filled, which is why Load hands it a local one.
bool Read(const std::filesystem::path& path, std::map<std::string, std::string>& table, std::string* error) {
    nlohmann::json j;
    std::string why;
    if (!ReadAssetJson(path, "localisation table", j, why)) {
        if (error) *error = why;
        return false;
    }
    if (!j.is_object()) {
        if (error) *error = "localisation table " + path.string() + " must hold a JSON object of term and text";
        return false;
    }
    try {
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
        // At least one letter must stand between the two dots: for "English", 7 letters, the name
        // must be longer than 13, so "English.a.json" with 14 passes.
        if (name.size() > language.size() + 6 && name.starts_with(language + ".") && name.ends_with(".json"))
            parts.push_back(entry.path());
    }
    // Directory order is unspecified; sorting fixes which part wins when two hold the same term.
    std::sort(parts.begin(), parts.end());
    for (auto& part : parts)
        if (!Read(part, table, error)) return false;
    // Reached only when each file has been read, so a failed load keeps the previous language
    // whole.
    gTable = std::move(table);
    gFolder = folder;
    gLanguage = language;
    return true;
}

std::vector<std::string> Languages(const std::string& folder) {
    std::vector<std::string> languages;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& path = entry.path();
        std::string stem = path.stem().string();
        if (path.extension() == ".json" && !stem.empty() && stem.find('.') == std::string::npos)
            languages.push_back(stem);
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

const std::string& Language() { return gLanguage; }
const std::string& Folder() { return gFolder; }

std::string Get(const std::string& term) {
    // The trace names each term a player is shown, found or not.
    if (Trace::Enabled()) Trace::Emit("term", {{"term", term}, {"found", gTable.contains(term)}});
    auto it = gTable.find(term);
    return it == gTable.end() ? term : it->second;
}

bool Has(const std::string& term) { return gTable.contains(term); }
const std::map<std::string, std::string>& Table() { return gTable; }

} // namespace eng::Localization
