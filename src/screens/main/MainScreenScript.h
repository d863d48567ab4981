#pragma once
// The title screen: the studio logos (once per run) or a fade from black, the
// play / continue button over the looping title art, the break and the
// chapter title, then the saved page or, for a new game, the illustrated
// introduction that leads to page 1. Also the reset of progress and the
// developer page picker.
#include <array>
#include <vector>

#include "flow/AssetNeeds.h"
#include "flow/StatePageScript.h"
#include "platform/MovieClip.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

namespace eng {
class Fields;
}

struct MainScreenStates {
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
    static constexpr SCREEN_STATE LAST = SCREEN_STATE::ShowIntro;
    static constexpr std::array NAMES{"None",       "FadeIn",    "ShowLogos", "ShowIdle", "ShowBreakAnimation",
                                      "RemoveLogo", "ShowTitle", "ShowIntro"};
};

class MainScreenScript : public StatePageScript<MainScreenStates> {
    ENG_COMPONENT(MainScreenScript)
public:
    // The sequences, terms and sounds this screen's code asks of the assets.
    static AssetNeeds Needs();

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
    // The glass of the broken window: its pieces fall and fade while the
    // title logo plays, so none hangs in the air under the chapter title.
    eng::SceneObject* mTitleShards = nullptr;

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void OnStartScreen() override;
    void OnNextScreenFailed() override;

    void OnFadeInComplete();
    void OnGoGameCallback(const eng::PointerEvent& event);
    // `location` is a screen position.
    void ShowGoodClickUI(eng::Vec2 location);
    void OnUIShowDevMode();
    void OnUIDevMenuPageSelected(int pageIndex);
    // The picker's entries, one for each row of the screen table.
    void BuildDevMenu();
    void OnUIResetProgress();
    void OnUIIntroSkip();
    eng::Routine ShowIntroCo();
    eng::Routine FadeOutIntroScreen();

private:
    bool EnterState(SCREEN_STATE newState) override;
    void OnTitleFadeComplete();
    void OnSavedPageRefused();
    void OnSwitchToPlayTextFadeOutComplete();
    void OnBreakingStoppedPlaying(eng::MovieClip& clip);
    eng::Button* ResetProgressButton() const;
    eng::UiImage* SkipImage() const;
    eng::TextLabel* SkipText() const;
    eng::Button* SkipButton() const;
    void DropShards();

    // The first title line's alpha in the scene, given back when the title
    // makes way for the play button again.
    float mTitle1SceneAlpha = 1.0f;
    // Where each piece of glass sits in the scene, for every new break.
    std::vector<eng::Vec3> mShardPositions;
    std::vector<eng::Vec3> mShardRotations;
};
