// Adrian in the corridor: his idle (the hub every action returns to), the
// line at A, the roaches, his walks between the places (Walks) with the door
// at B and the camera that follows him, what his arrivals do (Arrivals), and
// the item chain's close-up steps (CloseUpSteps) with the broom held up.
#include <sstream>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page02/Page02Script.h"
#include "screens/page02/Page02Sounds.h"

using S = Page02Script::SCREEN_STATE;
using P = Page02Script::AdrianPositionEnum;
using I = Page02Script::AdrianStateEnum;
using eng::WrapMode;

// ---- Names ----

std::string Page02Script::ItemSuffix(AdrianStateEnum item) {
    switch (item) {
    case I::TookBroom: return "_Broom";
    case I::TookScrewdriver: return "_Screwdriver";
    case I::UsedScrewdriver:
    case I::WheelInPlace: return "_Open_Door";
    case I::TookWheel: return "_Wheel";
    default: return "";
    }
}

// With the wheel turned, the walks between A and the stairs show the hose
// where the wheel has put it.
std::string Page02Script::HoseSuffix(AdrianStateEnum item, int wheelPosition, AdrianPositionEnum from,
                                     AdrianPositionEnum to) {
    bool hoseWalk = from == P::F_Stairs || (from == P::A && to == P::F_Stairs);
    if (item == I::WheelInPlace && wheelPosition >= 1 && hoseWalk) return "_Hose_0" + std::to_string(wheelPosition);
    return ItemSuffix(item);
}

// Once the wheel is gone the door at D stands empty, whatever he carries.
std::string Page02Script::Panel5Suffix(AdrianStateEnum item) {
    return item < I::TookWheel ? ItemSuffix(item) : "_After_Wheel";
}

std::string Page02Script::IdleName(AdrianPositionEnum place, bool facingLeft, AdrianStateEnum item) {
    std::string name = std::string(1, Letter(place)) + "_Idle" + (facingLeft ? "_Left" : "") + ItemSuffix(item);
    return name == "B_Idle" ? "B_Idle_01" : name;
}

// ---- Idle ----

void Page02Script::EnterAdrianIdle() {
    HideOnGoingAnimation();
    // Back from the wheel room: the hose hangs within reach at A.
    if (mAdrianPosition == P::A && mAdrianState == I::WheelInPlace && mWheelPosition >= 1) {
        if (mWheelPosition == 1) ActivateAnimation(mPanel4GAF, "Hose_01_Idle", WrapMode::Loop);
        Show(mUIHose);
    } else {
        bool left = mCurrentWalkDirection == AdrianWalkDirectionEnum::Left;
        ActivateAnimation(mPanel4GAF, IdleName(mAdrianPosition, left, mAdrianState), WrapMode::Loop);
    }
    const Standing now = Now();
    for (const IdleSpot& spot : IdleSpots()) Show(this->*spot.hotSpot, spot.on(now));
    // The handle is cleared when the roach has run, not when the wait ends.
    if (mRoachRoutine.Id() == 0) mRoachRoutine = StartRoutine(HandleRoachMovement());
    if (mAdrianPosition == P::A) HandleAdrianPointAText();
}

// Until the gate is open, A says one of its two lines in turn.
void Page02Script::HandleAdrianPointAText() {
    if (mAdrianState >= I::UsedScrewdriver) return;
    mAPointSpeechIndex = mAPointSpeechIndex == 2 ? 1 : 2;
    Line("page_02_B_0" + std::to_string(mAPointSpeechIndex), 2, 5);
}

// Once the broom has gone up to the cabinet, the roach there has fled.
eng::Routine Page02Script::HandleRoachMovement() {
    co_await eng::Wait(eng::Random::Range(2.0f, 6.0f));
    if (mAdrianState == I::Empty || mAdrianState == I::TookBroom)
        PlayOnClips({mPanel1RoachGAF, mPanel4RoachGAF}, "Roach02", WrapMode::Once);
    else
        ActivateAnimation(mPanel4RoachGAF, "Roach01", WrapMode::Once);
}

// ---- Walks ----

bool Page02Script::EnterWalk(SCREEN_STATE state) {
    const Walk* walk =
        PageRow(*this, "Walks", StateName(state), Walks(), [state](const Walk& row) { return row.state == state; });
    if (!walk) return false;
    mCurrentWalkDirection =
        walk->SetsOffRight(mAdrianPosition) ? AdrianWalkDirectionEnum::Right : AdrianWalkDirectionEnum::Left;
    WalkTo(walk->target);
    return true;
}

void Page02Script::WalkTo(AdrianPositionEnum target) {
    const P from = mAdrianPosition;
    ShowONGoingAnimation();
    if (from == P::A && mSpeechBox1Manager) mSpeechBox1Manager->HideSpeech();

    // Every clip is handed the walk; one that lacks it keeps its picture.
    const std::string pair = PairName(Letter(from), Letter(target));
    ActivateAnimation(mPanel5GAF, pair + Panel5Suffix(mAdrianState), WrapMode::Once);
    PlayOnClips({mPanel4GAF, mPanel4Door1GAF}, pair + HoseSuffix(mAdrianState, mWheelPosition, from, target),
                WrapMode::Once);
    ActivateAnimation(mPanel2GAF, pair + ItemSuffix(mAdrianState), WrapMode::Once);
    PlaySteps();

    AudioManager& audio = *AudioManager::Instance();
    if (from == P::B) {
        audio.StopSound2();
        audio.PlaySound(Page02Sounds::Sound_page02_Door_Close);
    }
    if (target == P::B) {
        // The door is heard opening half a second before he reaches it.
        float walkSeconds = 0;
        if (const eng::ClipDefinition* clip = mPanel4GAF->Definition())
            if (const eng::ClipSequence* walk = clip->Find(mPanel4GAF->SequenceName()))
                walkSeconds = float(walk->lastFrame - walk->firstFrame) / mPanel4GAF->FrameRate();
        float timeToMakeDoorOpenSound = walkSeconds - 0.5f;
        std::ostringstream log;
        log << "timeToMakeDoorOpenSound: " << timeToMakeDoorOpenSound;
        eng::Log::Message(log.str());
        audio.PlaySound2(Page02Sounds::Sound_page02_Door_Open, false, timeToMakeDoorOpenSound, 1.0f, 1.0f);
    }

    mAdrianPreviousPosition = from;
    mAdrianPosition = target;
    TurnCameraTo(target);
    mStateAdrianWalking = true;
}

// The camera looks towards A, B, C and the door D; the gate and the stairs
// are seen from where it already looks.
void Page02Script::TurnCameraTo(AdrianPositionEnum place) {
    std::size_t index = std::size_t(place);
    if (index >= CameraAngles.size()) return;
    eng::Tween::RotateLocal(*mCamera, {0, 0, CameraAngles[index]}, 3.0f).SetDelay(3.0f);
}

void Page02Script::OnWalkEnded() {
    mStateAdrianWalking = false;
    // Up from the wheel room without having put the wheel in place, wherever he arrives.
    if (mAdrianPreviousPosition == P::F_Stairs && mAdrianState != I::WheelInPlace) Line("page_02_M_01");
    RunArrival(*this, Arrivals());
}

// The neighbour answers from behind the door, and talks until Adrian walks away.
void Page02Script::MeetTheNeighbour() {
    Line("page_02_C_01");
    if (mSpeechBox2Manager) mSpeechBox2Manager->SetSpeaker(mPanel4Door1GAF->Owner());
    Say(mSpeechBox2Manager, {{"page_02_C_02", 2, 3}});
    ActivateAnimation(mPanel4Door1GAF, "B_Idle_Broom", WrapMode::Loop);
    EndWalkInIdle();
    AudioManager::Instance()->PlaySound2(Page02Sounds::Sound_page02_Bla_Bla, true, 0, 1.0f, 1.0f);
}

// The steps end before the idle starts, so that the idle's own sound at B is
// not cut with them.
void Page02Script::EndWalkInIdle() {
    AudioManager::Instance()->StopSound3();
    SetState(S::AdrianIdle);
}

// Every pass of an idle at B has its sound, the first and each loop.
void Page02Script::OnPanel4ClipStarted(eng::MovieClip& clip) {
    if (clip.SequenceName().find("B_Idle") != std::string::npos)
        AudioManager::Instance()->PlaySound3(Page02Sounds::Sound_page02_B_Idle, false, 0, 1.0f);
}

// ---- The item chain ----

bool Page02Script::PlayCloseUpStep(SCREEN_STATE state) {
    std::string key = std::string(StateName(state)) + " at item state " + std::to_string(int(mAdrianState));
    const CloseUpStep* step = PageRow(*this, "CloseUpSteps", key, CloseUpSteps(),
                                      [this, state](const CloseUpStep& row) {
                                          return row.state == state && (!row.item || *row.item == mAdrianState);
                                      });
    if (!step) return false;
    ShowONGoingAnimation();
    PlayOnClips({mPanel4GAF, this->*step->closeUp}, step->sequence, WrapMode::Once);
    if (step->line) Line(step->line);
    if (step->sound) PlayPageSound(*step->sound);
    if (step->milestone != 0) SendGameFlowEventWithCheck(step->milestone);
    return true;
}

// The broom up at the cabinet, before and after its door opens: panel 1 takes
// the next push.
void Page02Script::EnterBroomIdle() {
    HideOnGoingAnimation();
    if (mAdrianState == I::OpenedCabinet)
        PlayOnClips({mPanel4GAF, mPanel1GAF}, "B_Broom_Open_Idle", WrapMode::Loop);
    else if (mAdrianState == I::PointingUpToCabinet)
        PlayOnClips({mPanel4GAF, mPanel1GAF}, "B_Broom_Up_Idle", WrapMode::Loop);
    Show(mUIPanel1);
}

void Page02Script::AdvanceItem(AdrianStateEnum item, SCREEN_STATE next, const char* line) {
    mAdrianState = item;
    if (line) Line(line);
    SetState(next);
}
