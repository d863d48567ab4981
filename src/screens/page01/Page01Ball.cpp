// The fortune ball: picked up, shaken by shaking the phone or by swiping over
// panel 2, turned to read its answer and at last put on the table.
#include <algorithm>
#include <cmath>

#include "analytics/AnalyticsUtils.h"
#include "core/AppConfigurationScript.h"
#include "core/Format.h"
#include "core/GeneralUtilsScript.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "presentation/MobileUtils.h"
#include "screens/page01/Page01Script.h"
#include "screens/page01/Page01Sounds.h"

using S = Page01Script::SCREEN_STATE;
using eng::WrapMode;

namespace {
// X, the shakes after which every shake is fast, so that nobody gets stuck.
constexpr float MAX_SHAKES = AppConfigurationScript::Page1ShakeMaxNumberOfShakes;

// The shake hint's passes: the finger rests on its press, sweeps, and is
// lifted; the parts fade in and out in HINT_FADE.
constexpr int SHAKE_HINT_PASSES = 3;
constexpr float SHAKE_HINT_PRESS = 0.35f;
constexpr float SHAKE_HINT_LIFTED = 0.45f;
constexpr float HINT_FADE = 0.25f;
// Panel 2 rests at the world's origin, 100 reference canvas units a world unit.
constexpr float CANVAS_UNITS_PER_WORLD_UNIT = 100.0f;
// Where the hand's picture and the trail's lie from the fingertip (world
// units): the trail streams out to the right of a finger that sweeps left.
constexpr eng::Vec2 HAND_FROM_TIP{0.064f, 0.464f};
constexpr eng::Vec2 TRAIL_FROM_TIP{1.66f, 0.0f};
constexpr float TRAIL_LENGTH = 3.2f;
} // namespace

// ---- Holding and shaking ----

// The ball stays on the floor until his hand has it.
void Page01Script::OnBallTakenUp() {
    ShowBallOnFloor(false);
    mBallStateEnum = BallStateEnum::HeldByAdrian;
    SetState(S::HoldBall_Idle);
    Say(mMainSpeechBoxManager, {{"page_01_F_01", 0, 5}});
    mGiveShakeClueRoutine = StartRoutine(GiveShakeClueIfNoAction());
}

void Page01Script::EnterHoldBallIdle() {
    HideOnGoingAnimation();
    PlayOnClips({mPanel1AndrianGAF, mPanel2AndrianGAF}, "C_Ball_Idle", WrapMode::Loop);
    MarkBallInPanel2();
    EnableUI(mUIPanel2);
    eng::Ref<Page01Script> self(this);
    MobileUtils::Instance()->StartShakeDetection([self](float magnitude) {
        if (self) self->OnMobileShake(magnitude);
    });
    StartShakeSwipeDetection();
}

const std::string& Page01Script::ShakeSound(const std::string& sequence) {
    return sequence == "C_Ball_Shake" ? Page01Sounds::Sound_page01_C_Ball_Shake
                                      : Page01Sounds::Sound_page01_C_Ball_Shake_Fast;
}

void Page01Script::EnterShakeBall(SCREEN_STATE state) {
    bool fast = state == S::ShakeBallFast;
    const std::string sequence = fast ? "C_Ball_Shake_Fast" : "C_Ball_Shake";
    ShowONGoingAnimation();
    StopShakeHint();
    // The first shake to count ends both ways of shaking.
    MobileUtils::Instance()->StopShakeDetection();
    StopShakeSwipeDetection();
    if (mGiveShakeClueRoutine) mGiveShakeClueRoutine.Stop();
    mGiveShakeClueRoutine = {};
    mBallStateEnum = fast ? BallStateEnum::ShakedFast : BallStateEnum::ShakedRegular;
    mBallShakeCounter = 3;
    ActivateAnimation(mPanel1AndrianGAF, sequence, WrapMode::Once);
    ActivateAnimation(mPanel2AndrianGAF, sequence, WrapMode::Once);
    PlayPageSound(ShakeSound(sequence));
    if (fast) SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE1__SHAKE_FAST);
}

// Three passes of the shake, each with its sound, before the ball is turned.
void Page01Script::OnBallShakeEnded(const std::string& sequence) {
    --mBallShakeCounter;
    if (mBallShakeCounter <= 0) {
        SetState(S::TurnBallToSeeResult);
        return;
    }
    ActivateAnimation(mPanel1AndrianGAF, sequence, WrapMode::Once);
    ActivateAnimation(mPanel2AndrianGAF, sequence, WrapMode::Once);
    PlayPageSound(ShakeSound(sequence));
}

// The first two device shakes are regular however violent; from the third a
// strong one is fast; after X counted shakes every shake is.
void Page01Script::OnMobileShake(float shakeMagnitude) {
    if (shakeMagnitude > 3.0f && mNumberOfBallShakes >= 2) {
        ++mNumberOfBallShakes;
        SetState(S::ShakeBallFast);
    } else if (MAX_SHAKES > float(mNumberOfBallShakes)) {
        ++mNumberOfBallShakes;
        SetState(S::ShakeBallReglar);
    } else {
        SetState(S::ShakeBallFast);
    }
}

eng::Routine Page01Script::GiveShakeClueIfNoAction() {
    co_await eng::Wait(6.0f);
    Say(mMainSpeechBoxManager, {{"page_01_F_03", 0, 5}});
    OfferShakeHint();
}

// ---- Swipes over panel 2 ----

void Page01Script::StartShakeSwipeDetection() {
    auto* trigger = mUIPanel2->GetComponent<eng::PointerTrigger>();
    if (!trigger) return;
    eng::Ref<Page01Script> self(this);
    mMouseDetectionDownEntry = trigger->Add(eng::PointerEventType::Down, [self](const eng::PointerEvent& e) {
        if (self) self->ShakeSwipeDetectionPointerDown(e);
    });
    mMouseDetectionUpEntry = trigger->Add(eng::PointerEventType::Up, [self](const eng::PointerEvent& e) {
        if (self) self->ShakeSwipeDetectionPointerUp(e);
    });
}

void Page01Script::StopShakeSwipeDetection() {
    auto* trigger = mUIPanel2->GetComponent<eng::PointerTrigger>();
    if (!trigger) return;
    trigger->Remove(mMouseDetectionDownEntry);
    trigger->Remove(mMouseDetectionUpEntry);
}

void Page01Script::ShakeSwipeDetectionPointerDown(const eng::PointerEvent&) {
    mMouseDetectionCurrentCounter = 0;
    mMouseDetectionTimeCounter = 0.5f;
    mMouseDetectionMaxCounter = 0;
    mStateInShakeDetectionMouseDown = true;
}

// The first counted shake is regular whatever its strength; a weak swipe only
// shows the hint, until X shakes are counted and every release is fast.
void Page01Script::ShakeSwipeDetectionPointerUp(const eng::PointerEvent&) {
    mStateInShakeDetectionMouseDown = false;
    float strength = mMouseDetectionMaxCounter;
    eng::Log::Message("Mouse up, Max shake: " + FloatToString(strength));
    if (strength < MOUSE_SHAKE_REGULAR_THRESHHOLD && MAX_SHAKES > float(mNumberOfBallShakes)) {
        OfferShakeHint();
    } else if (strength < MOUSE_SHAKE_FAST_THRESHHOLD && MAX_SHAKES > float(mNumberOfBallShakes)) {
        ++mNumberOfBallShakes;
        SetState(S::ShakeBallReglar);
    } else if (mNumberOfBallShakes == 0) {
        mNumberOfBallShakes = 1;
        SetState(S::ShakeBallReglar);
    } else {
        SetState(S::ShakeBallFast);
    }
}

// The axes are the pointer's speed in canvas heights per second, each frame
// weighted by its length against a 1/60 s frame, so that the sum of their
// squares over a window measures a swipe alike at any frame rate and on any
// screen. At 60 frames a second an axis is the frame's movement in canvas
// units divided by 18.
eng::Vec2 Page01Script::PointerMovementAxes(eng::Vec2 canvasDelta, float frameSeconds) {
    if (frameSeconds <= 0) return {};
    float scale = std::sqrt(frameSeconds / POINTER_AXIS_REFERENCE_FRAME) /
                  (frameSeconds * POINTER_AXIS_UNITS_PER_CANVAS_HEIGHT);
    return canvasDelta * scale;
}

// Swipe strength: the largest sum of squared movement over a completed
// window (the first 0.5 s from the press, then 1 s each). Over the first
// window, 50 is a steady swipe of about 1390 canvas units a second (a finger
// moving some 10 cm/s across a phone, a mouse at 1400 px/s on a full-HD
// window) and 100 one of about 1970.
void Page01Script::Update() {
    if (!mStateInShakeDetectionMouseDown) return;
    eng::World& world = eng::World::Current();
    mMouseDetectionTimeCounter -= world.DeltaTime();
    if (mMouseDetectionTimeCounter <= 0) {
        mMouseDetectionTimeCounter = 1.0f;
        mMouseDetectionMaxCounter = std::max(mMouseDetectionMaxCounter, mMouseDetectionCurrentCounter);
        eng::Log::Message("Counter: " + FloatToString(mMouseDetectionCurrentCounter) +
                          ", max counter: " + FloatToString(mMouseDetectionMaxCounter));
        mMouseDetectionCurrentCounter = 0;
    }
    eng::Vec2 axes = PointerMovementAxes(world.GetInput().PointerDelta(), world.UnscaledDeltaTime());
    mMouseDetectionCurrentCounter += axes.x * axes.x + axes.y * axes.y;
}

// ---- The shake hint ----

void Page01Script::OfferShakeHint() {
    if (!mShowShakeHintCO) mShowShakeHintCO = StartRoutine(ShowShakeHint());
}

// The path of a swipe that counts, with the shaken phone beside it, while a
// finger sweeps it at the speed that counts: first tries are mostly too short
// or too slow, so the hint shows the length and the speed.
eng::Routine Page01Script::ShowShakeHint() {
    for (eng::SpriteImage* part : {mShakeHint, mShakeHintPhone}) eng::Tween::Alpha(*part, 1.0f, HINT_FADE);
    for (int pass = 0; pass < SHAKE_HINT_PASSES; ++pass) {
        PlaceShakeHintFinger(0);
        eng::Tween::Alpha(*mShakeHintHand, 1.0f, HINT_FADE);
        co_await eng::Wait(SHAKE_HINT_PRESS);
        for (float elapsed = 0; elapsed < SHAKE_HINT_SECONDS;) {
            co_await eng::NextFrame();
            elapsed += eng::World::Current().DeltaTime();
            PlaceShakeHintFinger(std::min(1.0f, elapsed / SHAKE_HINT_SECONDS));
        }
        for (eng::SpriteImage* part : {mShakeHintHand, mShakeHintTrail}) eng::Tween::Alpha(*part, 0.0f, HINT_FADE);
        co_await eng::Wait(SHAKE_HINT_LIFTED);
    }
    mShowShakeHintCO = {};
    for (eng::SpriteImage* part : {mShakeHint, mShakeHintPhone}) eng::Tween::Alpha(*part, 0.0f, HINT_FADE);
}

// A counted shake takes the hint away at once.
void Page01Script::StopShakeHint() {
    if (mShowShakeHintCO) mShowShakeHintCO.Stop();
    mShowShakeHintCO = {};
    for (eng::SpriteImage* part : {mShakeHint, mShakeHintTrail, mShakeHintHand, mShakeHintPhone}) {
        eng::Tween::KillAll(part->ColorTargetId());
        part->SetColor({1, 1, 1, 0});
    }
}

void Page01Script::PlaceShakeHintFinger(float along) {
    eng::Vec2 canvas = SHAKE_HINT_FROM + SHAKE_HINT_SWEEP * along - eng::WorldSettings::DEFAULT_CANVAS * 0.5f;
    eng::Vec2 tip = canvas * (1.0f / CANVAS_UNITS_PER_WORLD_UNIT);
    auto place = [tip](eng::SpriteImage& part, eng::Vec2 fromTip) {
        eng::SceneObject& owner = *part.Owner();
        owner.SetLocalPosition({tip.x + fromTip.x, tip.y + fromTip.y, owner.LocalPosition().z});
    };
    place(*mShakeHintHand, HAND_FROM_TIP);
    place(*mShakeHintTrail, TRAIL_FROM_TIP);
    // The trail strengthens as the finger leaves the press, full once the way
    // swept is as long as the trail.
    float swept = std::abs(SHAKE_HINT_SWEEP.x) * along / CANVAS_UNITS_PER_WORLD_UNIT;
    eng::Color colour = mShakeHintTrail->GetColor();
    colour.a = std::min(1.0f, swept / TRAIL_LENGTH);
    mShakeHintTrail->SetColor(colour);
}

// ---- The answer ----

void Page01Script::EnterShowBallResults() {
    HideOnGoingAnimation();
    mBallText->SetColor(GeneralUtilsScript::GetColorTransparent(mBallText->GetColor()));
    if (mBallStateEnum == BallStateEnum::ShakedRegular) {
        mBallText->SetTerm("page_01_ball_result_0");
        Say(mMainSpeechBoxManager, {{"page_01_G_02", 1, 2}, {"page_01_H_01", 1, 2}});
    } else {
        mBallText->SetTerm("page_01_ball_result_1");
        Say(mMainSpeechBoxManager, {{"page_01_H_03", 1, 5}});
    }
    mShowBallResultCO = StartRoutine(ShowBallResultCO());
}

eng::Routine Page01Script::ShowBallResultCO() {
    eng::Tween::Alpha(*mBallText, 1.0f, 0.5f);
    co_await eng::Wait(0.5f);
    Show(mUIPanel2);
    co_await eng::Wait(3.0f);
    mShowBallResultCO = {};
    // As if panel 2 had been tapped, without a counted tap or a marker.
    OnUIPress(mUIPanel2);
}

// The answer is over: it fades as he turns the ball back.
void Page01Script::OnPanel2PressedWithResult() {
    if (mShowBallResultCO) mShowBallResultCO.Stop();
    mShowBallResultCO = {};
    eng::Tween::Alpha(*mBallText, 0.0f, 0.1f);
    SetState(S::TurnBallBack);
}

void Page01Script::OnBallTurnedBack() {
    if (mBallStateEnum == BallStateEnum::ShakedFast) {
        // His reach sets the ball down: it stands on the table from then on,
        // not only once he has stepped back.
        ShowBallOnTable();
        SetState(S::PutBallOnTable);
        return;
    }
    mBallStateEnum = BallStateEnum::HeldByAdrian;
    SetState(S::HoldBall_Idle);
    // "Let's shake it harder": the page waits for the shake again.
    OfferShakeHint();
}

void Page01Script::ShowBallOnFloor(bool shown) {
    Show(mPanel1Ball1, shown);
    Show(mPanel2FloorBall, shown);
}

void Page01Script::ShowBallOnTable(bool shown) {
    Show(mPanel1Ball2, shown);
    Show(mPanel2TableBall, shown);
}

void Page01Script::OnBallOnTable() {
    mBallStateEnum = BallStateEnum::OnTable;
    ShowBallOnTable();
    SaveCheckpoint(1);
    SetState(S::AdrianIdle);
}

// Where the ball is across panel 2's hot spot (0..1 from its lower left): on
// the shelf by the cat, on the floor, in his hands.
void Page01Script::MarkBallInPanel2() {
    auto* image = mUIPanel2->GetComponent<eng::UiImage>();
    if (!image) return;
    if (mBallStateEnum == BallStateEnum::OnShelf) image->mMarkAt = {0.425f, 0.72f};
    else if (mBallStateEnum == BallStateEnum::OnFloor) image->mMarkAt = {0.425f, 0.26f};
    else image->mMarkAt = {0.53f, 0.58f};
}
