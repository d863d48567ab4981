// Adrian on page 1: his walks between the seven places, his idle (the hub
// every action returns to), the coffee machine and the basket with the key.
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page01/Page01Script.h"

using S = Page01Script::SCREEN_STATE;
using eng::WrapMode;

// ---- Walks ----

// After his coffee Adrian is awake: his walks and idles carry "_Wake".
std::string Page01Script::WakePart() const {
    return mCoffeeState == CoffeeStateEnum::DrankCoffee ? "_Wake" : "";
}

void Page01Script::WalkTo(AdrianPositionEnum target) {
    bool drank = mCoffeeState == CoffeeStateEnum::DrankCoffee;
    std::string walk = PairName(Letter(mAdrianPosition), Letter(target), WakePart());
    // A close-up whose clip lacks the walk shows its place without him, and
    // so do those the page no longer tells.
    ActivateAnimation(mPanel1AndrianGAF, walk, WrapMode::Once);
    if (mBallStateEnum != BallStateEnum::OnTable) ActivateAnimation(mPanel2AndrianGAF, walk, WrapMode::Once);
    else mPanel2AndrianGAF->LetFigureGo();
    ActivateAnimation(mPanel3AndrianGAF, walk, WrapMode::Once);
    if (!drank) ActivateAnimation(mPanel4AndrianGAF, walk, WrapMode::Once);
    else mPanel4AndrianGAF->LetFigureGo();
    ActivateAnimation(mPanel6GAF, walk, WrapMode::Once);
    AudioManager::Instance()->PlaySound3(
        drank ? AudioManager::Sound_general_AdrianWalkCycleFast : AudioManager::Sound_general_AdrianWalkCycleSlow,
        true, 0, 1.0f);
    mAdrianPosition = target;
}

// Arrival lines belong to the walks before the coffee.
void Page01Script::OnWalkEnded(char target, bool beforeCoffee) {
    SetState(S::AdrianIdle);
    if (beforeCoffee) {
        if (target == 'C' && mBallStateEnum == BallStateEnum::OnFloor) {
            Say(mMainSpeechBoxManager, {{"page_01_E_03", 0, 5}});
        } else if (target == 'F') {
            CancelSpeechOf(mMainSpeechBoxManager);
            Say(mMainSpeechBoxManager, {{"page_01_E_01", 0, 5}});
        }
    }
    AudioManager::Instance()->StopSound3();
}

// ---- Idle ----

std::string Page01Script::IdleName() const {
    std::string name(1, Letter(mAdrianPosition));
    if (mCoffeeState == CoffeeStateEnum::CupFullDrawerOpened) name += "_Drawer";
    name += WakePart() + "_Idle";
    if (mAdrianWalkDirection == WalkDirectionEnum::Left) name += "_Left";
    if (mCoffeeState == CoffeeStateEnum::CupOnTable || mCoffeeState == CoffeeStateEnum::CupFullDrawerClosed)
        name += "_Cup";
    if (mCoffeeState == CoffeeStateEnum::CupWithSugar) name += "_Cup2";
    return name;
}

void Page01Script::EnterAdrianIdle() {
    HideOnGoingAnimation();
    std::string idle = IdleName();
    ActivateAnimation(mPanel1AndrianGAF, idle, WrapMode::Loop);
    if (mBallStateEnum != BallStateEnum::OnTable) ActivateAnimation(mPanel2AndrianGAF, idle, WrapMode::Loop);
    ActivateAnimation(mPanel3AndrianGAF, idle, WrapMode::Loop);
    if (mAdrianPosition == AdrianPositionEnum::E_Door) ActivateAnimation(mPanel6GAF, "E_Wake_Idle", WrapMode::Loop);
    EnableAdrianIdleHotSpots();
    mAdrianWalkDirection = WalkDirectionEnum::None;
    if (mStateIsLookingForKey) {
        if (mAdrianPosition == AdrianPositionEnum::G_Basket) Say(mMainSpeechBoxManager, {{"page_01_K_04", 0, 3}});
        else if (mAdrianPosition == AdrianPositionEnum::B_Computer)
            Say(mMainSpeechBoxManager, {{"page_01_K_01", 0, 3}});
    }
}

void Page01Script::EnableAdrianIdleHotSpots() {
    bool drank = mCoffeeState == CoffeeStateEnum::DrankCoffee;
    bool atMachine = mAdrianPosition == AdrianPositionEnum::D_CoffeeMachine;
    // In the middle of the coffee he stays at the machine.
    bool makingCoffee = atMachine && mCoffeeState != CoffeeStateEnum::CupInSink && !drank;
    if (!makingCoffee) {
        for (const WalkTarget& target : WalkTargets()) {
            bool now = target.offer == Offer::Always || (target.offer == Offer::AfterCoffee) == drank;
            EnableUI(this->*target.hotSpot, now && mAdrianPosition != target.place);
        }
        if (mAdrianPosition == AdrianPositionEnum::C_Ball && mBallStateEnum == BallStateEnum::OnFloor) {
            MarkBallInPanel2();
            EnableUI(mUIPanel2);
        }
    }
    if (atMachine)
        for (const CoffeeSpot& spot : CoffeeSpots())
            EnableUI(this->*spot.hotSpot, (spot.coffeeStates >> unsigned(mCoffeeState)) & 1u);
    EnableUI(mUIBasket, mBasketState == BasketStateEnum::Full && drank);
    EnableUI(mUIPanel6, mAdrianPosition == AdrianPositionEnum::E_Door);
}

// ---- Coffee ----

void Page01Script::PlayCoffeeStep(SCREEN_STATE state) {
    ShowONGoingAnimation();
    const CoffeeStep* step = FindRow(CoffeeSteps(), [this, state](const CoffeeStep& row) {
        return row.state == state && (!row.coffee || *row.coffee == mCoffeeState);
    });
    if (!step) return;
    PlayOnClips({mPanel1AndrianGAF, mPanel4AndrianGAF}, step->sequence, WrapMode::Once);
    PlayPageSound(*step->sound);
    ShowCoffeeProps(step->sequence);
}

void Page01Script::ShowCoffeeProps(const std::string& stepInHand) {
    // Taking the cup and drinking carry it: it is in his hand, not in its place.
    bool carried = stepInHand == "D_Take_Cup" || stepInHand == "D_Drink_Coffee";
    for (const CoffeeProp& row : CoffeeProps())
        Show(this->*row.prop, !carried && ((row.coffeeStates >> unsigned(mCoffeeState)) & 1u));
}

void Page01Script::OnCoffeeStepEnded(const CoffeeEnd& row) {
    if (row.hold) ActivateAnimation(mPanel4AndrianGAF, row.hold, WrapMode::Once, false);
    if (row.coffee) mCoffeeState = *row.coffee;
    ShowCoffeeProps();
    if (row.walkLeft) mAdrianWalkDirection = WalkDirectionEnum::Left;
    if (row.line) Say(mMainSpeechBoxManager, {{row.line, 0, 5}});
    SetState(S::AdrianIdle);
}

// ---- Basket ----

void Page01Script::EnterAdrianBasketIdle() {
    HideOnGoingAnimation();
    if (mBasketState == BasketStateEnum::HandIn) {
        EnableUI(mUIPanel5);
        return;
    }
    ActivateAnimation(mPanel1AndrianGAF, "G_Wake_sit_Idel", WrapMode::Loop);
    ActivateAnimation(mPanel3AndrianGAF, "G_Wake_sit_Idel", WrapMode::Loop);
    EnableUI(mUIPanel3);
}

void Page01Script::EnterHandleBasket() {
    ShowONGoingAnimation();
    const BasketStep* step =
        FindRow(BasketSteps(), [this](const BasketStep& row) { return row.basket == mBasketState; });
    if (!step) return;
    ActivateAnimation(mPanel5GAF, step->panel5, WrapMode::Once);
    PlayPageSound(*step->sound);
    if (step->flowEvent != 0) SendGameFlowEventWithCheck(step->flowEvent);
    PlayOnClips({mPanel1AndrianGAF, mPanel3AndrianGAF}, step->adrian, WrapMode::Once);
}

void Page01Script::OnShirtTakenOut(const ShirtEnd& row) {
    Show(this->*row.shirt, false);
    Show(this->*row.basketShirt, false);
    Say(mMainSpeechBoxManager, {{row.line, 0, 3}});
    ActivateAnimation(mPanel3AndrianGAF, row.next, WrapMode::Once);
}

void Page01Script::OnKeyTaken() {
    mStateIsLookingForKey = false;
    mBasketState = BasketStateEnum::TookKey;
    mAdrianWalkDirection = WalkDirectionEnum::Right;
    SetState(S::AdrianIdle);
}
