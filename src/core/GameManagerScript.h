#pragma once
// The game manager: owns the progress record for the whole run, loads it at
// start and saves it on request.
#include <memory>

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
    // Kept for the main-menu path; there is nothing to clear.
    void ClearAllStates() {}

    PlayerDataVO& playerData() { return *mPlayerData; }

private:
    std::unique_ptr<PlayerDataVO> mPlayerData;
};
