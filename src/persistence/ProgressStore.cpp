#include "persistence/ProgressStore.h"

#include <stdexcept>
#include <string>

#include "persistence/LocalStorage.h"
#include "persistence/SmallFile.h"
#include "platform/Log.h"
#include "platform/web/WebStorage.h"

namespace {
// Why the save file that is there could not be read at start-up; while it
// cannot, it may hold the player's progress and is never written over.
std::string gUnreadSaveFile;

bool SaveFileReadableAgain() {
    try {
        LocalStorage().ReadPlayerData();
    } catch (const FileReadError& e) {
        gUnreadSaveFile = e.what();
        return false;
    } catch (const std::exception&) {
        // There and readable, if not as a save: bad content may be replaced.
    }
    gUnreadSaveFile.clear();
    return true;
}
} // namespace

void LoadProgress(PlayerDataVO& data, const std::function<void()>& onDataLoaded) {
    eng::Log::Message("Loading data");
    LocalStorage storage;
    storage.RemoveInterruptedSaves();
    // In the browser another tab may play on meanwhile: what it saves later outdates this read.
    eng::web::GuardFromOtherTabs(storage.GetDocumentsFile().string());
    std::string text;
    gUnreadSaveFile.clear();
    try {
        text = storage.LoadPlayerData();
    } catch (const FileReadError& e) {
        gUnreadSaveFile = e.what();
        eng::Log::Warning(std::string("Error loading data, using default data (") + e.what() +
                          "); the save file is kept as it is until it can be read");
        if (onDataLoaded) onDataLoaded();
        return;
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
    if (eng::web::OutOfDate()) {
        eng::Log::Error("Save error: another tab has saved the progress since this one read it, "
                        "so it is not written over");
        return false;
    }
    if (!gUnreadSaveFile.empty() && !SaveFileReadableAgain()) {
        eng::Log::Error("Save error: the save file could not be read (" + gUnreadSaveFile +
                        "), so it is not written over");
        return false;
    }
    std::string text;
    try {
        text = data.ConvertToXMLStr();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Save error: ") + e.what());
        return false;
    }
    return LocalStorage().SavePlayerData(text);
}
