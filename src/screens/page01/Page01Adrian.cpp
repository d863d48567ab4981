// Adrian on page 1: his walks between the seven places, his idle (the hub
// every action returns to), his acts, the coffee machine, the basket with the
// key and the door.
#include "analytics/AnalyticsUtils.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page01/Page01Script.h"
#include "screens/page01/Page01Sounds.h"

using S = Page01Script::SCREEN_STATE;
using eng::WrapMode;

// ---- Walks ----

bool Page01Script::DrankCoffee() const { return mCoffeeState == CoffeeStateEnum::DrankCoffee; }

// After his coffee Adrian is awake: his walks and idles carry "_Wake".
std::string Page01Script::WakePart() const { return DrankCoffee() ? "_Wake" : ""; }

bool Page01Script::EnterAdrianWalk(SCREEN_STATE state) {
    // No coffee before the ball is put away: he goes to the ball instead.
    if (state == S::AdrianGoToD && mBallStateEnum != BallStateEnum::OnTable) {
        ShowONGoingAnimation();
        return Redirect(state, mAdrianPosition == AdrianPositionEnum::C_Ball ? S::AdrianIdle : S::AdrianGoToC);
    }
    const AdrianWalk* walk = PageRow(*this, "AdrianWalks", StateName(state), AdrianWalks(),
                                     [state](const AdrianWalk& row) { return row.state == state; });
    if (!walk) return false;
    mAdrianWalkDirection = walk->SetsOffRight(mAdrianPosition) ? WalkDirectionEnum::Right : WalkDirectionEnum::Left;
    ShowONGoingAnimation();
    WalkTo(walk->target);
    if (walk->target == AdrianPositionEnum::D_CoffeeMachine && !mStateAlreadyWentToCoffeeMachine) {
        mStateAlreadyWentToCoffeeMachine = true;
        Say(mMainSpeechBoxManager, {{"page_01_I_01", 1, 5}});
    }
    return true;
}

void Page01Script::WalkTo(AdrianPositionEnum target) {
    bool drank = DrankCoffee();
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

// His steps stop once the arrival has put him in his idle and said its line.
void Page01Script::OnWalkEnded() {
    RunArrival(*this, AdrianArrivals());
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

bool Page01Script::EnterAdrianIdle() {
    // Sent to the basket from afar, he sits down as soon as he is there.
    if (mStateNeedToSitDownForBasket) {
        mStateNeedToSitDownForBasket = false;
        return Redirect(S::AdrianIdle, S::BasketSitDown);
    }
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
    return true;
}

void Page01Script::EnableAdrianIdleHotSpots() {
    bool drank = DrankCoffee();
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

// ---- Acts ----

bool Page01Script::EnterAct(SCREEN_STATE state) {
    const Act* act =
        PageRow(*this, "Acts", StateName(state), Acts(), [state](const Act& row) { return row.state == state; });
    if (!act) return false;
    ShowONGoingAnimation();
    PlayOnClips({mPanel1AndrianGAF, this->*act->closeUp}, act->sequence, WrapMode::Once);
    if (act->sound) PlayPageSound(*act->sound);
    if (act->flowEvent != 0) SendGameFlowEventWithCheck(act->flowEvent);
    return true;
}

// ---- Coffee ----

bool Page01Script::PlayCoffeeStep(SCREEN_STATE state) {
    ShowONGoingAnimation();
    std::string key = std::string(StateName(state)) + " with the coffee at step " + std::to_string(int(mCoffeeState));
    const CoffeeStep* step = PageRow(*this, "CoffeeSteps", key, CoffeeSteps(), [this, state](const CoffeeStep& row) {
        return row.state == state && (!row.coffee || *row.coffee == mCoffeeState);
    });
    if (!step) return false;
    PlayOnClips({mPanel1AndrianGAF, mPanel4AndrianGAF}, step->sequence, WrapMode::Once);
    PlayPageSound(*step->sound);
    ShowCoffeeProps(step->sequence);
    return true;
}

// The full cup's button again, with the drawer shut: he will not, and says so.
bool Page01Script::EnterPressCoffeeButton() {
    if (mCoffeeState == CoffeeStateEnum::CupFullDrawerClosed) {
        ShowONGoingAnimation();
        Say(mMainSpeechBoxManager, {{"page_01_I_03", 0, 5}});
        return Redirect(S::CoffeePressButton, S::AdrianIdle);
    }
    return PlayCoffeeStep(S::CoffeePressButton);
}

// The coffee wakes him: the page's music changes, and so do his walks and idles.
bool Page01Script::EnterDrinkCoffee() {
    if (!PlayCoffeeStep(S::CoffeeDrink)) return false;
    AudioManager::Instance()->SwitchBackgroundMusic(Page01Sounds::Music_page01_background_music3);
    Say(mMainSpeechBoxManager, {{"page_01_I_05", 7, 5}});
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__DRANK_COFFEE);
    return true;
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

bool Page01Script::EnterHandleBasket() {
    ShowONGoingAnimation();
    std::string key = "the basket at step " + std::to_string(int(mBasketState));
    const BasketStep* step = PageRow(*this, "BasketSteps", key, BasketSteps(),
                                     [this](const BasketStep& row) { return row.basket == mBasketState; });
    if (!step) return false;
    ActivateAnimation(mPanel5GAF, step->panel5, WrapMode::Once);
    PlayPageSound(*step->sound);
    if (step->flowEvent != 0) SendGameFlowEventWithCheck(step->flowEvent);
    PlayOnClips({mPanel1AndrianGAF, mPanel3AndrianGAF}, step->adrian, WrapMode::Once);
    return true;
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
    // Dressed from the basket, he is drawn so on his way to the door, the
    // walks and stands he shares with the morning in pyjamas included.
    for (eng::MovieClip* clip : {mPanel1AndrianGAF, mPanel3AndrianGAF, mPanel6GAF}) clip->WearOutfit("dressed");
    mAdrianWalkDirection = WalkDirectionEnum::Right;
    SetState(S::AdrianIdle);
}

// ---- The door ----

// Without the key the door stays shut: he says so and looks for it.
bool Page01Script::EnterOpenDoor() {
    ShowONGoingAnimation();
    if (mBasketState != BasketStateEnum::TookKey) {
        Say(mMainSpeechBoxManager, {{"page_01_J_01", 0, 5}});
        mStateIsLookingForKey = true;
        return Redirect(S::OpenDoor, S::AdrianIdle);
    }
    PlayOnClips({mPanel1AndrianGAF, mPanel6GAF}, "E_Out", WrapMode::Once);
    PlayPageSound(Page01Sounds::Sound_page01_E_Out);
    Say(mMainSpeechBoxManager, {{"page_01_M_01", 0, 5}});
    mPanel2AndrianGAF->SetDrawOrder(25);
    ApplyDrawOrder(mPanel2AndrianGAF);
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__GOT_OUT);
    return true;
}
