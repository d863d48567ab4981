#pragma once
// The game manager: owns the progress record for the whole run, loads it at
// start and saves it on request.
#include <memory>
#include <string>

#include "core/PlayerDataVO.h"
#include "core/Singleton.h"

// Remembers whether the overlay's pause panel is open.
class PopupsManager {
public:
    bool PausePopupOpen = false;
    void Clear() { PausePopupOpen = false; }
};

class GameManagerScript : public Singleton<GameManagerScript> {
    ENG_COMPONENT(GameManagerScript)
public:
    PopupsManager popupsManager;
    // The first scene of the run is the main screen's; the main screen clears it.
    bool mFirstTimeOnMainScreen = false;

    void Initialize();
    void LoadData();
    void SaveData();
    // Writes the player's sound, music, hints and language choices to the settings file.
    void SavePlayerSettings();
    // The language the player chose in the pause panel, kept from now on.
    void KeepLanguage(const std::string& language) { mKeptLanguage = language; }
    // Kept for the main-menu path; there is nothing to clear.
    void ClearAllStates() {}

    PlayerDataVO& playerData() { return *mPlayerData; }

private:
    std::unique_ptr<PlayerDataVO> mPlayerData;
    // The language of the settings file; empty until one is kept.
    std::string mKeptLanguage;
};
