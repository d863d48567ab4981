#include "persistence/ProgressStore.h"

#include <stdexcept>
#include <string>

#include "persistence/LocalStorage.h"
#include "platform/Log.h"

void LoadProgress(PlayerDataVO& data, const std::function<void()>& onDataLoaded) {
    eng::Log::Message("Loading data");
    LocalStorage storage;
    storage.RemoveInterruptedSaves();
    std::string text;
    try {
        text = storage.LoadPlayerData();
    } catch (const std::exception& e) {
        // A file that is there but cannot be read counts as unreadable content.
        eng::Log::Warning(std::string("Error loading data, using default data (") + e.what() + ")");
        if (onDataLoaded) onDataLoaded();
        return;
    }
    if (text.empty()) return;
    data.LoadFromString(text);
    if (onDataLoaded) onDataLoaded();
}

bool SaveProgress(const PlayerDataVO& data) {
    eng::Log::Message("Saving data");
    std::string text;
    try {
        text = data.ConvertToXMLStr();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Save error: ") + e.what());
        return false;
    }
    return LocalStorage().SavePlayerData(text);
}
