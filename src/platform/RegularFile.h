#pragma once
// The one way the game opens a file of its pack or of its data folder. A read
// takes only a regular file (never a folder, a FIFO, a device or a link that
// loops), never blocks, never reads past a limit, and never throws: what is
// wrong comes back as a problem with a sentence. The data folder's own files
// are written without following a link out of the folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

enum class FileProblem { None, Missing, Folder, NotRegular, TooLarge, Unreadable };

struct FileCheck {
    FileProblem problem = FileProblem::None;
    // "is missing", "is a folder", "is not a regular file", "is larger than N
    // bytes", "cannot be opened: reason" (a link that loops, a name too long,
    // no permission), "cannot be read: reason": what follows the file's name.
    std::string reason;
    // For a file that cannot be opened or read: the system's reason, and whether it was opened.
    std::string detail;
    bool opened = false;
    std::size_t size = 0;

    bool Ok() const { return problem == FileProblem::None; }
};

// What is at `path`, without opening it for long: a regular file of at most
// `maxSize` bytes passes.
FileCheck CheckRegularFile(const std::filesystem::path& path, std::size_t maxSize);

// The whole file into `out`, when it passes the check above.
FileCheck ReadRegularFile(const std::filesystem::path& path, std::size_t maxSize, std::string& out);

// Writes `content` to a temporary file beside `path` (mode 0600, its name
// `path`'s name + TEMP_FILE_SUFFIX + six characters), flushes it to the disk,
// renames it over `path` (a link there is replaced, never followed) and syncs
// the folder. Empty on success, else the reason; the temporary file is gone.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view content);

inline constexpr std::string_view TEMP_FILE_SUFFIX = ".tmp-";

// Appends to a regular file, made when missing, that is not a link. Empty on
// success, else the reason.
std::string AppendToFile(const std::filesystem::path& path, std::string_view content);

} // namespace eng
