// Adrian at the tram stop: his walks between the five places, what happens
// when he arrives, and his idle, the hub every action returns to.
#include "analytics/AnalyticsUtils.h"
#include "presentation/AudioManager.h"
#include "screens/page03/Page03Script.h"

using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

// ---- Walks ----

bool Page03Script::EnterWalk(SCREEN_STATE state) {
    const Walk* walk =
        PageRow(*this, "Walks", StateName(state), Walks(), [state](const Walk& row) { return row.state == state; });
    if (!walk) return false;
    // Worked out before AdrianWalkHelper replaces mAdrianPosition with the target, since
    // SetsOffRight needs the place he leaves. EnterAdrianIdle reads the direction again once he
    // stands still.
    mCurrentWalkDirection =
        walk->SetsOffRight(mAdrianPosition) ? AdrianWalkDirectionEnum::Right : AdrianWalkDirectionEnum::Left;
    AdrianWalkHelper(walk->target);
    return true;
}

// Takes the target as mAdrianPosition at the start of the walk, not at its end, so OnWalkArrived
// and the idle read it as the place he has come to. The sequence name needs both places and must
// be built before that change.
void Page03Script::AdrianWalkHelper(AdrianPositionEnum adrianNewPosition) {
    ShowONGoingAnimation();
    ActivateAnimation(mPanel4AdrianGAF, PairName(Letter(mAdrianPosition), Letter(adrianNewPosition)), WrapMode::Once);
    AudioManager::Instance()->PlaySound3(AudioManager::Sound_general_AdrianWalkCycleFast, true, 0, 1.0f);
    mAdrianPreviousPosition = mAdrianPosition;
    mAdrianPosition = adrianNewPosition;
    mStateAdrianWalking = true;
}

void Page03Script::OnWalkArrived() {
    mStateAdrianWalking = false;
    AudioManager::Instance()->StopSound3();
    if (!RunArrival(*this, Arrivals())) TableMissed("Arrivals", std::string("the walk to ") + Letter(mAdrianPosition));
}

// The first time at the machine with the paper given: the page's checkpoint.
void Page03Script::ReachMachine() {
    // He is at the machine: its close-ups show him from this moment, not from his first blink.
    for (eng::MovieClip* closeUp : {mPanel2GAF, mPanel3GAF}) closeUp->BringFigureBack();
    StartEyesBlinking();
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE3__GOT_TO_MACHINE);
    SayOnBox1("page_03_F_01", 0, 4);
    SaveCheckpoint(1);
    SetState(S::AdrianIdle);
}

// ---- Idle ----

void Page03Script::EnterAdrianIdle() {
    HideOnGoingAnimation();
    // With the letter E and a last walk to the left this gives "E_Idle_Left"; after a walk to the
    // right it stays "E_Idle".
    std::string idle = std::string(1, Letter(mAdrianPosition)) + "_Idle";
    if (mCurrentWalkDirection == AdrianWalkDirectionEnum::Left) idle += "_Left";
    ActivateAnimation(mPanel4AdrianGAF, idle, WrapMode::Loop);
    ActivateAnimation(mPanel4BearGAF, mSignState == SignStateEnum::AfterKick3 ? "Bear_Idle_Back" : "Bear_Idle",
                      WrapMode::Loop);
    // The gorilla's meal runs on by itself.
    const std::string& gorilla = mPanel4GorillaGAF->SequenceName();
    // If one of these three is playing it is left alone, as a restart would cut the meal short.
    // The state comparisons here and for the pig rely on the order of AdrianStateEnum, so a new
    // value must go in at its place in the story.
    if (gorilla != "Gorilla_Take_Bananna" && gorilla != "Gorilla_Eat_Loop" && gorilla != "Gorilla_Back")
        ActivateAnimation(mPanel4GorillaGAF,
                          mAdrianState > AdrianStateEnum::OnTheWayToPickBanana ? "Gorilla_Idle_Back" : "Gorilla_Idle",
                          WrapMode::Loop);
    ActivateAnimation(mPanel4PigGAF, mAdrianState > AdrianStateEnum::OnTheWayToTakePaper ? "Pig_Loop" : "Pig_Idle",
                      WrapMode::Loop);
    EnableIdleHotSpots();
}

// Sets each spot on or off afresh from position and progress, so nothing left from an earlier idle
// matters.
void Page03Script::EnableIdleHotSpots() {
    const ObjectField walkSpots[] = {&Page03Script::mUIAndrianA, &Page03Script::mUIAndrianB,
                                     &Page03Script::mUIAndrianC, &Page03Script::mUIAndrianD,
                                     &Page03Script::mUIAndrianE};
    // Once at the machine with the paper given, Adrian does not walk away.
    bool atMachine = mAdrianPosition == P::D_Machine && mAdrianState >= AdrianStateEnum::GavePaperToPig;
    // The array must keep the order of AdrianPositionEnum, because the index is compared with the
    // position's number: at position 2, mUIAndrianC is off and the other four are on, unless he is
    // held at the machine.
    for (int place = 0; place < 5; ++place)
        EnableUI(this->*walkSpots[place], !atMachine && int(mAdrianPosition) != place);
    bool bySign = mAdrianPosition == P::A || mAdrianPosition == P::E_Sign;
    EnableUI(mUISign, !atMachine && bySign && mSignState != SignStateEnum::AfterKick3);
    EnableUI(mUIBanana, !atMachine && mAdrianState == AdrianStateEnum::BananaOnFloor);
    EnableUI(mUIPaper, !atMachine && mAdrianState == AdrianStateEnum::GaveBananaToGorilla);

    EnableUI(mUIPanel2, atMachine);
    // The button needs the eyes down and the answers need them up, each in its own state, so the
    // two are not on together.
    EnableUI(mUIMachineButton, atMachine && mAdrianState == AdrianStateEnum::GavePaperToPig &&
                                   mEyePosition == EyesPositionEnum::Down);
    bool answering = atMachine && mAdrianState == AdrianStateEnum::MachineIsOn && mEyePosition == EyesPositionEnum::Up;
    for (eng::SceneObject* answer : {mUIMachineEye, mUIMachineVoice, mUIMachineFinger}) EnableUI(answer, answering);
}
