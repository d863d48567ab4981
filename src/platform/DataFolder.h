#pragma once
// The app's persistent data folder, and the device id kept in it.
#include <filesystem>
#include <string>

namespace eng::DataFolder {

// Set once at start-up; created when missing.
void SetPath(const std::filesystem::path& path);
const std::filesystem::path& Path();

// The folder a desktop user's game keeps its files in:
// $XDG_DATA_HOME/adrian, else ~/.local/share/adrian, else ./adrian-data.
std::filesystem::path DefaultPath();

// A random id made on first use and kept in the data folder ("device_id");
// no hardware identifier is read.
const std::string& DeviceId();

} // namespace eng::DataFolder
