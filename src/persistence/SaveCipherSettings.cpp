#include "persistence/SaveCipherSettings.h"

#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "persistence/SmallFile.h"

namespace {

// Far above any real settings file; keeps a stray huge file from being read whole.
constexpr std::size_t MAX__SETTINGS_SIZE = 1024 * 1024;

void TakeString(const nlohmann::json& save, const char* key, std::string& value) {
    auto found = save.find(key);
    if (found == save.end()) return;
    if (!found->is_string())
        throw std::runtime_error(SaveCipherSettings::SETTINGS__FILE_NAME + ": \"save." + key +
                                 "\" is not a string");
    value = found->get<std::string>();
}

void TakeEnvironment(const std::string& name, std::string& value) {
    const char* text = std::getenv(name.c_str());
    if (text && *text) value = text;
}

} // namespace

SaveCipherSettings SaveCipherSettings::Read(const std::filesystem::path& dataFolder) {
    SaveCipherSettings settings;
    if (auto text = ReadSmallFile(dataFolder / SETTINGS__FILE_NAME, MAX__SETTINGS_SIZE)) {
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& e) {
            // The parser's own message quotes the text, which may hold a secret.
            throw std::runtime_error(SETTINGS__FILE_NAME + " is not valid JSON (at byte " +
                                     std::to_string(e.byte) + ")");
        }
        if (!json.is_object())
            throw std::runtime_error(SETTINGS__FILE_NAME + " does not hold a JSON object");
        if (auto save = json.find("save"); save != json.end()) {
            if (!save->is_object())
                throw std::runtime_error(SETTINGS__FILE_NAME + ": \"save\" is not an object");
            TakeString(*save, "passPhrase", settings.passPhrase);
            TakeString(*save, "salt", settings.salt);
        }
    }
    TakeEnvironment(ENV__PASS_PHRASE, settings.passPhrase);
    TakeEnvironment(ENV__SALT, settings.salt);
    return settings;
}
