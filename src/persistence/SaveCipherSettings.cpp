/*
 * Builds the cipher settings in layers: member defaults first, then the strings under "save" in
 * the settings file, then the environment. Each layer overwrites only the values it supplies, so
 * the order of the steps in Read is the order of precedence.
 */
#include "persistence/SaveCipherSettings.h"

#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "persistence/SettingsFile.h"

namespace {

void TakeString(const SettingsFile::Json& save, const char* key, std::string& value) {
    auto found = save.find(key);
    if (found == save.end()) return;
    if (!found->is_string())
        throw std::runtime_error(SaveCipherSettings::SETTINGS__FILE_NAME + ": \"save." + key +
                                 "\" is not a string");
    value = found->get<std::string>();
}

// Empty counts as unset here, whereas TakeString lets an empty string in the file replace the
// default.
void TakeEnvironment(const std::string& name, std::string& value) {
    const char* text = std::getenv(name.c_str());
    if (text && *text) value = text;
}

} // namespace

SaveCipherSettings SaveCipherSettings::Read(const std::filesystem::path& dataFolder) {
    SaveCipherSettings settings;
    // With no settings file this block is skipped; a file that cannot be used throws straight
    // through to the caller.
    if (auto contents = SettingsFile::Read(dataFolder)) {
        const SettingsFile::Json& json = contents->root;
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
