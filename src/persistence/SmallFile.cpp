#include "persistence/SmallFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The close result matters for written files: some file systems report
    // write errors only here.
    int Close() {
        int result = 0;
        if (mFd >= 0) result = ::close(mFd);
        mFd = -1;
        return result;
    }

private:
    int mFd;
};

void WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("Cannot write the file: " + Reason(errno));
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        throw std::runtime_error("Cannot open the folder to sync it: " + Reason(errno));
    // Some file systems cannot sync a folder at all; the rename stands there as it is.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        throw std::runtime_error("Cannot sync the folder: " + Reason(errno));
}

} // namespace

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxSize) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the game.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileReadError("Cannot open " + path.filename().string() + ": " + Reason(errno));
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        throw FileReadError("Cannot read " + path.filename().string() + ": " + Reason(errno));
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error(path.filename().string() + " is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxSize)
        throw std::runtime_error(path.filename().string() + " is too large (" +
                                 std::to_string(info.st_size) + " bytes)");
    std::string text;
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileReadError("Cannot read " + path.filename().string() + ": " + Reason(errno));
        }
        if (got == 0) break;
        text.append(buffer.data(), static_cast<size_t>(got));
        // The file may grow while it is read.
        if (text.size() > maxSize)
            throw std::runtime_error(path.filename().string() + " is too large");
    }
    return text;
}

void ReplaceSmallFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = path.string() + std::string(TEMP__SUFFIX) + "XXXXXX";
    FileHandle temp(::mkostemp(pattern.data(), O_CLOEXEC));
    if (temp.Get() < 0)
        throw std::runtime_error("Cannot create a file in " + folder.string() + ": " +
                                 Reason(errno));
    try {
        WriteAll(temp.Get(), content);
        if (::fsync(temp.Get()) != 0)
            throw std::runtime_error("Cannot flush the file to the disk: " + Reason(errno));
        if (temp.Close() != 0) throw std::runtime_error("Cannot close the file: " + Reason(errno));
        if (::rename(pattern.c_str(), path.c_str()) != 0)
            throw std::runtime_error("Cannot replace " + path.filename().string() + ": " +
                                     Reason(errno));
    } catch (...) {
        ::unlink(pattern.c_str());
        throw;
    }
    SyncFolder(folder);
}

std::vector<std::string> RemoveLeftoverTempFiles(const std::filesystem::path& path) {
    std::vector<std::string> removed;
    std::string prefix = path.filename().string() + std::string(TEMP__SUFFIX);
    std::error_code ec;
    std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(),
                                           ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code removeEc;
        if (!it->is_directory(removeEc) && std::filesystem::remove(it->path(), removeEc))
            removed.push_back(name);
    }
    return removed;
}
