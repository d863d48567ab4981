#pragma once
// The player's choices, kept in "settings.json" in the data folder beside the
// save cipher settings:
//     { "player": { "soundsEnabled": true, "musicVolume": 1.0, "hints": true, "language": "English" },
//       "window": { "width": 1280, "height": 720, "fullscreen": false },
//       "save": { ... } }
// Writing replaces only its own object and keeps every other key as it was
// (see persistence/SettingsFile.h for the depth and size limits);
// a file that is there but cannot be read as a JSON object is never
// written over, since it may hold the save cipher's settings.
#include <filesystem>
#include <string>
#include <vector>

struct WindowSettingsVO {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

struct PlayerSettingsVO {
    bool soundsEnabled = true;
    float musicVolume = 1.0f;
    // Empty until a language has been kept: the first start picks one.
    std::string language;
    WindowSettingsVO window;
    // The glow over a page's hot spots for a player who is stuck.
    bool hints = true;
};

// What a read found: the settings, every unusable value at its default, and
// why each one was left out (for the log).
struct PlayerSettingsRead {
    PlayerSettingsVO settings;
    // The file as a whole (unreadable, not JSON, not an object).
    std::vector<std::string> fileProblems;
    std::vector<std::string> playerProblems;
    std::vector<std::string> windowProblems;
};

class PlayerSettings {
public:
    static constexpr int WINDOW__MIN_SIDE = 16;
    static constexpr int WINDOW__MAX_SIDE = 16384;

    static PlayerSettingsRead Read(const std::filesystem::path& dataFolder);
    // Replace the "player" or the "window" object atomically and durably.
    // False with a logged warning when the file cannot be used or written.
    static bool WritePlayer(const std::filesystem::path& dataFolder, const PlayerSettingsVO& settings);
    static bool WriteWindow(const std::filesystem::path& dataFolder, const WindowSettingsVO& window);
};
