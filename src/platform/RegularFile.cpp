/*
 * Checks, reads, replaces and appends to regular files through POSIX calls, turning failures into
 * a FileCheck or a sentence. Both reading functions go through Open, which opens first and then
 * examines the descriptor, so the check and the read concern the same file even if the path
 * changes in between. Both writing functions send their bytes through WriteAll and keep the first
 * error they meet. FileHandle owns the descriptors throughout.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Closes a descriptor on every way out.
class FileHandle {
public:
    explicit FileHandle(int fd) : mFd(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return mFd; }
    void Reset(int fd) {
        Close();
        mFd = fd;
    }
    // The close result matters for written files: some file systems report
    // write errors only here.
    int Close() {
        int result = 0;
        if (mFd >= 0) result = ::close(mFd);
        // Forgotten even when closing failed, so a second Close, such as the destructor's, does
        // nothing. Closing the number twice could hit a file opened since.
        mFd = -1;
        return result;
    }

private:
    int mFd;
};

FileCheck Problem(FileProblem problem, std::string reason, bool opened = true) {
    FileCheck check;
    check.problem = problem;
    check.reason = std::move(reason);
    check.opened = opened;
    return check;
}

// Opened, but the reading failed.
FileCheck ReadProblem(int error) {
    FileCheck check = Problem(FileProblem::Unreadable, "cannot be read: " + Reason(error));
    check.detail = Reason(error);
    return check;
}

FileCheck OpenProblem(int error) {
    // ENOTDIR means that a part of the path taken for a folder is something else, so nothing can
    // exist below it.
    if (error == ENOENT || error == ENOTDIR) return Problem(FileProblem::Missing, "is missing", false);
    // A link that loops, a name too long, no permission: there, but not to be read.
    FileCheck check = Problem(FileProblem::Unreadable, "cannot be opened: " + Reason(error), false);
    check.detail = Reason(error);
    return check;
}

// Opens for reading without blocking, so that a FIFO in the file's place
// cannot hang the game, and checks what was opened.
FileCheck Open(const std::filesystem::path& path, std::size_t maxSize, FileHandle& file) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenProblem(errno);
    file.Reset(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ReadProblem(errno);
    if (S_ISDIR(info.st_mode)) return Problem(FileProblem::Folder, "is a folder");
    if (!S_ISREG(info.st_mode)) return Problem(FileProblem::NotRegular, "is not a regular file");
    // The limit itself passes: with a maxSize of 100, a file of 100 bytes is accepted and one of
    // 101 refused.
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize)
        return Problem(FileProblem::TooLarge, "is larger than " + std::to_string(maxSize) + " bytes");
    FileCheck check = Problem(FileProblem::None, {});
    check.size = static_cast<std::size_t>(info.st_size);
    return check;
}

void SyncFolder(const std::filesystem::path& folder, std::string& error) {
    // Flushing a file stores its content, not its name; the rename lives in the folder, which
    // needs a sync of its own to outlast a power cut.
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        error = "Cannot open the folder to sync it: " + Reason(errno);
        return;
    }
    // Some file systems cannot sync a folder at all; the rename stands there as it is.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) error = "Cannot sync the folder: " + Reason(errno);
}

// A write may take fewer bytes than offered: if 4 of 10 are taken, the next pass offers the
// remaining 6. An interrupted call wrote nothing and is repeated.
std::string WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return "Cannot write the file: " + Reason(errno);
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

} // namespace

FileCheck CheckRegularFile(const std::filesystem::path& path, std::size_t maxSize) {
    FileHandle file(-1);
    return Open(path, maxSize, file);
}

FileCheck ReadRegularFile(const std::filesystem::path& path, std::size_t maxSize, std::string& out) {
    FileHandle file(-1);
    FileCheck check = Open(path, maxSize, file);
    if (!check.Ok()) return check;
    // Gathered in a local string, so `out` stays as it was unless the whole file has been read.
    std::string text;
    text.reserve(check.size);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadProblem(errno);
        }
        if (got == 0) break;
        text.append(buffer.data(), static_cast<size_t>(got));
        // The file may grow while it is read.
        if (text.size() > maxSize)
            return Problem(FileProblem::TooLarge, "is larger than " + std::to_string(maxSize) + " bytes");
    }
    out = std::move(text);
    // Replaces the size seen at opening with the number of bytes really read.
    check.size = out.size();
    return check;
}

std::string ReplaceFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent path, and an empty path cannot be opened for the sync.
    if (folder.empty()) folder = ".";
    std::string pattern = path.string() + std::string(TEMP_FILE_SUFFIX) + "XXXXXX";
    // Fills in the six X's within `pattern`, which from here on holds the real name for the rename
    // and the unlink. The file lies beside its target because a rename cannot cross file systems.
    FileHandle temp(::mkostemp(pattern.data(), O_CLOEXEC));
    if (temp.Get() < 0) return "Cannot create a file in " + folder.string() + ": " + Reason(errno);
    std::string error = WriteAll(temp.Get(), content);
    // Must come before the rename; otherwise a crash could leave the final name on content that
    // never reached the disk.
    if (error.empty() && ::fsync(temp.Get()) != 0) error = "Cannot flush the file to the disk: " + Reason(errno);
    if (temp.Close() != 0 && error.empty()) error = "Cannot close the file: " + Reason(errno);
    if (error.empty() && ::rename(pattern.c_str(), path.c_str()) != 0)
        error = "Cannot replace " + path.filename().string() + ": " + Reason(errno);
    if (!error.empty()) {
        ::unlink(pattern.c_str());
        return error;
    }
    // The new content is already in place here, so an error from this step does not mean that the
    // old file still stands.
    SyncFolder(folder, error);
    return error;
}

std::string AppendToFile(const std::filesystem::path& path, std::string_view content) {
    // O_NOFOLLOW makes a link as the last part of the path fail with ELOOP, and O_NONBLOCK keeps a
    // FIFO without a reader from blocking the open. The mode counts only when the file is created.
    FileHandle file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.Get() < 0) return errno == ELOOP ? "is a link" : "cannot be opened: " + Reason(errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return "cannot be read: " + Reason(errno);
    if (!S_ISREG(info.st_mode)) return "is not a regular file";
    std::string error = WriteAll(file.Get(), content);
    if (file.Close() != 0 && error.empty()) error = "Cannot close the file: " + Reason(errno);
    return error;
}

} // namespace eng
