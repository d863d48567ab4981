#include "app/GameWorld.h"

#include "app/GameComponents.h"
#include "app/PlayerSettingsStart.h"
#include "core/Constants.h"
#include "core/Singleton.h"
#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Random.h"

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

void ConfigureServices(const AppOptions& options) {
    eng::DataFolder::SetPath(DataFolderOf(options));
    eng::Analytics::SetOutputFile((eng::DataFolder::Path() / "analytics.jsonl").string());
    eng::Random::ForceSeed(options.seed);
    StartPlayerSettings(options);
}

std::unique_ptr<eng::World> MakeGameWorld(const GameSetup& setup, eng::AudioDevice& audio,
                                          const eng::TextMeasurer& text, eng::Vec2 screen, std::string& error) {
    ConfigureServices(setup.options);
    SingletonRegistry::ResetAll();
    eng::WorldSettings settings{AssetsFolder(setup.options), screen,
                                {Constants::SCREEN_WIDTH, Constants::SCREEN_HEIGHT}};
    auto world = std::make_unique<eng::World>(settings, audio, text);
    RegisterGameComponents(world->Registry());
    if (setup.extraComponents) setup.extraComponents(world->Registry());
    if (!world->LoadFirstScene(setup.options.scene, error)) return nullptr;
    return world;
}
