#include "platform/DataFolder.h"

#include <cstdlib>
#include <optional>
#include <random>

#include "platform/Log.h"
#include "platform/RegularFile.h"

namespace eng::DataFolder {

namespace {
// The working folder, or "." when it cannot be told (it was removed, say).
std::filesystem::path WorkingFolder() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : here;
}

std::filesystem::path gPath = WorkingFolder() / "adrian-data";
std::optional<std::string> gDeviceId;
// The id and its newline, with room for a stray carriage return.
constexpr std::size_t DEVICE_ID_FILE_BYTES = 64;

std::string MakeId() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[rd() & 15u];
    return id;
}
bool IsValidId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
} // namespace

void SetPath(const std::filesystem::path& path) {
    gPath = path;
    gDeviceId.reset();
    std::error_code ec;
    std::filesystem::create_directories(gPath, ec);
    if (ec) Log::Error("Cannot create the data folder " + gPath.string() + ": " + ec.message());
}

const std::filesystem::path& Path() { return gPath; }

std::filesystem::path DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "adrian";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "adrian";
    return WorkingFolder() / "adrian-data";
}

const std::string& DeviceId() {
    if (gDeviceId) return *gDeviceId;
    auto file = gPath / "device_id";
    std::string id;
    // Small and regular, or made anew; never written through a link out of the folder.
    if (ReadRegularFile(file, DEVICE_ID_FILE_BYTES, id).Ok()) id = id.substr(0, id.find('\n'));
    if (!IsValidId(id)) {
        id = MakeId();
        if (std::string error = ReplaceFile(file, id + "\n"); !error.empty())
            Log::Warning("Cannot keep the device id in " + file.string() + ": " + error);
    }
    gDeviceId = id;
    return *gDeviceId;
}

} // namespace eng::DataFolder
