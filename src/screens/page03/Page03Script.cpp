// Page 3's set-up, its start and the state machine: every state's entry
// actions are in the one switch of EnterState, and a missed table row sends
// the page back to Adrian's idle.
#include "screens/page03/Page03Script.h"

#include "analytics/AnalyticsUtils.h"
#include "flow/ScreensManager.h"
#include "platform/Fields.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page03/Page03Sounds.h"

using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

void Page03Script::Bind(eng::Fields& f) {
    f.Component("mPanel1GAF", mPanel1GAF);
    f.Component("mPanel2GAF", mPanel2GAF);
    f.Component("mPanel3GAF", mPanel3GAF);
    f.Component("mPanel3MachineGAF", mPanel3MachineGAF);
    f.Component("mPanel4AdrianGAF", mPanel4AdrianGAF);
    f.Component("mPanel4BananaGAF", mPanel4BananaGAF);
    f.Component("mPanel4BearGAF", mPanel4BearGAF);
    f.Component("mPanel4GorillaGAF", mPanel4GorillaGAF);
    f.Component("mPanel4MachineGAF", mPanel4MachineGAF);
    f.Component("mPanel4PaperGAF", mPanel4PaperGAF);
    f.Component("mPanel4PigGAF", mPanel4PigGAF);
    f.Component("mPanel4SignGAF", mPanel4SignGAF);
    f.Component("mPanel4TrainGAF", mPanel4TrainGAF);
    f.Object("mUIAndrianA", mUIAndrianA);
    f.Object("mUIAndrianB", mUIAndrianB);
    f.Object("mUIAndrianC", mUIAndrianC);
    f.Object("mUIAndrianD", mUIAndrianD);
    f.Object("mUIAndrianE", mUIAndrianE);
    f.Object("mUISign", mUISign);
    f.Object("mUIBanana", mUIBanana);
    f.Object("mUIPaper", mUIPaper);
    f.Object("mUIPanel2", mUIPanel2);
    f.Object("mUIMachineButton", mUIMachineButton);
    f.Object("mUIMachineEye", mUIMachineEye);
    f.Object("mUIMachineVoice", mUIMachineVoice);
    f.Object("mUIMachineFinger", mUIMachineFinger);
    f.Object("mPanel1", mPanel1);
    f.Object("mPanel2", mPanel2);
    f.Object("mPanel3", mPanel3);
    f.Object("mPanel4", mPanel4);
    f.Component("mBlackOverlayBK", mBlackOverlayBK);
    f.Components("mSignalShades", mSignalShades);
    f.Components("mSignalLamps", mSignalLamps);
    f.Component("mBlackOverlayText", mBlackOverlayText);
}

void Page03Script::OnCreate() {
    InitBaseScript();

    SubscribeClipStopped(mPanel4AdrianGAF, &Page03Script::OnAdrianClipStopped);
    SubscribeClipStopped(mPanel4BearGAF, &Page03Script::OnBearClipStopped);
    SubscribeClipStopped(mPanel4TrainGAF, &Page03Script::OnTrainClipStopped);
    SubscribeClipStopped(mPanel4GorillaGAF, &Page03Script::OnGorillaClipStopped);
    SubscribeClipStopped(mPanel4PigGAF, &Page03Script::OnPigClipStopped);
    SubscribeClipStopped(mPanel1GAF, &Page03Script::OnRouteClipStopped);
    SubscribeClipStopped(mPanel3GAF, &Page03Script::OnPanel3ClipStopped);

    // The overlay is clear and lets taps through until the tram or the wait needs it.
    mBlackOverlayBK->mReceivesTaps = false;
    mBlackOverlayBK->SetColor({0, 0, 0, 0});
    mBlackOverlayText->SetColor({1, 1, 1, 0});
    StartCommon();
}

void Page03Script::OnStartScreen() {
    HandleMarksOnUI();
    TurnOffAllMarks();
    // Adrian says the page's lines; the storyteller's are marked where they are said.
    for (SpeechBoxManager* box : {mSpeechBox1Manager, mSpeechBox2Manager})
        if (box) box->SetSpeaker(mPanel4AdrianGAF->Owner());

    if (mPageCurrentSection == 0) {
        PlayOnClips({mPanel2GAF, mPanel3GAF, mPanel3MachineGAF}, "A_Idle", WrapMode::Once, false);
        // He arrives at A: the close-ups of him at the machine, and its face, wait empty until he is there.
        for (eng::MovieClip* closeUp : {mPanel2GAF, mPanel3GAF, mPanel3MachineGAF}) closeUp->LetFigureGo();
        ActivateAnimation(mPanel4AdrianGAF, "Adrian_Enter", WrapMode::Once, false);
        ActivateAnimation(mPanel4BananaGAF, "Bear_Drop", WrapMode::Once, false);
        ActivateAnimation(mPanel4MachineGAF, "D_Mid_Idle_Black", WrapMode::Once, false);
        ActivateAnimation(mPanel4PaperGAF, "Paper_Idle", WrapMode::Once, false);
        ActivateAnimation(mPanel4SignGAF, "E_Kick_01", WrapMode::Once, false);
        ActivateAnimation(mPanel4BearGAF, "Bear_Idle", WrapMode::Loop);
        ActivateAnimation(mPanel4GorillaGAF, "Gorilla_Idle", WrapMode::Loop);
        ActivateAnimation(mPanel4PigGAF, "Pig_Idle", WrapMode::Loop);
        SetState(S::ShowPanelsEnterEffectPart1);
        StartRoutine(ActivateTrainNextStep(true));
        SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE3__START);
    } else if (mPageCurrentSection == 1) {
        // Back at the machine: the animals let him by and the paper is gone.
        ActivateAnimation(mPanel1GAF, "Train_C_D", WrapMode::Once, false);
        PlayOnClips({mPanel2GAF, mPanel3GAF, mPanel3MachineGAF}, "A_Idle", WrapMode::Once, false);
        ActivateAnimation(mPanel4AdrianGAF, "D_Idle_Mid", WrapMode::Once, false);
        ActivateAnimation(mPanel4BananaGAF, "Bear_Drop", WrapMode::Once, false);
        ActivateAnimation(mPanel4MachineGAF, "D_Mid_Idle_Black", WrapMode::Once, false);
        ActivateAnimation(mPanel4SignGAF, "Sign_Down", WrapMode::Once, false);
        ActivateAnimation(mPanel4BearGAF, "Bear_Idle_Back", WrapMode::Loop);
        ActivateAnimation(mPanel4GorillaGAF, "Gorilla_Idle_Back", WrapMode::Loop);
        ActivateAnimation(mPanel4PigGAF, "Pig_Loop", WrapMode::Once);
        Show(mPanel4PaperGAF, false);
        // The machine is still off: its screen in the close-up stays dark until it shows its signals.
        mPanel3MachineGAF->LetFigureGo();
        mAdrianPosition = P::D_Machine;
        mAdrianState = AdrianStateEnum::GavePaperToPig;
        mSignState = SignStateEnum::AfterKick3;
        SetState(S::ShowPanelsEnterEffectPart1);
        StartEyesBlinking();
        StartRoutine(ActivateTrainNextStep(false));
    }
}

void Page03Script::OnPrepareToCloseScreen() {
    PageBaseScript::OnPrepareToCloseScreen();
    StopEyesBlinking();
}

bool Page03Script::EnterState(SCREEN_STATE newState) {
    switch (newState) {
    case S::None:
        break;

    // Panels in and out.
    case S::ShowPanelsEnterEffectPart1:
        PlacePanelsForEntrance(*this, PanelPlaces());
        mPanel4->SetLocalScale({0, 0, 0});
        StartRoutine(ShowPanelEnterEffectPart1());
        break;
    case S::ShowPanelsEnterEffectPart2:
        StartRoutine(ShowPanelEnterEffectPart2());
        break;
    case S::ExitPanelsEffect:
        StartRoutine(ExitPanelsRoutine(PanelPlaces(), AnalyticsUtils::FLOW__PAGE3__GOT_ON_TRAIN));
        break;

    // Adrian's hub and his walks.
    case S::AdrianIdle:
        EnterAdrianIdle();
        break;
    case S::AdrianGoToA:
    case S::AdrianGoToB:
    case S::AdrianGoToC:
    case S::AdrianGoToD:
    case S::AdrianGoToE:
        return EnterWalk(newState);

    // The sign, the banana and the paper.
    case S::HandleSign:
        return EnterHandleSign();
    case S::TakeBanana:
        EnterTakeBanana();
        break;
    case S::TakePaper:
        EnterTakePaper();
        break;

    // The eyes and the machine.
    case S::MoveEyesUp:
    case S::MoveEyesDown:
        return EnterEyeMove(newState);
    case S::ActivateMachine:
        EnterActivateMachine();
        break;
    case S::HandleMachineEye:
    case S::HandleMachineVoice:
    case S::HandleMachineFinger:
        return EnterAnswer(newState);
    case S::ShowMachineSequence:
        ShowONGoingAnimation();
        StartRoutine(ShowMachineSequenceCO());
        break;
    case S::ShowMachineVSign:
        StartRoutine(ShowMachineVSignCO());
        break;
    case S::ShowMachineXSign:
        StartRoutine(ShowMachineXSignCO());
        break;

    // The ticket and the wait for the tram.
    case S::GetTicket:
        ShowONGoingAnimation();
        mTrainStepsEnded = true;
        PlayOnClips({mPanel4AdrianGAF, mPanel3GAF}, "D_Down_Ticket", WrapMode::Once);
        PlayPageSound(Page03Sounds::Sound_page03_D_Down_Ticket);
        break;
    case S::ShowBlackOverlayWaitingForTram:
        ShowONGoingAnimation();
        StopEyesBlinking();
        StartRoutine(ShowBlackOverlayWaitingForTramCO());
        break;
    }
    return true;
}

// A row is missed in an entry, before its animation has switched the hot
// spots off, or at the end of a walk, an anger or a look, with them all off.
// Adrian's idle switches every one of them on or off for where he stands, so
// the page goes there; when it is there already, as for a tap from the idle,
// the idle's entry runs again (a change to the same state would be ignored).
// An errand he was on is dropped, so the banana, the paper and the sign take
// taps again as they did before he set off.
void Page03Script::OnTableMissed() {
    mStateOnTheWayToKickSign = false;
    if (mAdrianState == AdrianStateEnum::OnTheWayToPickBanana) mAdrianState = AdrianStateEnum::BananaOnFloor;
    if (mAdrianState == AdrianStateEnum::OnTheWayToTakePaper) mAdrianState = AdrianStateEnum::GaveBananaToGorilla;
    if (State() == S::AdrianIdle) EnterState(S::AdrianIdle);
    else SetState(S::AdrianIdle);
}

// ---- Panels ----

eng::Routine Page03Script::ShowPanelEnterEffectPart1() {
    eng::Tween::Scale(*mPanel4, {1, 1, 1}, 0.8f).SetEase(eng::Ease::OutCubic);
    // It grows where it rests, so nothing moves when the other panels come in.
    eng::Tween::Move(*mPanel4, {0, 0, 0}, 0.8f).SetEase(eng::Ease::OutCubic);
    co_await eng::Wait(1.0f);
    if (mPageCurrentSection != 0) {
        StartRoutine(ShowPanelEnterEffectPart2());
        co_return;
    }
    AudioManager::Instance()->PlaySound3(AudioManager::Sound_general_AdrianWalkCycleFast, true, 0, 1.0f);
    ActivateAnimation(mPanel4AdrianGAF, "Adrian_Enter", WrapMode::Once);
}

eng::Routine Page03Script::ShowPanelEnterEffectPart2() {
    if (mPageCurrentSection == 0) {
        co_await eng::Wait(1.0f);
        PlaceSpeechBox(mSpeechBox1Manager, {-570, 340}, 1270);
        Say(mSpeechBox1Manager, {{"page_03_A_01", 0, 5, false, true}});
        co_await eng::Wait(2.0f);
        PlaceSpeechBox(mSpeechBox2Manager, {600, -380}, 1270);
        Say(mSpeechBox2Manager, {{"page_03_A_02", 0, 3, false}});
        co_await eng::Wait(3.5f);
        SlidePanelToRest(*mPanel4);
        co_await eng::Wait(0.4f);
    }
    // The boxes' places for the rest of the page.
    PlaceSpeechBox(mSpeechBox1Manager, {-271, 252});
    PlaceSpeechBox(mSpeechBox2Manager, {1013, -440});
    SlidePanelsToRest(*this, PanelPlaces());
    co_await eng::Wait(1.0f);
    SetState(S::AdrianIdle);
    ScreensManager::Instance()->PauseButtonEnabled(true);
}

// ---- Small helpers ----

void Page03Script::SayOnBox1(const char* term, float delay, float seconds, bool narration) {
    Say(mSpeechBox1Manager, {{term, delay, seconds, true, narration}});
}

void Page03Script::PlayPageSound(const std::string& sound) { AudioManager::Instance()->PlaySound(sound); }
