// Page 1's set-up, its start and the state machine: EnterState's switch
// names each state's entry, which lives with its part of the story (the
// panels and the cat, Adrian, the ball, each in its own file), and a row
// missing from a table sends the page back to its hub.
#include "screens/page01/Page01Script.h"

#include "analytics/AnalyticsUtils.h"
#include "platform/Fields.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"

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
    f.Object("mPanel2FloorBall", mPanel2FloorBall);
    f.Object("mPanel2TableBall", mPanel2TableBall);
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
    ShowBallOnFloor(false);
    ShowBallOnTable(false);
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
        ShowBallOnTable();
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
    switch (newState) {
    case S::None:
        break;

    // The opening and the cat.
    case S::ShowPanel1:
        EnterShowPanel1();
        break;
    case S::StartIdle:
        EnterStartIdle();
        break;
    case S::CatUp:
        EnterCatUp();
        break;
    case S::CatUpIdle:
        EnterCatUpIdle();
        break;
    case S::CatGoToA:
    case S::CatGoToB:
    case S::CatGoToC:
    case S::CatGoToD:
    case S::CatGoToE:
    case S::CatGoToF:
        return EnterCatJump(newState);
    case S::BallFall:
        EnterBallFall();
        break;

    // Adrian's hub and his walks.
    case S::AdrianIdle:
        return EnterAdrianIdle();
    case S::AdrianGoToB:
    case S::AdrianGoToC:
    case S::AdrianGoToD:
    case S::AdrianGoToE:
    case S::AdrianGoToF:
    case S::AdrianGoToG:
        return EnterAdrianWalk(newState);

    // His acts seen in panel 1 and a close-up (Acts), and the ball's shakes.
    case S::PickBall:
    case S::TurnBallToSeeResult:
    case S::TurnBallBack:
    case S::PutBallOnTable:
    case S::BasketSitDown:
        return EnterAct(newState);
    case S::HoldBall_Idle:
        EnterHoldBallIdle();
        break;
    case S::ShakeBallReglar:
    case S::ShakeBallFast:
        EnterShakeBall(newState);
        break;
    case S::ShowBallResults:
        EnterShowBallResults();
        break;

    // The coffee machine, the basket, the door and the way out.
    case S::CoffeeTakeCup:
    case S::CoffeeDrawer:
    case S::CoffeeTakeSpon:
        return PlayCoffeeStep(newState);
    case S::CoffeePressButton:
        return EnterPressCoffeeButton();
    case S::CoffeeDrink:
        return EnterDrinkCoffee();
    case S::AdrianBasketIdle:
        EnterAdrianBasketIdle();
        break;
    case S::HandleBasket:
        return EnterHandleBasket();
    case S::OpenDoor:
        return EnterOpenDoor();
    case S::ExitPanelsEffect:
        StartRoutine(ExitPanelsRoutine(PanelPlaces()));
        break;
    }
    return true;
}

// ---- A missing row ----

// Where the page waits for the player's next tap at this point of the story:
// the cat's stand until the ball is knocked down, Adrian holding the ball
// while it is in his hands, the basket while he sits at it, else his idle.
Page01Script::SCREEN_STATE Page01Script::HubState() const {
    if (mBallStateEnum == BallStateEnum::OnShelf) return S::CatUpIdle;
    if (mBallStateEnum != BallStateEnum::OnFloor && mBallStateEnum != BallStateEnum::OnTable) return S::HoldBall_Idle;
    if (SittingAtTheBasket()) return S::AdrianBasketIdle;
    return S::AdrianIdle;
}

// From sitting down until he has the key.
bool Page01Script::SittingAtTheBasket() const {
    return State() == S::BasketSitDown || State() == S::AdrianBasketIdle || State() == S::HandleBasket;
}

// A missed row comes in the entry of the state the tap asked for, before the
// page has left the state the tap came from. When that state is the hub, the
// page stays in it and its entry runs again, so its hot spots take taps;
// otherwise the page goes to the hub. The entry that missed returns false, so
// the state it was asked for is not kept.
void Page01Script::OnTableMissed() {
    SCREEN_STATE hub = HubState();
    if (State() == hub) EnterState(hub);
    else SetState(hub);
}

// ---- Small helpers ----

void Page01Script::PlayPageSound(const std::string& sound) { AudioManager::Instance()->PlaySound(sound); }
