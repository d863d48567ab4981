#pragma once
// The last page: the boss's office fades in and he says his line, a tap
// anywhere brings the closing card, black turning to white, and the game
// returns to the title screen.
#include "flow/AssetNeeds.h"
#include "flow/PageBaseScript.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"

namespace eng {
class Fields;
}

class Page04Script : public PageBaseScript {
    ENG_COMPONENT(Page04Script)
public:
    enum class SCREEN_STATE {
        None = 0,
        ShowPanelsEnterEffectPart1 = 1,
        WaitForUserInput = 2,
        ShowToBeContinued = 3,
    };
    static const char* StateName(SCREEN_STATE state);
    std::string CurrentStateName() const override { return StateName(mState); }

    // The sequences, terms and sounds this page's code asks of the assets.
    static AssetNeeds Needs();

    SCREEN_STATE mState = SCREEN_STATE::None;
    eng::MovieClip* mMainGAF = nullptr;
    eng::TextLabel* mBossText = nullptr;
    eng::TextLabel* mToBeContinuedText = nullptr;
    eng::UiImage* mBlackOverlay = nullptr;
    eng::SceneObject* mUIAllScreen = nullptr;
    bool mAdrianAlreadyMissedTrainOnce = false;

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void OnStartScreen() override;
    void OnUIPress(eng::SceneObject* UIObject) override;

private:
    void SetState(SCREEN_STATE newState);
    void OnFadeComplete();
    void OnMainStoppedPlaying(eng::MovieClip& clip);
};
