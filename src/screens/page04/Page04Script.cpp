/*
 * Plays the closing page as a chain in which each step starts the next. The first state fades the
 * picture in and starts the clip, and the clip's stop events carry it from Play through Text to
 * Idle. The end of Text opens the full-screen tap spot, and a tap there enters the closing card.
 * The card's last tween calls OnFadeComplete, which reports the screen finished.
 */
#include "screens/page04/Page04Script.h"

#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

using eng::Tween;
using eng::WrapMode;
using State = Page04Script::SCREEN_STATE;

namespace {
const std::string SEQUENCE__PLAY = "Play";
const std::string SEQUENCE__TEXT = "Text";
const std::string SEQUENCE__IDLE = "Idle";

constexpr int MAIN_SCREEN_INDEX = 0;
} // namespace

AssetNeeds Page04Script::Needs() {
    AssetNeeds needs;
    needs.sequences = {{"MainGAF", SEQUENCE__PLAY}, {"MainGAF", SEQUENCE__TEXT}, {"MainGAF", SEQUENCE__IDLE}};
    return needs;
}

void Page04Script::Bind(eng::Fields& f) {
    f.Component("mMainGAF", mMainGAF);
    f.Component("mBossText", mBossText);
    f.Component("mToBeContinuedText", mToBeContinuedText);
    f.Component("mBlackOverlay", mBlackOverlay);
    f.Object("mUIAllScreen", mUIAllScreen);
}

void Page04Script::OnCreate() {
    InitBaseScript();
    SubscribeClipStopped(mMainGAF, &Page04Script::OnMainStoppedPlaying);
    mAdrianAlreadyMissedTrainOnce = false;
    // Kept off until the first state has given it a transparent colour, so it cannot show early.
    mToBeContinuedText->SetEnabled(false);
    StartCommon();
}

void Page04Script::OnStartScreen() {
    HandleMarksOnUI();
    TurnOffAllMarks();
    SetState(State::ShowPanelsEnterEffectPart1);
}

bool Page04Script::EnterState(SCREEN_STATE newState) {
    switch (newState) {
    case State::None:
        break;

    // The office fades in from black and the picture starts.
    case State::ShowPanelsEnterEffectPart1:
        mBlackOverlay->SetColor({0, 0, 0, 1});
        mBossText->SetColor({0, 0, 0, 0});
        mToBeContinuedText->SetColor({1, 1, 1, 0});
        mToBeContinuedText->SetEnabled(true);
        Tween::Alpha(*mBlackOverlay, 0.0f, 1.0f);
        ActivateAnimation(mMainGAF, SEQUENCE__PLAY, WrapMode::Loop, true);
        break;

    case State::WaitForUserInput:
        mUIAllScreen->SetActive(true);
        break;

    // The closing card: black turns to white under the text, then back to the title.
    case State::ShowToBeContinued:
        // Text and black both reach full strength at 1 second and hold until 2.5. Then the text
        // fades while black turns white, ending at 3.5 seconds. The delay must stay longer than
        // the first tweens, or two would drive the same colour at once.
        mToBeContinuedText->SetColor({1, 1, 1, 0});
        mBlackOverlay->SetColor({0, 0, 0, 0});
        Tween::Alpha(*mToBeContinuedText, 1.0f, 1.0f);
        Tween::Alpha(*mBlackOverlay, 1.0f, 1.0f);
        Tween::Alpha(*mToBeContinuedText, 0.0f, 1.0f).SetDelay(2.5f);
        Tween::Color(*mBlackOverlay, {1, 1, 1, 1}, 1.0f).SetDelay(2.5f).OnComplete([this] { OnFadeComplete(); });
        break;
    }
    return true;
}

// Stops of other sequences, Idle among them, fall through, so Idle loops on.
void Page04Script::OnMainStoppedPlaying(eng::MovieClip& clip) {
    const std::string& sequence = clip.SequenceName();
    if (sequence == SEQUENCE__PLAY) {
        // The end of the opening's first cycle: the boss speaks.
        ActivateAnimation(mMainGAF, SEQUENCE__TEXT, WrapMode::Once, true);
        Tween::Alpha(*mBossText, 1.0f, 1.0f);
    } else if (sequence == SEQUENCE__TEXT) {
        ActivateAnimation(mMainGAF, SEQUENCE__IDLE, WrapMode::Loop, true);
        SetState(State::WaitForUserInput);
    }
}

void Page04Script::OnUIPress(eng::SceneObject* UIObject) {
    // The state test keeps a second tap from restarting the card.
    if (UIObject == mUIAllScreen && mState != State::ShowToBeContinued) SetState(State::ShowToBeContinued);
}

void Page04Script::OnFadeComplete() { SendScreenFinishedEvent(false, MAIN_SCREEN_INDEX, false, false); }
