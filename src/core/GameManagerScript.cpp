/*
 * Moves the player's state between memory and the data folder. Initialize builds the record, fills
 * in the settings and then loads progress; the other methods dereference that record, so it has to
 * run first. Progress and settings are written separately, and both writes report their outcome
 * only as a trace line.
 */
#include "core/GameManagerScript.h"

#include <algorithm>

#include "core/EventManagerScript.h"
#include "persistence/PlayerSettings.h"
#include "persistence/ProgressStore.h"
#include "platform/DataFolder.h"
#include "platform/Localization.h"
#include "platform/Trace.h"

void GameManagerScript::Initialize() {
    mPlayerData = std::make_unique<PlayerDataVO>();
    // Before the first sound: the audio manager reads these at every call.
    // The start of the run has logged what the file could not give.
    PlayerSettingsVO settings = PlayerSettings::Read(eng::DataFolder::Path()).settings;
    // Copied before LoadData, so listeners of the loaded event find the player's sound, music and
    // hints choices already in the record.
    mPlayerData->general.soundsEnabled = settings.soundsEnabled;
    mPlayerData->general.musicVolume = settings.musicVolume;
    mPlayerData->general.hintsEnabled = settings.hints;
    mKeptLanguage = settings.language;
    LoadData();
    eng::World::Current().SetNeverSleep(true);
}

void GameManagerScript::LoadData() {
    // Instance() returns null once the event bus has been destroyed; a load that completes then
    // raises no event.
    LoadProgress(*mPlayerData, [] {
        if (auto* events = EventManagerScript::Instance())
            events->TriggerEvent(EventManagerScript::EVENT__DATA_IS_LOADED);
    });
}

void GameManagerScript::SaveData() {
    // A failed save is not retried and the caller is not told: the record in memory stays as it
    // was.
    bool saved = SaveProgress(*mPlayerData);
    const General& g = mPlayerData->general;
    eng::Trace::Emit("save", {{"ok", saved},
                              {"lastSavingPoint", g.lastSavingPoint},
                              {"totalGameTimePlayed", g.totalGameTimePlayed},
                              {"isFirstTime", g.isFirstTime}});
}

void GameManagerScript::SavePlayerSettings() {
    const General& g = mPlayerData->general;
    PlayerSettingsVO settings;
    settings.soundsEnabled = g.soundsEnabled;
    settings.musicVolume = g.musicVolume;
    settings.hints = g.hintsEnabled;
    // A language given for one run is not kept; until one is, the one shown is.
    const std::vector<std::string> bundled = eng::Localization::Languages(eng::Localization::Folder());
    // A kept language that is not among the bundled ones fails this search, so the language in use
    // is written in its place.
    bool kept = std::find(bundled.begin(), bundled.end(), mKeptLanguage) != bundled.end();
    settings.language = kept ? mKeptLanguage : eng::Localization::Language();
    bool written = PlayerSettings::WritePlayer(eng::DataFolder::Path(), settings);
    eng::Trace::Emit("settings", {{"ok", written},
                                  {"soundsEnabled", settings.soundsEnabled},
                                  {"musicVolume", settings.musicVolume},
                                  {"hints", settings.hints},
                                  {"language", settings.language}});
}
