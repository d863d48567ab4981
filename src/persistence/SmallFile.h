#pragma once
// Reading and replacing the game's small files (the save file, the settings)
// safely: a read never blocks on something that is not a regular file and
// never takes more than a bound; a replacement is atomic and durable.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegularFile.h"

// A file that is there but could not be opened or read (permission denied,
// an I/O error): unlike bad content, it may hold what the player saved.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file; std::nullopt when it does not exist. Throws FileReadError
// when it exists but cannot be opened or read, std::runtime_error (with the
// reason) when it is not a regular file or is larger than maxSize bytes.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxSize);

// Writes `content` to a temporary file beside `path` (made with mode 0600;
// its name begins with `path`'s name + TEMP__SUFFIX), flushes it to the
// disk, renames it over `path` and syncs the folder, so that `path` holds
// either the old or the new content whatever happens. Throws
// std::runtime_error with the reason when a step fails; the temporary file
// is gone by then.
void ReplaceSmallFile(const std::filesystem::path& path, std::string_view content);

inline constexpr std::string_view TEMP__SUFFIX = eng::TEMP_FILE_SUFFIX;

// Removes the temporary files that interrupted replacements of `path` left;
// gives their names.
std::vector<std::string> RemoveLeftoverTempFiles(const std::filesystem::path& path);
