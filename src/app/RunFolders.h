#pragma once
// The folders of a run: the asset pack it plays and the data folder it keeps
// its save, settings and analytics in, from its options.
#include <filesystem>

#include "app/Options.h"

// --assets, else the installed pack beside the executable, else the source tree's.
std::filesystem::path AssetsFolder(const AppOptions& options);
// --data-dir, else the player's data folder.
std::filesystem::path DataFolderOf(const AppOptions& options);
