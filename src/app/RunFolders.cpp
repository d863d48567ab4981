#include "app/RunFolders.h"

#include "platform/DataFolder.h"

#ifndef ADRIAN_DEFAULT_ASSETS
#define ADRIAN_DEFAULT_ASSETS "assets"
#endif
#ifndef ADRIAN_INSTALLED_ASSETS
#define ADRIAN_INSTALLED_ASSETS "../share/adrian"
#endif

namespace {
// An installed game keeps its pack at a fixed place relative to its
// executable (bin/../share/adrian), so one tree plays from any prefix. The
// executable in the build folder has no pack there and plays the source tree's.
std::filesystem::path BundledAssets() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = (exe.parent_path() / ADRIAN_INSTALLED_ASSETS).lexically_normal();
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
    }
    return ADRIAN_DEFAULT_ASSETS;
}
} // namespace

std::filesystem::path AssetsFolder(const AppOptions& options) {
    if (!options.assets.empty()) return options.assets;
    static const std::filesystem::path bundled = BundledAssets();
    return bundled;
}

std::filesystem::path DataFolderOf(const AppOptions& options) {
    return options.dataDir.empty() ? eng::DataFolder::DefaultPath() : std::filesystem::path(options.dataDir);
}
