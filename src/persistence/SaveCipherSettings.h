#pragma once
// The save cipher's pass phrase and salt are settings, not code. They come
// from "settings.json" in the data folder,
//     { "save": { "passPhrase": "...", "salt": "..." } }
// (either key, or the whole "save" object, may be left out; other keys are
// for other parts of the game), and the environment variables
// ADRIAN_SAVE_PASSPHRASE and ADRIAN_SAVE_SALT, when set and not empty, take
// precedence over the file. Without either the defaults apply, so the files
// the game has always written stay readable. A save file can be read only
// with the pair it was written with. The values are never logged.
#include <filesystem>
#include <string>

#include "core/AppConfigurationScript.h"

struct SaveCipherSettings {
    static inline const std::string DEFAULT__SALT = "t3951187qxR2w8";
    static inline const std::string SETTINGS__FILE_NAME = "settings.json";
    static inline const std::string ENV__PASS_PHRASE = "ADRIAN_SAVE_PASSPHRASE";
    static inline const std::string ENV__SALT = "ADRIAN_SAVE_SALT";

    std::string passPhrase = AppConfigurationScript::SCREEN_SIZE_MAX;
    std::string salt = DEFAULT__SALT;

    // Throws std::runtime_error when the settings file exists but cannot be
    // used: guessing the defaults then would write saves the player's own
    // settings cannot read. The message names the problem, never a value.
    static SaveCipherSettings Read(const std::filesystem::path& dataFolder);
};
