#pragma once
// Makes the world of one run: services set up, components registered and
// the first scene loaded. Shared by the headless and the windowed host.
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/World.h"

// Points the engine's services at the data and asset folders of a run.
void ConfigureServices(const AppOptions& options);

std::unique_ptr<eng::World> MakeGameWorld(const GameSetup& setup, eng::AudioDevice& audio,
                                          const eng::TextMeasurer& text, eng::Vec2 screen, std::string& error);
