#include "persistence/SettingsFile.h"

#include <algorithm>
#include <stdexcept>

#include "persistence/SaveCipherSettings.h"
#include "persistence/SmallFile.h"
#include "platform/Log.h"

namespace SettingsFile {

namespace {

const std::string& FILE_NAME = SaveCipherSettings::SETTINGS__FILE_NAME;

// The sections the game itself reads; what is kept when the rest must go.
constexpr const char* OWN_SECTIONS[] = {"player", "window", "save"};

// Compact, and with bytes that are not UTF-8 replaced rather than refused.
std::string Text(const Json& root) { return root.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

} // namespace

std::filesystem::path In(const std::filesystem::path& dataFolder) { return dataFolder / FILE_NAME; }

std::optional<Contents> Read(const std::filesystem::path& dataFolder) {
    std::optional<std::string> text = ReadSmallFile(In(dataFolder), MAX__SIZE);
    if (!text) return std::nullopt;
    Contents contents;
    std::string key;
    // The parser keeps no values past the depth limit, so a file of a
    // thousand nested brackets costs nothing, and the rest of it is read.
    auto keepShallow = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1) key = parsed.get<std::string>();
        bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth > MAX__DEPTH) {
            if (std::find(contents.tooDeep.begin(), contents.tooDeep.end(), key) == contents.tooDeep.end())
                contents.tooDeep.push_back(key);
            return false;
        }
        return true;
    };
    try {
        contents.root = Json::parse(*text, keepShallow);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(FILE_NAME + " is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!contents.root.is_object()) throw std::runtime_error(FILE_NAME + " does not hold a JSON object");
    for (const std::string& deep : contents.tooDeep) contents.root.erase(deep);
    return contents;
}

void Write(const std::filesystem::path& dataFolder, const Json& root) {
    std::string text = Text(root);
    if (text.size() > MAX__SIZE) {
        Json own = Json::object();
        for (const char* section : OWN_SECTIONS)
            if (auto found = root.find(section); found != root.end()) own[section] = *found;
        eng::Log::Warning(FILE_NAME + " would be larger than " + std::to_string(MAX__SIZE) +
                          " bytes: only the game's own settings are kept");
        text = Text(own);
        if (text.size() > MAX__SIZE) throw std::runtime_error(FILE_NAME + " would be too large");
    }
    ReplaceSmallFile(In(dataFolder), text);
}

} // namespace SettingsFile
