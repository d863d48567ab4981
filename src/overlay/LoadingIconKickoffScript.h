#pragma once
// Makes the loading view on first use and relays to it.
#include "core/Singleton.h"
#include "overlay/LoadingIconScript.h"

class LoadingIconKickoffScript : public Singleton<LoadingIconKickoffScript> {
    ENG_COMPONENT(LoadingIconKickoffScript)
public:
    LoadingIconScript* mLoadingIconScript = nullptr;

    void ShowLoadingScreen(bool showWhite);
    void HideLoadingScreen();
    void ShowSavingIcon();

private:
    // Null when the template cannot be made; callers then show nothing.
    LoadingIconScript* View();
};
