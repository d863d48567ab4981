/*
 * Keeps the player's data as text in one file and leaves the low-level reading, replacing and
 * temporary-file work to the SmallFile functions. Saving turns exceptions into a logged false,
 * whereas reading lets them through, so callers of the load methods must be ready to catch.
 */
#include "persistence/LocalStorage.h"

#include <stdexcept>

#include "core/AppConfigurationScript.h"
#include "persistence/SmallFile.h"
#include "platform/Log.h"

LocalStorage::LocalStorage(std::filesystem::path dataFolder) : mDataFolder(std::move(dataFolder)) {}

std::filesystem::path LocalStorage::GetDocumentsFile() const {
    return mDataFolder / AppConfigurationScript::LocalStorageFileName;
}

bool LocalStorage::SavePlayerData(const std::string& playerData) const {
    try {
        ReplaceSmallFile(GetDocumentsFile(), playerData + "\n");
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Save error: ") + e.what());
        return false;
    }
    return true;
}

std::optional<std::string> LocalStorage::ReadPlayerData() const {
    std::optional<std::string> text = ReadSmallFile(GetDocumentsFile(), MAX__FILE_SIZE);
    if (!text) return std::nullopt;
    // The lines joined without a separator: line breaks anywhere vanish.
    std::erase_if(*text, [](char c) { return c == '\n' || c == '\r'; });
    static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    // Tested after the line breaks are gone, so a mark that follows blank lines is removed as
    // well.
    if (text->starts_with(BYTE_ORDER_MARK)) text->erase(0, BYTE_ORDER_MARK.size());
    return text;
}

std::string LocalStorage::LoadPlayerData() const {
    if (!isFileExists()) {
        eng::Log::Message("Data file does not exists");
        return {};
    }
    eng::Log::Message("Loading player data from file");
    // The file may vanish between the test and the read; that is no data too.
    return ReadPlayerData().value_or(std::string());
}

void LocalStorage::DeletePlayerData() const {
    std::error_code ec;
    // With an error_code this does not throw for a file system error, and a file that is already
    // missing is no error.
    std::filesystem::remove(GetDocumentsFile(), ec);
    if (ec) eng::Log::Warning("Cannot delete the save file: " + ec.message());
}

bool LocalStorage::isFileExists() const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing file.
    return std::filesystem::exists(std::filesystem::symlink_status(GetDocumentsFile(), ec));
}

void LocalStorage::RemoveInterruptedSaves() const {
    for (const std::string& name : RemoveLeftoverTempFiles(GetDocumentsFile()))
        eng::Log::Message("Removed " + name + ", left by an interrupted save");
}
