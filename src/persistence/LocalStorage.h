#pragma once
// The save file "cachebash1" in the data folder: one line of Base64 text.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/DataFolder.h"

class LocalStorage {
public:
    // Far above the few hundred bytes a save takes; a larger file is not ours.
    static constexpr std::size_t MAX__FILE_SIZE = 64 * 1024;

    explicit LocalStorage(std::filesystem::path dataFolder = eng::DataFolder::Path());

    std::filesystem::path GetDocumentsFile() const;

    // Replaces the file atomically and durably with playerData and a line
    // end. A failure is logged as "Save error: " + reason and leaves the old
    // file as it was; returns whether the file was replaced.
    bool SavePlayerData(const std::string& playerData) const;

    // The file's text with its line ends taken out, empty when there is no
    // file. Throws std::runtime_error when the file exists but cannot be read.
    std::string LoadPlayerData() const;

    // The same without logging: std::nullopt when there is no file.
    std::optional<std::string> ReadPlayerData() const;

    void DeletePlayerData() const;
    bool isFileExists() const;

    // Start-up: removes the temporary files of saves that were interrupted
    // (by a crash or a power cut) before they could replace the file.
    void RemoveInterruptedSaves() const;

private:
    std::filesystem::path mDataFolder;
};
