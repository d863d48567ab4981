#pragma once
// The loading view: a looping loading animation while a scene loads, and a
// saving icon shown for 2 s at each checkpoint, beside the pause button.
#include "flow/AssetNeeds.h"
#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"

class LoadingIconScript : public eng::Behaviour {
    ENG_COMPONENT(LoadingIconScript)
public:
    // What this code asks of its template: sequences, terms, sounds.
    static AssetNeeds Needs();

    eng::MovieClip* mLoadingGAF = nullptr;
    eng::MovieClip* mSavingGAF = nullptr;
    eng::TextLabel* mSavingLabel = nullptr;

    void Bind(eng::Fields& f) override;
    void Init();
    void ShowLoadingScreen(bool showWhite);
    void HideLoadingScreen();
    void ShowSavingIcon();

private:
    // The icon brightens slowly and fades out before it goes, so that it
    // never flashes over a page that is still fading in from black.
    static constexpr float SAVING__SHOW_TIME = 2.0f;
    static constexpr float SAVING__FADE_IN = 0.9f;
    static constexpr float SAVING__FADE_OUT = 0.4f;

    eng::Routine ShowSavingIconCO();
    void FadeSavingIcon(float alpha, float duration, eng::Ease ease);
};

