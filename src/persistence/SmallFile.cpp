/*
 * Turns the results of the eng file calls into what callers of the save and settings files handle:
 * a value, an empty optional or an exception. Reading and replacing each rest on one platform
 * call, while the cleanup scans the folder itself and skips what it cannot remove.
 */
#include "persistence/SmallFile.h"

#include <stdexcept>

#include "platform/RegularFile.h"

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxSize) {
    std::string text;
    eng::FileCheck check = eng::ReadRegularFile(path, maxSize, text);
    std::string name = path.filename().string();
    switch (check.problem) {
    case eng::FileProblem::None: return text;
    case eng::FileProblem::Missing: return std::nullopt;
    // It may hold what the player saved: the caller must not write over it.
    case eng::FileProblem::Unreadable:
        // `opened` tells which step failed, so the message separates a refused open from a failed
        // read.
        throw FileReadError((check.opened ? "Cannot read " : "Cannot open ") + name + ": " + check.detail);
    case eng::FileProblem::Folder:
    case eng::FileProblem::NotRegular: throw std::runtime_error(name + " is not a regular file");
    case eng::FileProblem::TooLarge: throw std::runtime_error(name + " is too large (" + check.reason + ")");
    }
    return std::nullopt;
}

void ReplaceSmallFile(const std::filesystem::path& path, std::string_view content) {
    if (std::string error = eng::ReplaceFile(path, content); !error.empty()) throw std::runtime_error(error);
}

std::vector<std::string> RemoveLeftoverTempFiles(const std::filesystem::path& path) {
    std::vector<std::string> removed;
    std::string prefix = path.filename().string() + std::string(TEMP__SUFFIX);
    std::error_code ec;
    // A bare file name has an empty parent, so the current folder is scanned instead.
    std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // Kept apart from `ec`, which the loop tests: one failed removal must not end the scan.
        std::error_code removeEc;
        if (!it->is_directory(removeEc) && std::filesystem::remove(it->path(), removeEc)) removed.push_back(name);
    }
    return removed;
}
