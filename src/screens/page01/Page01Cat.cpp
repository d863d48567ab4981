// Page 1's panels sliding in and out, and the cat: asleep, woken, jumping
// between its six places, its hints and the sounds of its landings.
#include "analytics/AnalyticsUtils.h"
#include "flow/ScreensManager.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page01/Page01Script.h"
#include "screens/page01/Page01Sounds.h"

using S = Page01Script::SCREEN_STATE;
using eng::WrapMode;

// ---- Panels ----

void Page01Script::EnterShowPanel1() {
    PlacePanelsForEntrance(*this, PanelPlaces());
    StartRoutine(ShowPanelEnterEffect());
}

eng::Routine Page01Script::ShowPanelEnterEffect() {
    eng::Tween::Alpha(*mTopWhiteLayer, 0.0f, 1.0f);
    if (mPageCurrentSection == 0) {
        co_await eng::Wait(2.0f);
        PlaceSpeechBox(mSpeechBox1Manager, {-700, 220}, 1520);
        Say(mSpeechBox1Manager, {{"page_01_A_01", 0, 5, false, true}});
        co_await eng::Wait(2.0f);
        PlaceSpeechBox(mSpeechBox2Manager, {723, -171}, 1520);
        Say(mSpeechBox2Manager, {{"page_01_A_02", 0, 3, false}});
        co_await eng::Wait(3.5f);
    }
    // The boxes' places for the rest of the page.
    PlaceSpeechBox(mSpeechBox1Manager, {-862.9f, 457.5f});
    PlaceSpeechBox(mSpeechBox2Manager, {594.97f, 63});

    SlidePanelToRest(*mPanel1);
    co_await eng::Wait(0.4f);
    SlidePanelsToRest(*this, PanelPlaces(), &Page01Script::mPanel1);
    co_await eng::Wait(1.0f);

    SetState(mPageCurrentSection != 0 ? S::AdrianIdle : S::StartIdle);
    ScreensManager::Instance()->PauseButtonEnabled(true);
}

// ---- The cat ----

bool Page01Script::CatIsSleeping() const { return mPanel1CatGAF->SequenceName() == "A_Sleep"; }

// The page waits for the first tap on the sleeping cat, with a hint after a while.
void Page01Script::EnterStartIdle() {
    Show(mBackgroundUIClickImage);
    HideOnGoingAnimation();
    EnableCatUICurrentPosition();
    ShowBStateSpeech();
    StartRoutine(CatClickHintCO());
}

// Woken, the cat stands up where it slept.
void Page01Script::EnterCatUp() {
    ShowONGoingAnimation();
    ActivateAnimation(mPanel1CatGAF, std::string(1, Letter(mCatPosition)) + "_Up", WrapMode::Once);
    PlayPageSound(Page01Sounds::Sound_page01_Cat_Jumps_Air);
    mCatState = CatStateEnum::Standing;
}

// The sleeping cat offers only itself; a standing cat offers every other place.
void Page01Script::EnableCatUICurrentPosition() {
    bool sleeping = CatIsSleeping();
    for (const CatSpot& spot : CatSpots()) {
        bool here = mCatPosition == spot.place;
        bool enabled = spot.place == CatPositionEnum::A ? !here || sleeping : !sleeping && !here;
        EnableUI(this->*spot.hotSpot, enabled);
    }
}

void Page01Script::ShowBStateSpeech() {
    if (mCatWasClicked) return;
    Say(mMainSpeechBoxManager,
        {{"page_01_B_02", 7, 5}, {"page_01_B_03", 7, 5}, {"page_01_B_02", 7, 5}, {"page_01_B_03", 7, 5}});
}

void Page01Script::ShowRandomTextBeforeWakeUp() {
    const char* term = eng::Random::Range(0, 2) == 0 ? "page_01_C_01" : "page_01_C_03";
    SpeechBubbleTextVO line(term, 10, 5);
    // mCatPosition is already the target of a jump under way.
    if (mCatPosition != CatPositionEnum::D) {
        Say(mSpeechBox1Manager, {line});
    } else {
        if (mSpeechBox1Manager) mSpeechBox1Manager->HideSpeech();
        Say(mSpeechBox2Manager, {line});
    }
}

void Page01Script::OnCatATapped() {
    if (!mStateCatIsClicked) {
        mStateCatIsClicked = true;
        ShowRandomTextBeforeWakeUp();
    }
    mCatWasClicked = true;
    CancelSpeechOf(mSpeechBox1Manager);
    Show(mHintsArrowGAF, false);
    if (mCatPosition != CatPositionEnum::A) SetState(S::CatGoToA);
    else if (CatIsSleeping()) SetState(S::CatUp);
}

void Page01Script::EnterCatUpIdle() {
    HideOnGoingAnimation();
    char place = Letter(mCatPosition);
    if (mCatPosition == CatPositionEnum::D) {
        ActivateAnimation(mPanel2CatGAF, "D_Stand_Idle", WrapMode::Once);
        MarkBallInPanel2();
        EnableUI(mUIPanel2);
    } else {
        mCatStandLoopsCounter = 2;
    }
    std::string idle = std::string(1, place) + "_Stand_Idle";
    if (mCatPosition == CatPositionEnum::C && mCatWalkDirection == WalkDirectionEnum::Right) idle += "_Right";
    ActivateAnimation(mPanel1CatGAF, idle, WrapMode::Loop);
    EnableCatUICurrentPosition();
}

bool Page01Script::EnterCatJump(SCREEN_STATE state) {
    const CatJump* jumpRow = PageRow(*this, "CatJumps", StateName(state), CatJumps(),
                                     [state](const CatJump& row) { return row.state == state; });
    if (!jumpRow) return false;
    CatPositionEnum target = jumpRow->target;
    std::string jump = {Letter(mCatPosition), '_', Letter(target)};
    bool fromD = mCatPosition == CatPositionEnum::D;
    ShowONGoingAnimation();
    StopPanel2HintCO();
    // At D the cat is seen in panel 2, and the page's lines go to the box beside it.
    mMainSpeechBoxManager = target == CatPositionEnum::D ? mSpeechBox2Manager : mSpeechBox1Manager;
    mCatWalkDirection = jumpRow->SetsOffRight(mCatPosition) ? WalkDirectionEnum::Right : WalkDirectionEnum::Left;
    // The jump keeps the clip's wrap mode: after a stand idle it loops, and
    // its end is reported after the first pass all the same.
    ActivateAnimation(mPanel1CatGAF, jump, mPanel1CatGAF->GetWrapMode());
    if (target == CatPositionEnum::D || fromD) ActivateAnimation(mPanel2CatGAF, jump, WrapMode::Once);
    mCatPosition = target;
    StartRoutine(PlayCatJumpSounds(jump));
    ShowRandomTextBeforeWakeUp();
    return true;
}

void Page01Script::OnCatLanded() { RunArrival(*this, CatArrivals()); }

void Page01Script::KnockBallDown() {
    mMainSpeechBoxManager = mSpeechBox1Manager;
    SetState(S::BallFall);
    StopPanel2HintCO();
    Show(mHintsArrowGAF, false);
}

// The cat knocks the ball off the shelf, falls out of the window with it and
// wakes Adrian; the page's music changes with him.
void Page01Script::EnterBallFall() {
    ShowONGoingAnimation();
    PlayOnClips({mPanel1CatGAF, mPanel2CatGAF}, "D_Fall", WrapMode::Once);
    // Panel 2 shows the ball falling; panel 1 has it again on the floor.
    Show(mPanel1ShelfBall, false);
    ActivateAnimation(mPanel1AndrianGAF, "Wake_Up", WrapMode::Once);
    PlayPageSound(Page01Sounds::Sound_page01_D_Fall);
    CancelSpeechOf(mSpeechBox2Manager);
    CancelSpeechOf(mSpeechBox1Manager);
    Say(mMainSpeechBoxManager, {{"page_01_D_01", 1.5f, 5, true, true}, {"page_01_D_02", 3, 5}, {"page_01_C_03", 7, 5}});
    AudioManager::Instance()->SwitchBackgroundMusic(Page01Sounds::Music_page01_background_music2);
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__CAT_OUT_OF_WINDOW);
}

// The cat is out of the window and the ball on the floor: panel 2 shows
// Adrian's side of the room now.
void Page01Script::OnCatFallEnded() {
    Show(mPanel2AndrianGAF);
    Show(mPanel2CatGAF, false);
    mBallStateEnum = BallStateEnum::OnFloor;
    ShowBallOnFloor();
    int adrianOrder = mPanel1AndrianGAF->DrawOrder();
    mPanel1AndrianGAF->SetDrawOrder(mPanel1CatGAF->DrawOrder());
    mPanel1CatGAF->SetDrawOrder(adrianOrder);
    ApplyDrawOrder(mPanel1AndrianGAF);
    ApplyDrawOrder(mPanel1CatGAF);
    SetState(S::AdrianIdle);
}

// ---- Hints ----

void Page01Script::ShowHintArrow(const char* sequence) {
    Show(mHintsArrowGAF);
    ActivateAnimation(mHintsArrowGAF, sequence, WrapMode::Once);
}

eng::Routine Page01Script::CatClickHintCO() {
    int counter = 30;
    do {
        co_await eng::Wait(1.0f);
        --counter;
    } while (counter > 0);
    if (!mCatWasClicked) ShowHintArrow("Arrow_Down");
}

eng::Routine Page01Script::Panel2ClickHintCO() {
    int counter = 2;
    do {
        co_await eng::Wait(1.0f);
        --counter;
    } while (counter > 0);
    if (mCatPosition == CatPositionEnum::D) ShowHintArrow("Arrow_Down_Panel02");
    mPanel2ClickHintCO = {};
}

// Also takes away the cat hint's arrow.
void Page01Script::StopPanel2HintCO() {
    if (mPanel2ClickHintCO) {
        mPanel2ClickHintCO.Stop();
        Show(mHintsArrowGAF, false);
        mPanel2ClickHintCO = {};
    }
    if (mHintsArrowGAF->IsPlaying()) Show(mHintsArrowGAF, false);
}

// Runs its timetable to the end, whatever the cat does meanwhile; a jump
// without a row in the timetable lands without a sound.
eng::Routine Page01Script::PlayCatJumpSounds(std::string animation) {
    const JumpSounds* row =
        FindRow(CatJumpSounds(), [&animation](const JumpSounds& r) { return r.jump == animation; });
    if (!row) co_return;
    for (int i = 0; i < row->count; ++i) {
        co_await eng::Wait(row->waits[i]);
        PlayPageSound(Page01Sounds::Sound_page01_Cat_Jumps_Air);
    }
}
