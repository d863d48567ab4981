#pragma once
// The in-game overlay: the pause button and panel, the back key, the good
// and bad click markers, and the two speech boxes every screen borrows.
#include "flow/AssetNeeds.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

class SpeechBoxManager;

class GameMenuCanvasScript : public eng::Behaviour {
    ENG_COMPONENT(GameMenuCanvasScript)
public:
    // What this code asks of its template: sequences, terms, sounds.
    static AssetNeeds Needs();

    eng::UiImage* mBadClickUI = nullptr;
    eng::UiImage* mGoodClickUI = nullptr;
    eng::SceneObject* mPausePanel = nullptr;
    eng::SceneObject* mPauseButton = nullptr;
    SpeechBoxManager* mSpeechBox1 = nullptr;
    SpeechBoxManager* mSpeechBox2 = nullptr;

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void Update() override;

    void Initialize();
    void OnUIPauseButtonPressed();
    void OnUIContinueGameButtonClick();
    void OnUIMainMenuButtonClick();
    void OnAppIsPaused(bool pause);
    void PauseButtonEnabled(bool bEnable);
    void ShowBadClickUI(eng::Vec2 location);
    void ShowGoodClickUI(eng::Vec2 location);

private:
    void PlaceMarker(eng::UiImage& marker, eng::Vec2 location);
};
