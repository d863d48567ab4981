#include "app/GameWorld.h"

#include "app/GameComponents.h"
#include "core/Constants.h"
#include "core/Singleton.h"
#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"

#ifndef ADRIAN_DEFAULT_ASSETS
#define ADRIAN_DEFAULT_ASSETS "assets"
#endif

std::filesystem::path AssetsFolder(const AppOptions& options) {
    return options.assets.empty() ? std::filesystem::path(ADRIAN_DEFAULT_ASSETS) : std::filesystem::path(options.assets);
}

std::filesystem::path DataFolderOf(const AppOptions& options) {
    return options.dataDir.empty() ? eng::DataFolder::DefaultPath() : std::filesystem::path(options.dataDir);
}

void ConfigureServices(const AppOptions& options) {
    eng::DataFolder::SetPath(DataFolderOf(options));
    eng::Analytics::SetOutputFile((eng::DataFolder::Path() / "analytics.jsonl").string());
    eng::Random::ForceSeed(options.seed);
    std::string error;
    if (!eng::Localization::Load((AssetsFolder(options) / "localization").string(), "English", &error))
        eng::Log::Warning(error);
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
