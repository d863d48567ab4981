/*
 * Turns a run's options into a world with its first scene loaded. Services come first, then the
 * singleton reset, the world, its components and finally the scene, since each stage relies on the
 * earlier ones.
 */
#include "app/GameWorld.h"

#include "app/GameComponents.h"
#include "app/PlayerSettingsStart.h"
#include "app/RunFolders.h"
#include "core/Constants.h"
#include "core/Singleton.h"
#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Random.h"

void ConfigureServices(const AppOptions& options) {
    // The data folder must be set first, because the analytics file's path is built from it.
    eng::DataFolder::SetPath(DataFolderOf(options));
    eng::Analytics::SetOutputFile((eng::DataFolder::Path() / "analytics.jsonl").string());
    eng::Random::ForceSeed(options.seed);
    StartPlayerSettings(options);
}

std::unique_ptr<eng::World> MakeGameWorld(const GameSetup& setup, eng::AudioDevice& audio,
                                          const eng::TextMeasurer& text, eng::Vec2 screen, std::string& error) {
    ConfigureServices(setup.options);
    // Clears singletons left by an earlier run in this process before new components exist.
    SingletonRegistry::ResetAll();
    eng::WorldSettings settings{AssetsFolder(setup.options), screen,
                                {Constants::SCREEN_WIDTH, Constants::SCREEN_HEIGHT}};
    auto world = std::make_unique<eng::World>(settings, audio, text);
    RegisterGameComponents(world->Registry());
    if (setup.extraComponents) setup.extraComponents(world->Registry());
    if (!world->LoadFirstScene(setup.options.scene, error)) return nullptr;
    return world;
}
