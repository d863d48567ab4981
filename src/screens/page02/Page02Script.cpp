// Page 2's set-up, its start, the opening and the state machine: EnterState's
// switch names each state's entry, which lives with its part of the story (the
// corridor and the item chain in Page02Walks.cpp, the wheel room and the hose
// in Page02Wheel.cpp), and a row missing from a table sends the page back to
// its hub.
#include "screens/page02/Page02Script.h"

#include "analytics/AnalyticsUtils.h"
#include "flow/ScreensManager.h"
#include "platform/Fields.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"

using S = Page02Script::SCREEN_STATE;
using eng::WrapMode;

namespace {
// Where the broom's head and the red wheel stand in the open storeroom, across
// and up the storeroom's hot spot (0..1).
constexpr eng::Vec2 STOREROOM_BROOM{0.71f, 0.1f};
constexpr eng::Vec2 STOREROOM_WHEEL{0.3f, 0.57f};
} // namespace

void Page02Script::Bind(eng::Fields& f) {
    f.Float("CameraAngleA", CameraAngles[0]);
    f.Float("CameraAngleB", CameraAngles[1]);
    f.Float("CameraAngleC", CameraAngles[2]);
    f.Float("CameraAngleD", CameraAngles[3]);
    f.Component("mPanel1GAF", mPanel1GAF);
    f.Component("mPanel1RoachGAF", mPanel1RoachGAF);
    f.Component("mPanel2GAF", mPanel2GAF);
    f.Component("mPanel3GAF", mPanel3GAF);
    f.Component("mPanel4GAF", mPanel4GAF);
    f.Component("mPanel4Door1GAF", mPanel4Door1GAF);
    f.Component("mPanel4RoachGAF", mPanel4RoachGAF);
    f.Component("mPanel5GAF", mPanel5GAF);
    f.Object("mUIAndrianA", mUIAndrianA);
    f.Object("mUIAndrianB", mUIAndrianB);
    f.Object("mUIAndrianC", mUIAndrianC);
    f.Object("mUIAndrianD", mUIAndrianD);
    f.Object("mUIAndrianE", mUIAndrianE);
    f.Object("mUIAndrianF", mUIAndrianF);
    f.Object("mUIPanel1", mUIPanel1);
    f.Object("mUIPanel2", mUIPanel2);
    f.Object("mUIPanel3", mUIPanel3);
    f.Object("mUIPanel5", mUIPanel5);
    f.Object("mUIElectricCabinet", mUIElectricCabinet);
    f.Object("mUIHose", mUIHose);
    f.Object("mUIReturnToPanel4", mUIReturnToPanel4);
    f.Object("mPanel1", mPanel1);
    f.Object("mPanel2", mPanel2);
    f.Object("mPanel3", mPanel3);
    f.Object("mPanel4", mPanel4);
    f.Object("mPanel5", mPanel5);
    f.Object("mHose1", mHose1);
    f.Object("mHose2", mHose2);
    f.Object("mHose3", mHose3);
    f.Object("mCamera", mCamera);
    f.Object("mCabinetDoorOpen", mCabinetDoorOpen);
    f.Object("mCorridorCabinetOpen", mCorridorCabinetOpen);
    f.Object("mBroomLeaning", mBroomLeaning);
    f.Object("mWheelOnFitting", mWheelOnFitting);
    f.Object("mHoseHeld", mHoseHeld);
    f.Object("mGateArt", mGateArt);
    f.Object("mGateArtOpen", mGateArtOpen);
    f.Object("mExitBar", mExitBar);
    f.Object("mExitOpen", mExitOpen);
}

void Page02Script::OnCreate() {
    InitBaseScript();

    SubscribeClipStarted(mPanel4GAF, &Page02Script::OnPanel4ClipStarted);
    SubscribeClipStopped(mPanel4GAF, &Page02Script::OnPanel4ClipStopped);
    SubscribeClipStopped(mPanel3GAF, &Page02Script::OnPanel3ClipStopped);
    SubscribeClipStopped(mPanel4RoachGAF, &Page02Script::OnPanel4RoachClipStopped);

    // The fields start at their creation values (see their initialisers).
    StartCommon();
}

void Page02Script::OnStartScreen() {
    HandleMarksOnUI();
    TurnOffAllMarks();
    ShowHoses(false);

    ActivateAnimation(mPanel4Door1GAF, "A_B", WrapMode::Once, false);
    ActivateAnimation(mPanel4RoachGAF, "Roach01", WrapMode::Once, false);
    ActivateAnimation(mPanel2GAF, "A_Idle", WrapMode::Once, false);
    ActivateAnimation(mPanel3GAF, "A_Idle", WrapMode::Once, false);
    mCamera->SetLocalRotation({0, 0, CameraAngles[0]});

    if (mPageCurrentSection == 1) {
        // Back with the screwdriver in hand, the cabinet left open.
        ActivateAnimation(mPanel1GAF, "A_Idle_Open", WrapMode::Once, false);
        ActivateAnimation(mPanel5GAF, "A_D_Screwdriver", WrapMode::Once, false);
        ActivateAnimation(mPanel4GAF, "A_Idle_Screwdriver", WrapMode::Loop);
        mAdrianState = I::TookScrewdriver;
    } else if (mPageCurrentSection == 0) {
        ActivateAnimation(mPanel4GAF, "Adrian_Walk", WrapMode::Once, false);
        ActivateAnimation(mPanel1GAF, "A_Idle_Broom", WrapMode::Once, false);
        ActivateAnimation(mPanel5GAF, "A_Idle", WrapMode::Once, false);
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE2__START);
    }
    SetState(S::ShowPanelsEffect);
}

// Panel 4 grows in; on a fresh page Adrian walks in and the two opening
// lines are said before the close-ups slide in.
eng::Routine Page02Script::ShowPanelEnterEffect() {
    eng::Tween::Scale(*mPanel4, eng::Vec3{1, 1, 1}, 0.8f).SetEase(eng::Ease::OutCubic);
    eng::Tween::Move(*mPanel4, {1.38f, 1.72f, 0}, 0.8f).SetEase(eng::Ease::OutCubic);
    if (mPageCurrentSection == 0) {
        co_await eng::Wait(1.0f);
        PlaySteps();
        ActivateAnimation(mPanel4GAF, "Adrian_Walk", WrapMode::Once);
        co_await eng::Wait(1.66f);

        AudioManager::Instance()->StopSound3();
        ActivateAnimation(mPanel4GAF, "A_Idle", WrapMode::Loop);
        PlaceSpeechBox(mSpeechBox1Manager, {-724, 275}, 1220);
        Say(mSpeechBox1Manager, {{"page_02_A_01", 0, 5, false, true}});
        co_await eng::Wait(2.0f);

        PlaceSpeechBox(mSpeechBox2Manager, {708, -283}, 1520);
        if (mSpeechBox2Manager) mSpeechBox2Manager->SetSpeaker(mPanel4GAF->Owner());
        Say(mSpeechBox2Manager, {{"page_02_A_02", 0, 3, false}});
        co_await eng::Wait(3.5f);
    }
    // The boxes' places for the rest of the page.
    PlaceSpeechBox(mSpeechBox1Manager, {-867, 107});
    PlaceSpeechBox(mSpeechBox2Manager, {574, -460});
    SlidePanelToRest(*mPanel4);
    co_await eng::Wait(0.4f);
    SlidePanelsToRest(*this, PanelPlaces(), &Page02Script::mPanel4);
    co_await eng::Wait(1.0f);

    SetState(S::AdrianIdle);
    ScreensManager::Instance()->PauseButtonEnabled(true);
}

bool Page02Script::EnterState(SCREEN_STATE newState) {
    ShowProps(newState);
    switch (newState) {
    case S::None:
        break;

    // The opening, the corridor and the walks.
    case S::ShowPanelsEffect:
        PlacePanelsForEntrance(*this, PanelPlaces());
        mPanel4->SetLocalScale({0, 0, 0});
        StartRoutine(ShowPanelEnterEffect());
        break;
    case S::AdrianIdle:
        EnterAdrianIdle();
        break;
    case S::AdrianGoToA:
    case S::AdrianGoToB:
    case S::AdrianGoToD:
    case S::AdrianGoToE:
    case S::AdrianGoToF:
        return EnterWalk(newState);
    case S::AdrianGoToC:
        // There is no walk to C: from the corridor he only gets as far as B.
        return Redirect(newState, mAdrianPosition == P::B ? S::AdrianIdle : S::AdrianGoToB);

    // The broom, the cabinet and the gate (CloseUpSteps).
    case S::HandlePanel5:
    case S::HandleElectricCabinet:
    case S::HandlePanel1:
    case S::HandlePanel2:
        return PlayCloseUpStep(newState);
    case S::BroomIdle:
        EnterBroomIdle();
        break;

    // The wheel room.
    case S::HandlePanel3:
        EnterPutWheel();
        break;
    case S::WalkToWheel:
        EnterWalkToWheel();
        break;
    case S::WheelIdle:
        EnterWheelIdle();
        break;
    case S::WheelOut:
        EnterWheelOut();
        break;
    case S::HandsOffWheel:
        ShowONGoingAnimation();
        ActivateAnimation(mPanel3GAF, WheelLettingGoName(mWheelPosition), WrapMode::Once);
        break;
    case S::MoveWheelUp:
    case S::MoveWheelDown:
        EnterWheelTurn(newState == S::MoveWheelUp);
        break;

    // The hose and the way out.
    case S::HandleHose:
        return EnterHandleHose();
    case S::GetOut:
        EnterGetOut();
        break;
    case S::ExitPanelsEffect:
        StartRoutine(ExitPanelsRoutine(PanelPlaces()));
        break;
    }
    return true;
}

// ---- A missing row ----

// Where the page waits for the player's next tap: the wheel room while he is
// down the stairs, the broom held up at the cabinet until the screwdriver
// drops, else his idle in the corridor.
Page02Script::SCREEN_STATE Page02Script::HubState() const {
    if (mAdrianPosition == P::F_Stairs) return S::WheelIdle;
    if (mAdrianState == I::PointingUpToCabinet || mAdrianState == I::OpenedCabinet) return S::BroomIdle;
    return S::AdrianIdle;
}

// A missed row comes in the entry of the state a tap or an ending asked for,
// before the page has left the state it was in. When that state is the hub,
// its entry runs again, so its hot spots take taps; otherwise the page goes
// to the hub. The entry that missed returns false, so the state it was asked
// for is not kept.
void Page02Script::OnTableMissed() {
    SCREEN_STATE hub = HubState();
    if (State() == hub) EnterState(hub);
    else SetState(hub);
}

// ---- Small helpers ----

void Page02Script::PlayPageSound(const std::string& sound) { AudioManager::Instance()->PlaySound(sound); }

// Adrian's steps loop on channel 3 until the walk's end stops them.
void Page02Script::PlaySteps() {
    AudioManager::Instance()->PlaySound3(AudioManager::Sound_general_AdrianWalkCycleFast, true, 0, 1.0f);
}

void Page02Script::Line(const std::string& term, float delay, float seconds) {
    if (mSpeechBox1Manager) mSpeechBox1Manager->SetSpeaker(AdrianNow());
    Say(mSpeechBox1Manager, {{term, delay, seconds}});
}

// At the stairs he is down in the wheel room; everywhere else in the corridor.
eng::SceneObject* Page02Script::AdrianNow() const {
    return (mAdrianPosition == P::F_Stairs ? mPanel3GAF : mPanel4GAF)->Owner();
}

void Page02Script::ShowProps(SCREEN_STATE state) {
    Show(mCabinetDoorOpen, mAdrianState >= I::OpenedCabinet);
    // The corridor's cabinet opens with the broom's push, as the close-up shows it.
    bool opening = state == S::HandlePanel1 && mAdrianState == I::PointingUpToCabinet;
    Show(mCorridorCabinetOpen, opening || mAdrianState >= I::OpenedCabinet);
    // He leans the broom on the wall to catch the screwdriver, and leaves it there.
    bool catching = state == S::HandlePanel1 && mAdrianState == I::OpenedCabinet;
    Show(mBroomLeaning, catching || mAdrianState >= I::TookScrewdriver);
    MarkStoreroomThing();
    // At the wheel his hands are on it, and his picture shows it.
    bool atWheel = state == S::WheelIdle || state == S::MoveWheelUp || state == S::MoveWheelDown ||
                   state == S::HandsOffWheel;
    Show(mWheelOnFitting, mAdrianState == I::WheelInPlace && !atWheel);
    // The hose leaves his hands with the grab's end, not a frame later.
    if (state != S::HandleHose) Show(mHoseHeld, false);
    // The corridor's gate opens as the close-up's does, with the screwdriver.
    bool unscrewing = state == S::HandlePanel2 && mAdrianState == I::TookScrewdriver;
    Show(mGateArtOpen, unscrewing || mStateGateIsOpen);
    Show(mGateArt, !unscrewing && !mStateGateIsOpen);
    // The exit is barred from inside until he is up on the landing: there he has
    // lifted the bar off and the door stands open.
    Show(mExitBar, mAdrianPosition != P::C);
    Show(mExitOpen, mAdrianPosition == P::C);
}

void Page02Script::MarkStoreroomThing() {
    auto* spot = mUIPanel5 ? mUIPanel5->GetComponent<eng::UiImage>() : nullptr;
    if (!spot) return;
    spot->mMarkAt = mAdrianState == I::Empty ? STOREROOM_BROOM : STOREROOM_WHEEL;
}
