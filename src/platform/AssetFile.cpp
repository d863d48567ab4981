#include "platform/AssetFile.h"

#include <algorithm>

#include "platform/RegularFile.h"

namespace eng {

namespace {
// Brackets outside strings, counted without parsing.
int NestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

bool ReadAssetText(const std::filesystem::path& file, const std::string& what, std::string& out, std::string& error) {
    FileCheck check = ReadRegularFile(file, MAX_TEXT_ASSET_BYTES, out);
    if (!check.Ok()) error = what + " file " + file.string() + " " + check.reason;
    return check.Ok();
}

bool ReadAssetJson(const std::filesystem::path& file, const std::string& what, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadAssetText(file, what, text, error)) return false;
    if (NestingDepth(text) > MAX_JSON_DEPTH) {
        error = what + " file " + file.string() + " nests deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Parse errors, and numbers too large for a double (out_of_range).
        error = what + " file " + file.string() + " is not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool StaysInsideFolder(const std::string& relative) {
    std::filesystem::path path(relative);
    if (path.is_absolute() || path.has_root_name()) return false;
    for (auto& part : path)
        if (part == "..") return false;
    return true;
}

} // namespace eng
