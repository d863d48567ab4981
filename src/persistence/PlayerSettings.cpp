/*
 * Maps two objects of the shared settings file to plain structs and back. Read goes through a
 * SectionReader for each object, which overwrites a default only with a usable value and notes why
 * others were refused. The two write methods build their object and hand it to WriteSection, which
 * reads the whole file, swaps that one object and writes everything back. Problems found by Read
 * are returned to the caller and not logged here.
 */
#include "persistence/PlayerSettings.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "persistence/SaveCipherSettings.h"
#include "persistence/SettingsFile.h"
#include "platform/Log.h"

namespace {

using Json = SettingsFile::Json;
const std::string& FILE_NAME = SaveCipherSettings::SETTINGS__FILE_NAME;

// Reads the keys of one object of the file; an unusable value keeps its default.
class SectionReader {
public:
    // Keeps a pointer into root and a reference to problems, so both must outlive the reader.
    SectionReader(const Json& root, const char* section, std::vector<std::string>& problems)
        : mSection(section), mProblems(problems) {
        auto found = root.find(section);
        // A missing section is normal and is not reported; its settings keep their defaults.
        if (found == root.end()) return;
        // A section of the wrong type gives one problem. mObject then stays null, so its keys add
        // no further ones.
        if (found->is_object()) mObject = &*found;
        else Problem("\"" + mSection + "\" is not an object");
    }

    void Bool(const char* key, bool& value) {
        if (const Json* v = Find(key)) {
            if (v->is_boolean()) value = v->get<bool>();
            else Problem(Name(key) + " is not true or false");
        }
    }
    void Fraction(const char* key, float& value) {
        if (const Json* v = Find(key)) {
            // -1 stands for anything that is not a number, so the range test below refuses it too.
            double number = v->is_number() ? v->get<double>() : -1.0;
            if (std::isfinite(number) && number >= 0.0 && number <= 1.0) value = float(number);
            else Problem(Name(key) + " is not a number from 0 to 1");
        }
    }
    void Side(const char* key, int& value) {
        if (const Json* v = Find(key)) {
            // 0 lies below the smallest side of 16, so a value that is no integer fails the same
            // test; 1280.0 is refused as well. The comparison is made in long long, before the
            // narrowing to int, so a huge number cannot wrap into the range.
            long long side = v->is_number_integer() ? v->get<long long>() : 0;
            if (side >= PlayerSettings::WINDOW__MIN_SIDE && side <= PlayerSettings::WINDOW__MAX_SIDE) value = int(side);
            else
                Problem(Name(key) + " is not a whole number from " + std::to_string(PlayerSettings::WINDOW__MIN_SIDE) +
                        " to " + std::to_string(PlayerSettings::WINDOW__MAX_SIDE));
        }
    }
    void Text(const char* key, std::string& value) {
        if (const Json* v = Find(key)) {
            if (v->is_string() && !v->get<std::string>().empty()) value = v->get<std::string>();
            else Problem(Name(key) + " is not a name");
        }
    }

private:
    // Null means that the key or its whole section is absent, which callers pass over in silence.
    const Json* Find(const char* key) const {
        if (!mObject) return nullptr;
        auto found = mObject->find(key);
        return found == mObject->end() ? nullptr : &*found;
    }
    std::string Name(const char* key) const { return "\"" + mSection + "." + key + "\""; }
    // A "hints" value of 1 under "player", for example, is noted as: settings.json: "player.hints"
    // is not true or false; the default is used.
    void Problem(const std::string& what) { mProblems.push_back(FILE_NAME + ": " + what + "; the default is used"); }

    std::string mSection;
    std::vector<std::string>& mProblems;
    const Json* mObject = nullptr;
};

bool WriteSection(const std::filesystem::path& dataFolder, const char* section, const Json& value) {
    try {
        // Throws for a file that is there but unusable, which skips the write below and leaves
        // that file untouched. No file at all gives an empty value, and the write starts from an
        // empty object.
        std::optional<SettingsFile::Contents> contents = SettingsFile::Read(dataFolder);
        Json root = contents ? std::move(contents->root) : Json::object();
        root[section] = value;
        SettingsFile::Write(dataFolder, root);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Settings not written: ") + e.what());
        return false;
    }
    return true;
}

} // namespace

PlayerSettingsRead PlayerSettings::Read(const std::filesystem::path& dataFolder) {
    PlayerSettingsRead read;
    std::optional<SettingsFile::Contents> contents;
    try {
        contents = SettingsFile::Read(dataFolder);
    } catch (const std::exception& e) {
        read.fileProblems.push_back(std::string(e.what()) + "; the player's settings are the defaults");
        return read;
    }
    // No file yet is the ordinary first start: defaults and no problems.
    if (!contents) return read;
    for (const std::string& key : contents->tooDeep)
        read.fileProblems.push_back(FILE_NAME + ": \"" + key + "\" nests deeper than " +
                                    std::to_string(SettingsFile::MAX__DEPTH) + " levels and is left out");
    const Json* root = &contents->root;
    // A reference into the result, so the readers fill it in place.
    PlayerSettingsVO& s = read.settings;
    SectionReader player(*root, "player", read.playerProblems);
    player.Bool("soundsEnabled", s.soundsEnabled);
    player.Fraction("musicVolume", s.musicVolume);
    player.Bool("hints", s.hints);
    player.Text("language", s.language);
    SectionReader window(*root, "window", read.windowProblems);
    window.Side("width", s.window.width);
    window.Side("height", s.window.height);
    window.Bool("fullscreen", s.window.fullscreen);
    return read;
}

// Leaves settings.window out; that part is written by WriteWindow. A volume of 0.7f is about
// 0.69999999 as a double; times 100 and rounded it is 70, so 0.7 is stored.
bool PlayerSettings::WritePlayer(const std::filesystem::path& dataFolder, const PlayerSettingsVO& settings) {
    Json player = Json::object();
    player["soundsEnabled"] = settings.soundsEnabled;
    // Two decimals: the panel's steps, without a float's tail of digits.
    player["musicVolume"] = std::round(double(settings.musicVolume) * 100.0) / 100.0;
    player["hints"] = settings.hints;
    player["language"] = settings.language;
    return WriteSection(dataFolder, "player", player);
}

bool PlayerSettings::WriteWindow(const std::filesystem::path& dataFolder, const WindowSettingsVO& window) {
    Json value = Json::object();
    value["width"] = window.width;
    value["height"] = window.height;
    value["fullscreen"] = window.fullscreen;
    return WriteSection(dataFolder, "window", value);
}
