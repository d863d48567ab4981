// Page 1's set-up, its start and the state machine: every state's entry
// actions are in the one switch of SetState.
#include "screens/page01/Page01Script.h"

#include "analytics/AnalyticsUtils.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page01/Page01Sounds.h"

using S = Page01Script::SCREEN_STATE;
using eng::WrapMode;

void Page01Script::Bind(eng::Fields& f) {
    f.Component("mPanel1AndrianGAF", mPanel1AndrianGAF);
    f.Component("mPanel1CatGAF", mPanel1CatGAF);
    f.Component("mHintsArrowGAF", mHintsArrowGAF);
    f.Component("mPanel2CatGAF", mPanel2CatGAF);
    f.Component("mPanel2AndrianGAF", mPanel2AndrianGAF);
    f.Component("mPanel3AndrianGAF", mPanel3AndrianGAF);
    f.Component("mPanel4AndrianGAF", mPanel4AndrianGAF);
    f.Component("mPanel5GAF", mPanel5GAF);
    f.Component("mPanel6GAF", mPanel6GAF);
    f.Object("mUICatA", mUICatA);
    f.Object("mUICatB", mUICatB);
    f.Object("mUICatC", mUICatC);
    f.Object("mUICatD", mUICatD);
    f.Object("mUICatE", mUICatE);
    f.Object("mUICatF", mUICatF);
    f.Object("mUIAndrianB", mUIAndrianB);
    f.Object("mUIAndrianC", mUIAndrianC);
    f.Object("mUIAndrianD", mUIAndrianD);
    f.Object("mUIAndrianE", mUIAndrianE);
    f.Object("mUIAndrianF", mUIAndrianF);
    f.Object("mUIAndrianG", mUIAndrianG);
    f.Object("mUICoffieeCup", mUICoffieeCup);
    f.Object("mUICoffieButton", mUICoffieButton);
    f.Object("mUICoffeeDrawer", mUICoffeeDrawer);
    f.Object("mUICoffeeDrink", mUICoffeeDrink);
    f.Object("mUIPanel2", mUIPanel2);
    f.Object("mUIPanel3", mUIPanel3);
    f.Object("mUIPanel5", mUIPanel5);
    f.Object("mUIPanel6", mUIPanel6);
    f.Object("mUIBasket", mUIBasket);
    f.Object("mPanel3Shirt1", mPanel3Shirt1);
    f.Object("mPanel3Shirt2", mPanel3Shirt2);
    f.Object("mPanel1BasketShirt1", mPanel1BasketShirt1);
    f.Object("mPanel1BasketShirt2", mPanel1BasketShirt2);
    f.Object("mPanel1", mPanel1);
    f.Object("mPanel2", mPanel2);
    f.Object("mPanel3", mPanel3);
    f.Object("mPanel4", mPanel4);
    f.Object("mPanel5", mPanel5);
    f.Object("mPanel6", mPanel6);
    f.Object("mPanel1Ball1", mPanel1Ball1);
    f.Object("mPanel1Ball2", mPanel1Ball2);
    f.Object("mPanel1ShelfBall", mPanel1ShelfBall);
    f.Object("mPanel4SinkCup", mPanel4SinkCup);
    f.Object("mPanel4SpoutCup", mPanel4SpoutCup);
    f.Object("mPanel4SpoutCupFull", mPanel4SpoutCupFull);
    f.Object("mPanel4SpoutCupSugar", mPanel4SpoutCupSugar);
    f.Object("mPanel4DrawerOpen", mPanel4DrawerOpen);
    f.Component("mBallText", mBallText);
    f.Component("mTopWhiteLayer", mTopWhiteLayer);
    f.Component("mShakeHint", mShakeHint);
    f.Component("mShakeHintTrail", mShakeHintTrail);
    f.Component("mShakeHintHand", mShakeHintHand);
    f.Component("mShakeHintPhone", mShakeHintPhone);
}

void Page01Script::OnCreate() {
    InitBaseScript();

    SubscribeClipStopped(mPanel1AndrianGAF, &Page01Script::OnPanel1AdrianClipStopped);
    SubscribeClipStopped(mPanel3AndrianGAF, &Page01Script::OnPanel3AdrianClipStopped);
    SubscribeClipStopped(mPanel1CatGAF, &Page01Script::OnPanel1CatClipStopped);
    SubscribeClipStopped(mHintsArrowGAF, &Page01Script::OnHintsArrowClipStopped);
    SubscribeClipStopped(mPanel4AndrianGAF, &Page01Script::OnPanel4AdrianClipStopped);

    Show(mHintsArrowGAF, false);
    // The page starts under opaque white, which the entrance fades away.
    mTopWhiteLayer->SetColor({1, 1, 1, 1});
    for (eng::SpriteImage* part : {mShakeHint, mShakeHintTrail, mShakeHintHand, mShakeHintPhone})
        part->SetColor({1, 1, 1, 0});
    StartCommon();
}

void Page01Script::OnStartScreen() {
    HandleMarksOnUI();
    TurnOffAllMarks();

    ActivateAnimation(mPanel4AndrianGAF, "B_D", WrapMode::Once, false);
    ActivateAnimation(mPanel5GAF, "Dark_Key", WrapMode::Once, false);
    ActivateAnimation(mPanel5GAF, "B_Wake_E", WrapMode::Once, false);
    ActivateAnimation(mPanel6GAF, "B_Wake_E", WrapMode::Once, false);
    // Adrian is in panel 1; the close-ups show their places until he comes.
    mPanel4AndrianGAF->LetFigureGo();
    mPanel6GAF->LetFigureGo();

    mMainSpeechBoxManager = mSpeechBox1Manager;
    // Every line of the page but the storyteller's is Adrian's.
    for (SpeechBoxManager* box : {mSpeechBox1Manager, mSpeechBox2Manager})
        if (box) box->SetSpeaker(mPanel1AndrianGAF->Owner());
    mBallText->SetText("");
    Show(mPanel1Ball1, false);
    Show(mPanel1Ball2, false);
    Show(mPanel2AndrianGAF, false);

    if (mPageCurrentSection == 1) {
        // The ball is on the table and the cat is long gone.
        ActivateAnimation(mPanel1AndrianGAF, "C_Idle", WrapMode::Loop);
        ActivateAnimation(mPanel2AndrianGAF, "D_F", WrapMode::Once, false);
        Show(mPanel1CatGAF, false);
        Show(mPanel2CatGAF, false);
        Show(mPanel2AndrianGAF);
        mAdrianPosition = AdrianPositionEnum::C_Ball;
        mBallStateEnum = BallStateEnum::OnTable;
        Show(mPanel1ShelfBall, false);
        Show(mPanel1Ball2);
        mPanel1AndrianGAF->SetDrawOrder(mPanel1CatGAF->DrawOrder());
        ApplyDrawOrder(mPanel1AndrianGAF);
    } else if (mPageCurrentSection == 0) {
        ActivateAnimation(mPanel1AndrianGAF, "Sleep_Idle", WrapMode::Loop);
        ActivateAnimation(mPanel1CatGAF, "A_Sleep", WrapMode::Loop);
        ActivateAnimation(mPanel2CatGAF, "A_D", WrapMode::Once, false);
        ActivateAnimation(mPanel2AndrianGAF, "A_C", WrapMode::Once, false);
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__START);
    } else {
        // The page saves no other section.
        return;
    }
    ShowCoffeeProps();
    SetState(S::ShowPanel1);
}

void Page01Script::OnPrepareToCloseScreen() {
    PageBaseScript::OnPrepareToCloseScreen();
    StopPanel2HintCO();
}

bool Page01Script::EnterState(SCREEN_STATE newState) {
    using P = AdrianPositionEnum;
    using W = WalkDirectionEnum;
    switch (newState) {
    case S::None:
        break;

    // The opening and the cat.
    case S::ShowPanel1:
        PlacePanelsForEntrance(*this, PanelPlaces());
        StartRoutine(ShowPanelEnterEffect());
        break;
    case S::StartIdle:
        Show(mBackgroundUIClickImage);
        HideOnGoingAnimation();
        EnableCatUICurrentPosition();
        ShowBStateSpeech();
        StartRoutine(CatClickHintCO());
        break;
    case S::CatUp:
        ShowONGoingAnimation();
        ActivateAnimation(mPanel1CatGAF, std::string(1, Letter(mCatPosition)) + "_Up", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_Cat_Jumps_Air);
        mCatState = CatStateEnum::Standing;
        break;
    case S::CatUpIdle:
        EnterCatUpIdle();
        break;
    case S::CatGoToA: EnterCatGoTo(CatPositionEnum::A); break;
    case S::CatGoToB: EnterCatGoTo(CatPositionEnum::B); break;
    case S::CatGoToC: EnterCatGoTo(CatPositionEnum::C); break;
    case S::CatGoToD: EnterCatGoTo(CatPositionEnum::D); break;
    case S::CatGoToE: EnterCatGoTo(CatPositionEnum::E); break;
    case S::CatGoToF: EnterCatGoTo(CatPositionEnum::F); break;
    case S::BallFall:
        ShowONGoingAnimation();
        PlayOnClips({mPanel1CatGAF, mPanel2CatGAF}, "D_Fall", WrapMode::Once);
        // Panel 2 shows the ball falling; panel 1 has it again on the floor.
        Show(mPanel1ShelfBall, false);
        ActivateAnimation(mPanel1AndrianGAF, "Wake_Up", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_D_Fall);
        CancelSpeechOf(mSpeechBox2Manager);
        CancelSpeechOf(mSpeechBox1Manager);
        Say(mMainSpeechBoxManager,
            {{"page_01_D_01", 1.5f, 5, true, true}, {"page_01_D_02", 3, 5}, {"page_01_C_03", 7, 5}});
        AudioManager::Instance()->SwitchBackgroundMusic(Page01Sounds::Music_page01_background_music2);
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__CAT_OUT_OF_WINDOW);
        break;

    // Adrian's hub and his walks.
    case S::AdrianIdle:
        if (mStateNeedToSitDownForBasket) {
            mStateNeedToSitDownForBasket = false;
            return Redirect(newState, S::BasketSitDown);
        }
        EnterAdrianIdle();
        break;
    case S::AdrianGoToB:
        mAdrianWalkDirection =
            mAdrianPosition == P::F_Records || mAdrianPosition == P::G_Basket ? W::Right : W::Left;
        ShowONGoingAnimation();
        WalkTo(P::B_Computer);
        break;
    case S::AdrianGoToC:
        mAdrianWalkDirection =
            mAdrianPosition == P::D_CoffeeMachine || mAdrianPosition == P::E_Door ? W::Left : W::Right;
        ShowONGoingAnimation();
        WalkTo(P::C_Ball);
        break;
    case S::AdrianGoToD:
        ShowONGoingAnimation();
        // No coffee before the ball is put away: he goes to the ball instead.
        if (mBallStateEnum != BallStateEnum::OnTable)
            return Redirect(newState, mAdrianPosition == P::C_Ball ? S::AdrianIdle : S::AdrianGoToC);
        WalkTo(P::D_CoffeeMachine);
        if (!mStateAlreadyWentToCoffeeMachine) {
            mStateAlreadyWentToCoffeeMachine = true;
            Say(mMainSpeechBoxManager, {{"page_01_I_01", 1, 5}});
        }
        break;
    case S::AdrianGoToE:
        ShowONGoingAnimation();
        WalkTo(P::E_Door);
        break;
    case S::AdrianGoToF:
        ShowONGoingAnimation();
        WalkTo(P::F_Records);
        break;
    case S::AdrianGoToG:
        mAdrianWalkDirection = mAdrianPosition == P::F_Records ? W::Right : W::Left;
        ShowONGoingAnimation();
        WalkTo(P::G_Basket);
        break;

    // The fortune ball.
    case S::PickBall:
        ShowONGoingAnimation();
        PlayOnClips({mPanel1AndrianGAF, mPanel2AndrianGAF}, "C_Take_Ball", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_C_Take_Ball);
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__TOOK_BALL);
        break;
    case S::HoldBall_Idle:
        EnterHoldBallIdle();
        break;
    case S::ShakeBallReglar:
        EnterShakeBall(BallStateEnum::ShakedRegular, "C_Ball_Shake", Page01Sounds::Sound_page01_C_Ball_Shake);
        break;
    case S::ShakeBallFast:
        EnterShakeBall(BallStateEnum::ShakedFast, "C_Ball_Shake_Fast", Page01Sounds::Sound_page01_C_Ball_Shake_Fast);
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__SHAKE_FAST);
        break;
    case S::TurnBallToSeeResult:
        ShowONGoingAnimation();
        PlayOnClips({mPanel1AndrianGAF, mPanel2AndrianGAF}, "C_Turn_Ball", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_C_Turn_Ball);
        break;
    case S::ShowBallResults:
        EnterShowBallResults();
        break;
    case S::TurnBallBack:
        ShowONGoingAnimation();
        eng::Tween::Alpha(*mBallText, 0.0f, 0.1f);
        PlayOnClips({mPanel1AndrianGAF, mPanel2AndrianGAF}, "C_Turn_Ball_Back", WrapMode::Once);
        break;
    case S::PutBallOnTable:
        ShowONGoingAnimation();
        PlayOnClips({mPanel1AndrianGAF, mPanel2AndrianGAF}, "C_Put_Ball", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_C_Put_Ball);
        break;

    // The coffee machine.
    case S::CoffeeTakeCup:
    case S::CoffeeDrawer:
    case S::CoffeeTakeSpon:
        PlayCoffeeStep(newState);
        break;
    case S::CoffeePressButton:
        if (mCoffeeState == CoffeeStateEnum::CupFullDrawerClosed) {
            ShowONGoingAnimation();
            Say(mMainSpeechBoxManager, {{"page_01_I_03", 0, 5}});
            return Redirect(newState, S::AdrianIdle);
        }
        PlayCoffeeStep(newState);
        break;
    case S::CoffeeDrink:
        PlayCoffeeStep(newState);
        AudioManager::Instance()->SwitchBackgroundMusic(Page01Sounds::Music_page01_background_music3);
        Say(mMainSpeechBoxManager, {{"page_01_I_05", 7, 5}});
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__DRANK_COFFEE);
        break;

    // The basket, the door and the way out.
    case S::BasketSitDown:
        ShowONGoingAnimation();
        PlayOnClips({mPanel1AndrianGAF, mPanel3AndrianGAF}, "G_Wake_Sit_Down", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_G_Wake_Sit_Down);
        break;
    case S::AdrianBasketIdle:
        EnterAdrianBasketIdle();
        break;
    case S::HandleBasket:
        EnterHandleBasket();
        break;
    case S::OpenDoor:
        ShowONGoingAnimation();
        if (mBasketState != BasketStateEnum::TookKey) {
            Say(mMainSpeechBoxManager, {{"page_01_J_01", 0, 5}});
            mStateIsLookingForKey = true;
            return Redirect(newState, S::AdrianIdle);
        }
        PlayOnClips({mPanel1AndrianGAF, mPanel6GAF}, "E_Out", WrapMode::Once);
        PlayPageSound(Page01Sounds::Sound_page01_E_Out);
        Say(mMainSpeechBoxManager, {{"page_01_M_01", 0, 5}});
        mPanel2AndrianGAF->SetDrawOrder(25);
        ApplyDrawOrder(mPanel2AndrianGAF);
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__GOT_OUT);
        break;
    case S::ExitPanelsEffect:
        StartRoutine(ExitPanelsRoutine(PanelPlaces()));
        break;
    }
    return true;
}

// ---- Small helpers ----

void Page01Script::PlayPageSound(const std::string& sound) { AudioManager::Instance()->PlaySound(sound); }
