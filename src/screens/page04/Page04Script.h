#pragma once
// The last page: the boss's office fades in and he says his line, a tap
// anywhere brings the closing card, black turning to white, and the game
// returns to the title screen.
#include <array>

#include "flow/AssetNeeds.h"
#include "flow/StatePageScript.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"

namespace eng {
class Fields;
}

struct Page04States {
    enum class SCREEN_STATE {
        None = 0,
        ShowPanelsEnterEffectPart1 = 1,
        WaitForUserInput = 2,
        ShowToBeContinued = 3,
    };
    static constexpr SCREEN_STATE LAST = SCREEN_STATE::ShowToBeContinued;
    static constexpr std::array NAMES{"None", "ShowPanelsEnterEffectPart1", "WaitForUserInput", "ShowToBeContinued"};
};

class Page04Script : public StatePageScript<Page04States> {
    ENG_COMPONENT(Page04Script)
public:
    // The sequences, terms and sounds this page's code asks of the assets.
    static AssetNeeds Needs();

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
    bool EnterState(SCREEN_STATE newState) override;
    void OnFadeComplete();
    void OnMainStoppedPlaying(eng::MovieClip& clip);
};
