/*
 * Reads text, JSON and pictures under size limits and reports each refusal as a sentence in
 * `error`. JSON goes through the text reader, then the depth check, then the parser; a picture has
 * its size checked first and, unless it is an SVG, its PNG header.
 */
#include "platform/AssetFile.h"

#include <algorithm>
#include <cstdint>

#include "platform/RegularFile.h"

namespace eng {

namespace {
// Brackets outside strings, counted without parsing.
int NestingDepth(const std::string& text) {
    // {"a":["]"]} gives 2, as the quoted bracket is not counted. Unbalanced text can take `depth`
    // below zero; the parser refuses it later.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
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
    // Must come before the parse, to refuse the text before any tree is built. Depth 128 passes,
    // 129 does not.
    if (NestingDepth(text) > MAX_JSON_DEPTH) {
        error = what + " file " + file.string() + " nests deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return false;
    }
    try {
        // Assigned only after a successful parse: on failure `out` keeps its old value.
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Parse errors, and numbers too large for a double (out_of_range).
        error = what + " file " + file.string() + " is not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool ReadPictureFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
    std::string name = "picture file " + file.string();
    if (FileCheck check = ReadRegularFile(file, MAX_PICTURE_BYTES, bytes); !check.Ok()) {
        error = name + " " + check.reason;
        return false;
    }
    if (file.extension() == ".svg") return true;
    static constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // char may be signed; without the cast a byte from 0x80 up would turn negative and spoil the
    // shifts below.
    auto byte = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // The signature, then the IHDR chunk: its width and height, big-endian, at bytes 16 and 20.
    if (bytes.size() < 24 || !std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, bytes.begin(),
                                         [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }) ||
        bytes.compare(12, 4, "IHDR") != 0) {
        error = name + " is not a PNG";
        return false;
    }
    // Bytes 00 00 10 00 give 4096, which still passes. The 24-byte minimum above covers the last
    // read, at byte 23.
    auto side = [&byte](size_t at) {
        return (uint32_t(byte(at)) << 24) | (uint32_t(byte(at + 1)) << 16) | (uint32_t(byte(at + 2)) << 8) | byte(at + 3);
    };
    uint32_t width = side(16), height = side(20);
    if (width > uint32_t(MAX_PICTURE_SIDE) || height > uint32_t(MAX_PICTURE_SIDE)) {
        error = name + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                std::to_string(MAX_PICTURE_SIDE) + " a side";
        return false;
    }
    return true;
}

bool StaysInsideFolder(const std::string& relative) {
    std::filesystem::path path(relative);
    // On Windows "C:x" has a root name without being absolute, hence both tests.
    if (path.is_absolute() || path.has_root_name()) return false;
    // Compares whole components: "a..b" passes, while "a/../b" is refused although it would end up
    // inside.
    for (auto& part : path)
        if (part == "..") return false;
    return true;
}

} // namespace eng
