#pragma once
// Reading the asset pack's files safely: whatever is at a path (nothing, a
// folder, an unreadable file, text nested deeper than any asset, bad JSON),
// the caller gets one sentence naming the file, never an exception.
#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// Deeper than any scene, template or clip needs (a real scene nests about 20
// levels); a deeper file is refused before anything walks it recursively.
inline constexpr int MAX_JSON_DEPTH = 128;

// Far above any scene, clip or table of the pack (the largest is about 30 KB).
inline constexpr std::size_t MAX_TEXT_ASSET_BYTES = 4 * 1024 * 1024;

// The whole file; false with "<what> file PATH is missing | is a folder |
// is not a regular file | is larger than N bytes | cannot be opened: reason |
// cannot be read: reason" in `error`.
bool ReadAssetText(const std::filesystem::path& file, const std::string& what, std::string& out, std::string& error);

// The file's JSON, also refused (with a sentence) when it is not valid JSON
// or nests deeper than MAX_JSON_DEPTH.
bool ReadAssetJson(const std::filesystem::path& file, const std::string& what, nlohmann::json& out, std::string& error);

// Pictures: a file of at most MAX_PICTURE_BYTES, a PNG (whose header must
// give at most MAX_PICTURE_SIDE pixels a side: 64 MB decoded, which a phone
// holds) or an SVG (rasterised at the size it is drawn, within the same side).
inline constexpr std::size_t MAX_PICTURE_BYTES = 16 * 1024 * 1024;
inline constexpr int MAX_PICTURE_SIDE = 4096;

// The picture's bytes, checked before anything decodes them; false with
// "picture file PATH is ... | is not a PNG | is W x H pixels, more than ..."
// in `error`.
bool ReadPictureFile(const std::filesystem::path& file, std::string& bytes, std::string& error);

// A path an asset names (a picture, an atlas) that stays inside its folder:
// relative, without "..".
bool StaysInsideFolder(const std::string& relative);

} // namespace eng
