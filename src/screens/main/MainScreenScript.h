#pragma once
// The title screen: the studio logos (once per run) or a fade from black, the
// play / continue button over the looping title art, the break and the
// chapter title, then the saved page or, for a new game, the illustrated
// introduction that leads to page 1. Also the reset of progress and the
// developer page picker.
#include "flow/AssetNeeds.h"
#include "flow/PageBaseScript.h"
#include "platform/MovieClip.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

namespace eng {
class Fields;
}

class MainScreenScript : public PageBaseScript {
    ENG_COMPONENT(MainScreenScript)
public:
    enum class SCREEN_STATE {
        None = 0,
        FadeIn = 1,
        ShowLogos = 2,
        ShowIdle = 3,
        ShowBreakAnimation = 4,
        RemoveLogo = 5,
        ShowTitle = 6,
        ShowIntro = 7,
    };
    static const char* StateName(SCREEN_STATE state);
    std::string CurrentStateName() const override { return StateName(mState); }

    // The sequences, terms and sounds this screen's code asks of the assets.
    static AssetNeeds Needs();

    SCREEN_STATE mState = SCREEN_STATE::None;
    eng::MovieClip* mBreakingGAF = nullptr;
    eng::TextLabel* mTitle1Text = nullptr;
    eng::TextLabel* mTitle2Text = nullptr;
    eng::SceneObject* mDevMenuCanvas = nullptr;
    eng::UiImage* mGoodUiClickImage = nullptr;
    eng::SceneObject* mChapterTitle = nullptr;
    eng::UiImage* mResetProgressButtonImage = nullptr;
    eng::TextLabel* mResetProgressButtonText = nullptr;
    eng::UiImage* mBlackLogosOverlay = nullptr;
    eng::UiImage* mTarvelLogo = nullptr;
    eng::UiImage* mQuibroneLogo = nullptr;
    eng::Button* mGoGameButton = nullptr;
    eng::TextLabel* mGoGameText = nullptr;
    eng::UiImage* mGoGameImage = nullptr;
    eng::SceneObject* mIntroductionContainer = nullptr;
    eng::SceneObject* mIntroductionMainBK = nullptr;
    eng::SceneObject* mIntroductionParalex1 = nullptr;
    eng::SceneObject* mIntroductionParalex2 = nullptr;
    eng::SpriteImage* mIntroductionLightning = nullptr;
    eng::SceneObject* mIntroSkipButton = nullptr;
    eng::RoutineHandle mShowIntroCo;

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void OnStartScreen() override;

    void OnFadeInComplete();
    void OnGoGameCallback(const eng::PointerEvent& event);
    // `location` is a screen position.
    void ShowGoodClickUI(eng::Vec2 location);
    void OnUIShowDevMode();
    void OnUIDevMenuPageSelected(int pageIndex);
    void OnUIResetProgress();
    void OnUIIntroSkip();
    eng::Routine ShowIntroCo();
    eng::Routine FadeOutIntroScreen();

private:
    void SetState(SCREEN_STATE newState);
    void OnTitleFadeComplete();
    void OnSwitchToPlayTextFadeOutComplete();
    void OnBreakingStoppedPlaying(eng::MovieClip& clip);
    eng::Button* ResetProgressButton() const;
    eng::UiImage* SkipImage() const;
    eng::TextLabel* SkipText() const;
    eng::Button* SkipButton() const;
};
