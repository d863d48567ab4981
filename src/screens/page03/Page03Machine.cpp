// The ticket machine at D: Adrian's eyes (panel 2 moves them between the
// button, the middle and the machine's face), the button, the machine's
// sequence of five signals, the player's answers, the tick and the cross,
// and the blinking while he stands there.
#include "analytics/AnalyticsUtils.h"
#include "core/AppConfigurationScript.h"
#include "platform/FocusShade.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "screens/page03/Page03Script.h"
#include "screens/page03/Page03Sounds.h"

using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

// ---- The eyes ----

bool Page03Script::EnterEyeMove(SCREEN_STATE state) {
    static constexpr const char* EYES[] = {"down", "in the middle", "up"};
    const std::string key = StateName(state) + std::string(" with the eyes ") + EYES[int(mEyePosition)];
    const EyeMove* move = PageRow(*this, "EyeMoves", key, EyeMoves(), [this, state](const EyeMove& row) {
        return row.state == state && row.before == mEyePosition;
    });
    if (!move) return false;
    // The first look away ends the blink sound for good.
    if (!mStateMovedEyesUpOrDown) AudioManager::Instance()->StopSound2();
    mStateMovedEyesUpOrDown = true;
    ShowONGoingAnimation();
    mEyePosition = move->after;
    PlayOnClips({mPanel4AdrianGAF, mPanel2GAF}, move->sequence, WrapMode::Once);
    bool machineOn = mAdrianState > AdrianStateEnum::GavePaperToPig;
    ActivateAnimation(mPanel3GAF, machineOn ? std::string(move->sequence) + "_White" : move->sequence,
                      WrapMode::Once);
    return true;
}

void Page03Script::OnEyeMoveEnded(const std::string& sequence) {
    if ((sequence == "D_Mid_Up" || sequence == "D_Mid_Up_White") && mLookingUpInMachineFirstTime) {
        mLookingUpInMachineFirstTime = false;
        SayOnBox1("page_03_F_02", 0, 4);
    }
    static constexpr const char* RESULTS[] = {"undecided", "lost", "won"};
    const std::string key = sequence + " with the game " + RESULTS[int(mMachineGameResult)];
    bool machineOn = mAdrianState == AdrianStateEnum::MachineIsOn;
    const EyeMoveEnd* row = PageRow(*this, "EyeMoveEnds", key, EyeMoveEnds(), [&](const EyeMoveEnd& r) {
        return r.result == mMachineGameResult && (r.sequence.empty() || r.sequence == sequence) &&
               (!r.machineOn || machineOn);
    });
    if (!row) return;
    if (row->next != S::None) SetState(row->next);
}

// ---- The button ----

void Page03Script::EnterActivateMachine() {
    ShowONGoingAnimation();
    PlayOnClips({mPanel4AdrianGAF, mPanel3GAF}, "D_Down_Push_Button", WrapMode::Once);
    PlayPageSound(Page03Sounds::Sound_page03_D_Down_Push_Button);
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE3__MACHINE_IS_ACTIVATED);
}

void Page03Script::OnMachineSwitchedOn() {
    mAdrianState = AdrianStateEnum::MachineIsOn;
    ActivateAnimation(mPanel4MachineGAF, "A_Idle", WrapMode::Once, false);
    // Its face lights up in the close-up at the moment it does on the platform.
    mPanel3MachineGAF->BringFigureBack();
    SetState(S::AdrianIdle);
}

// ---- The sequence ----

// Five signals, at most one pair of equal neighbours: the first repeat drawn
// stays, any later one is drawn again until it differs.
void Page03Script::DrawMachineSequence() {
    const int length = AppConfigurationScript::PAGE03_NUMBER_OF_MACHINE_RIDDLE_ITERATIONS;
    mMachineSequence.assign(length, 0);
    mUserSelectedSequence.assign(length, 0);
    bool repeatAllowed = false;
    for (int i = 0; i < length; ++i) {
        int value = eng::Random::Range(0, 3);
        if (i >= 1 && value == mMachineSequence[i - 1]) {
            if (!repeatAllowed) repeatAllowed = true;
            else
                while (value == mMachineSequence[i - 1]) value = eng::Random::Range(0, 3);
        }
        mMachineSequence[i] = value;
    }
}

eng::Routine Page03Script::ShowMachineSequenceCO() {
    DrawMachineSequence();
    ShadeAllButTheMachine(true);
    int shown = 0;
    for (int value : std::vector<int>(mMachineSequence)) {
        LightSignalLamps(++shown);
        PlayOnClips({mPanel3MachineGAF, mPanel4MachineGAF}, mMachineSequenceString[value], WrapMode::Once);
        PlayPageSound(mMachineSequenceSoundString[value]);
        co_await eng::Wait(0.7f);
        PlayOnClips({mPanel3MachineGAF, mPanel4MachineGAF}, "A_Idle", WrapMode::Once, false);
        co_await eng::Wait(0.3f);
    }
    ShadeAllButTheMachine(false);
    mCurrentSequenceIndex = 0;
    SetState(S::AdrianIdle);
}

void Page03Script::LightSignalLamps(int count) {
    for (int i = 0; i < int(mSignalLamps.size()); ++i) {
        eng::Color color = mSignalLamps[i]->mColor;
        color.a = i < count ? 1.0f : 0.0f;
        mSignalLamps[i]->SetColor(color);
    }
}

void Page03Script::ShadeAllButTheMachine(bool shaded) {
    for (eng::SpriteImage* shade : mSignalShades)
        eng::Tween::Alpha(*shade, shaded ? eng::FocusShade::SHADE_ALPHA : 0, eng::FocusShade::FADE_SECONDS);
}

// ---- The answers ----

bool Page03Script::EnterAnswer(SCREEN_STATE state) {
    const Answer* answer =
        PageRow(*this, "Answers", StateName(state), Answers(), [state](const Answer& row) { return row.state == state; });
    if (!answer) return false;
    ShowONGoingAnimation();
    if (mCurrentSequenceIndex < int(mUserSelectedSequence.size()))
        mUserSelectedSequence[mCurrentSequenceIndex++] = answer->value;
    // The lamps that counted the signals now count the answers given.
    LightSignalLamps(mCurrentSequenceIndex);
    CheckMachineGameSequence();
    PlayOnClips({mPanel4AdrianGAF, mPanel3GAF}, answer->sequence, WrapMode::Once);
    PlayPageSound(*answer->sound);
    return true;
}

// Lost at the first wrong answer, won with the last right one.
void Page03Script::CheckMachineGameSequence() {
    mMachineGameResult = MachineGameResult::None;
    for (int i = 0; i < mCurrentSequenceIndex; ++i) {
        if (mUserSelectedSequence[i] != mMachineSequence[i]) {
            mMachineGameResult = MachineGameResult::Lost;
            return;
        }
    }
    if (mCurrentSequenceIndex == int(mMachineSequence.size())) mMachineGameResult = MachineGameResult::Won;
}

// With a result Adrian looks back to the middle, where the tick or the cross shows.
void Page03Script::HandleMachineSequenceAnimationFinished() {
    CheckMachineGameSequence();
    SetState(mMachineGameResult != MachineGameResult::None ? S::MoveEyesDown : S::AdrianIdle);
}

eng::Routine Page03Script::ShowMachineVSignCO() {
    SayOnBox1("page_03_F_04", 0, 4);
    // The machine in panel 4 is drawn from behind: its signs run the other way.
    ActivateAnimation(mPanel3MachineGAF, "Yes", WrapMode::Once);
    ActivateAnimation(mPanel4MachineGAF, "No", WrapMode::Once);
    PlayPageSound(Page03Sounds::Sound_page03_Good_Beep);
    co_await eng::Wait(2.0f);
    PlayOnClips({mPanel3MachineGAF, mPanel4MachineGAF}, "A_Idle", WrapMode::Once);
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE3__SOLVED_PUZZLE);
    AnalyticsUtils::Instance()->SendRiddleSuccessStatus(AnalyticsUtils::RIDDLE__SCREEN3_MACHINE, true);
    SetState(S::MoveEyesDown);
}

eng::Routine Page03Script::ShowMachineXSignCO() {
    SayOnBox1("page_03_F_03", 0, 4);
    PlayPageSound(Page03Sounds::Sound_page03_Bad_Beep);
    ActivateAnimation(mPanel3MachineGAF, "No", WrapMode::Once);
    ActivateAnimation(mPanel4MachineGAF, "Yes", WrapMode::Once);
    co_await eng::Wait(2.0f);
    PlayOnClips({mPanel3MachineGAF, mPanel4MachineGAF}, "A_Idle", WrapMode::Once);
    co_await eng::Wait(2.0f);
    mMachineGameResult = MachineGameResult::None;
    AnalyticsUtils::Instance()->SendRiddleSuccessStatus(AnalyticsUtils::RIDDLE__SCREEN3_MACHINE, false);
    SetState(S::ShowMachineSequence);
}

// ---- Blinking ----

eng::Routine Page03Script::HandleEyesBlinking() {
    static constexpr const char* BLINKS[] = {"D_Down_Idle", "D_Idle_Mid", "D_Up_Idle"};
    for (;;) {
        co_await eng::Wait(float(eng::Random::Range(2, 6)));
        if (mPanel2GAF->IsPlaying()) continue;
        ActivateAnimation(mPanel2GAF, BLINKS[int(mEyePosition)], WrapMode::Once);
        if (!mStateMovedEyesUpOrDown)
            AudioManager::Instance()->PlaySound2(Page03Sounds::Sound_page03_Blink02, false, 0, 0.4f, 1.0f);
    }
}

void Page03Script::StartEyesBlinking() {
    StopEyesBlinking();
    mEyesBlinkingRoutine = StartRoutine(HandleEyesBlinking());
}

void Page03Script::StopEyesBlinking() {
    mEyesBlinkingRoutine.Stop();
    mEyesBlinkingRoutine = {};
}
