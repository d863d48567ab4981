/*
 * Turns a script text, one command per line, into a list of checked ScriptCommand records.
 * LoadScript reads the file and hands its text to ParseScript, which looks the first word up in a
 * table, checks the argument count and then fills the fields that kind of command uses. Numbers
 * are checked here, and parsing stops at the first bad line with a message naming file and line.
 */
#include "platform/script/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace eng::script {

namespace {
// The whole word has to be a number: "1.5" passes, "1.5s" does not. `out` may be written even when
// the result is false, so use it only on true.
bool ToFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // "inf" and "nan" parse too; a script never means them.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Accepts whole numbers from 0 to 1000000, a range in which a float holds each integer exactly.
// "3" passes; "3.5" and "-1" fail.
bool HotspotNumber(const std::string& s, float& out) {
    return ToFloat(s, out) && out >= 0 && out <= 1e6f && out == std::floor(out);
}

// Splits at any run of whitespace, which also drops the carriage return of Windows line ends.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}
} // namespace

// On failure `out` keeps the commands read before the bad line, so callers must not run it after a
// false result. On success `error` is left as it was.
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    // Each entry pairs the kind with its exact argument count. The count for wait-log is not
    // consulted, since that command is handled before the check.
    static const std::map<std::string, std::pair<ScriptCommand::Kind, int>> COMMANDS{
        {"wait", {ScriptCommand::Wait, 1}},       {"tap", {ScriptCommand::Tap, 1}},
        {"tap-at", {ScriptCommand::TapAt, 2}},    {"drag", {ScriptCommand::Drag, 4}},
        {"shake", {ScriptCommand::Shake, 1}},     {"back", {ScriptCommand::Back, 0}},
        {"pause", {ScriptCommand::Pause, 0}},     {"resume", {ScriptCommand::Resume, 0}},
        {"wait-log", {ScriptCommand::WaitLog, 2}}, {"restart", {ScriptCommand::Restart, 0}},
        {"quit", {ScriptCommand::Quit, 0}},       {"screenshot", {ScriptCommand::Screenshot, 1}},
        {"tap-hotspot", {ScriptCommand::TapHotspot, 1}}, {"drag-hotspot", {ScriptCommand::DragHotspot, 4}},
        {"drag-at", {ScriptCommand::DragAt, 5}},
        {"debug-overlay", {ScriptCommand::DebugOverlay, 0}},
    };
    out.file = file;
    out.commands.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // A '#' cuts the line wherever it stands, even inside a wait-log pattern, so patterns
        // cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = Words(line);
        if (words.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = file + " line " + std::to_string(number) + ": " + what;
            return false;
        };
        auto it = COMMANDS.find(words[0]);
        if (it == COMMANDS.end()) return fail("unknown command '" + words[0] + "'");
        ScriptCommand c{};
        c.kind = it->second.first;
        c.line = number;
        int args = it->second.second;
        // wait-log takes the rest of the line but the last word as its pattern.
        if (c.kind == ScriptCommand::WaitLog) {
            if (words.size() < 3) return fail("wait-log needs a pattern and seconds");
            if (!ToFloat(words.back(), c.seconds) || c.seconds < 0) return fail("bad seconds '" + words.back() + "'");
            std::string pattern;
            // "wait-log scene loaded 5" gives the pattern "scene loaded" and 5 seconds. Words are
            // joined by single spaces, so longer gaps in the script are not kept.
            for (size_t i = 1; i + 1 < words.size(); ++i) pattern += (i > 1 ? " " : "") + words[i];
            try {
                // Compiled just to test it, so a bad pattern is reported with its line number; the
                // command stores the text.
                std::regex check(pattern);
            } catch (const std::regex_error&) {
                return fail("bad pattern '" + pattern + "'");
            }
            c.name = pattern;
            out.commands.push_back(c);
            continue;
        }
        if (int(words.size()) - 1 != args)
            return fail("'" + words[0] + "' takes " + std::to_string(args) + " argument" + (args == 1 ? "" : "s"));
        auto number_at = [&](size_t i, float& v) { return ToFloat(words[i], v); };
        switch (c.kind) {
        case ScriptCommand::Wait:
            if (!number_at(1, c.seconds) || c.seconds < 0) return fail("bad seconds '" + words[1] + "'");
            break;
        case ScriptCommand::Tap:
        case ScriptCommand::Screenshot: c.name = words[1]; break;
        case ScriptCommand::TapAt:
            if (!number_at(1, c.x) || !number_at(2, c.y)) return fail("bad position");
            break;
        case ScriptCommand::Drag:
        case ScriptCommand::DragHotspot:
            c.name = words[1];
            if (c.kind == ScriptCommand::DragHotspot && !HotspotNumber(words[1], c.value))
                return fail("bad hot spot number '" + words[1] + "'");
            // Distances may be negative, to drag left or down; only the time must not be.
            if (!number_at(2, c.x) || !number_at(3, c.y) || !number_at(4, c.seconds) || c.seconds < 0)
                return fail("bad drag distance or time");
            break;
        // The start goes to fromX and fromY, which leaves x and y for the distance, as in the
        // other drags.
        case ScriptCommand::DragAt:
            if (!number_at(1, c.fromX) || !number_at(2, c.fromY)) return fail("bad position");
            if (!number_at(3, c.x) || !number_at(4, c.y) || !number_at(5, c.seconds) || c.seconds < 0)
                return fail("bad drag distance or time");
            break;
        case ScriptCommand::Shake:
            if (!number_at(1, c.value) || c.value < 0) return fail("bad shake strength '" + words[1] + "'");
            break;
        case ScriptCommand::TapHotspot:
            if (!HotspotNumber(words[1], c.value)) return fail("bad hot spot number '" + words[1] + "'");
            break;
        // The remaining kinds take no arguments, so kind and line are all they need.
        default: break;
        }
        out.commands.push_back(c);
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    std::ifstream in(path);
    // When the file cannot be opened `out` is left untouched, unlike after a parse error. An empty
    // file is no error and gives a script without commands.
    if (!in) {
        error = "script " + path + " cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path, out, error);
}

} // namespace eng::script
