#pragma once
// The loading view: a looping loading animation while a scene loads, and a
// saving icon shown for 2 s at each checkpoint.
#include "flow/AssetNeeds.h"
#include "platform/Component.h"
#include "platform/MovieClip.h"

class LoadingIconScript : public eng::Behaviour {
    ENG_COMPONENT(LoadingIconScript)
public:
    // What this code asks of its template: sequences, terms, sounds.
    static AssetNeeds Needs();

    eng::MovieClip* mLoadingGAF = nullptr;
    eng::MovieClip* mSavingGAF = nullptr;

    void Bind(eng::Fields& f) override;
    void Init();
    void ShowLoadingScreen(bool showWhite);
    void HideLoadingScreen();
    void ShowSavingIcon();

private:
    eng::Routine ShowSavingIconCO();
};

