#include "platform/Localization.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace eng::Localization {

namespace {
std::map<std::string, std::string> gTable;
}

bool Load(const std::string& folder, const std::string& language, std::string* error) {
    std::string path = folder + "/" + language + ".json";
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "localisation table " + path + " is missing";
        return false;
    }
    try {
        auto j = nlohmann::json::parse(in);
        std::map<std::string, std::string> table;
        for (auto& [term, text] : j.items()) table[term] = text.get<std::string>();
        gTable = std::move(table);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = "localisation table " + path + ": " + e.what();
        return false;
    }
    return true;
}

std::string Get(const std::string& term) {
    auto it = gTable.find(term);
    return it == gTable.end() ? term : it->second;
}

bool Has(const std::string& term) { return gTable.contains(term); }
const std::map<std::string, std::string>& Table() { return gTable; }

} // namespace eng::Localization
