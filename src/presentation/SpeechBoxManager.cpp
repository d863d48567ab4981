#include "presentation/SpeechBoxManager.h"

#include <algorithm>
#include <string>

#include "core/GeneralUtilsScript.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"

using State = SpeechTextStateEnum;

void SpeechBoxManager::Bind(eng::Fields& f) {
    f.Component("mSpeechBoxImage", mSpeechBoxImage);
    f.Component("mSpeechBoxText", mSpeechBoxText);
    f.Method("OnUISpeechClick", [this] { OnUISpeechClick(); });
    f.Float("mTextMarginX", mTextMarginX);
    f.Float("mTextMarginY", mTextMarginY);
}

void SpeechBoxManager::Initialize() {
    mSpeechBubbleTexts = {};
    mSpeechBoxImage->mReceivesTaps = false;
    MakeTransparent();
    HideSpeech();
}

void SpeechBoxManager::ShowSpeech(std::vector<SpeechBubbleTextVO> speechBubbleTexts) {
    if (!mSpeechBubbleTexts.empty()) {
        mSpeechBubbleTexts.erase(mSpeechBubbleTexts.begin() + 1, mSpeechBubbleTexts.end());
        if (mSpeechTextState == State::NotActive || mSpeechTextState == State::WaitForActivate) {
            // Not yet begun to appear: dropped, like whatever HideSpeech left behind.
            mSpeechBubbleTexts.clear();
        } else {
            // The head is on screen: it fades out first, the new lines follow.
            mSpeechBubbleTexts.insert(mSpeechBubbleTexts.end(), speechBubbleTexts.begin(), speechBubbleTexts.end());
            CancelSpeech();
            return;
        }
    }
    mSpeechBubbleTexts.insert(mSpeechBubbleTexts.end(), speechBubbleTexts.begin(), speechBubbleTexts.end());
    ProcessQueueNextItem();
}

void SpeechBoxManager::ProcessQueueNextItem() {
    if (mSpeechBubbleTexts.empty()) {
        eng::Log::Message("Speech queue is empty");
        if (OnSpeechFinished) OnSpeechFinished();
        return;
    }
    eng::Log::Message("Speech queue size is " + std::to_string(mSpeechBubbleTexts.size()));
    const SpeechBubbleTextVO& head = mSpeechBubbleTexts.front();
    mSpeechBoxText->SetTerm(head.speechText);
    mSpeechTextState = State::WaitForActivate;
    mSpeechStateCounter = head.startDelay;
}

void SpeechBoxManager::Update() {
    if (mSpeechTextState == State::NotActive) return;
    mSpeechStateCounter -= eng::World::Current().DeltaTime();
    if (mSpeechStateCounter > 0) return;

    switch (mSpeechTextState) {
    case State::NotActive:
        break;
    case State::WaitForActivate:
        mSpeechTextState = State::FadeIn;
        mSpeechStateCounter = mTextFadeTime;
        mSetSpeechSizeRoutine = StartRoutine(SetSpeechSize());
        mSpeechBoxImage->mReceivesTaps = true;
        break;
    case State::FadeIn:
        mSpeechTextState = State::Shown;
        mSpeechStateCounter = mSpeechBubbleTexts.front().showTime;
        break;
    case State::Shown: {
        mSpeechTextState = State::FadeOut;
        mSpeechStateCounter = mTextFadeTime;
        float alpha = mSpeechBoxImage->GetColor().a;
        // A fade-in still to come or under way would outlast the fade-out and
        // leave the box showing.
        StopFades();
        eng::Tween::Alpha(*mSpeechBoxImage, 0.0f, alpha * mTextFadeTime);
        eng::Tween::Alpha(*mSpeechBoxText, 0.0f, alpha * mTextFadeTime);
        mSpeechBoxImage->mReceivesTaps = false;
        break;
    }
    case State::FadeOut:
        mSpeechTextState = State::NotActive;
        mSpeechStateCounter = 0;
        if (!mSpeechBubbleTexts.empty()) mSpeechBubbleTexts.erase(mSpeechBubbleTexts.begin());
        ProcessQueueNextItem();
        break;
    }
}

// The rendered width of a text is known only once it has been laid out,
// hence a frame end between measuring, sizing and showing.
eng::Routine SpeechBoxManager::SetSpeechSize() {
    co_await eng::EndOfFrame();
    float boxWidth = FitTextWidth();
    co_await eng::EndOfFrame();
    SetBoxWidth(boxWidth);
    co_await eng::EndOfFrame();

    eng::Tween::Alpha(*mSpeechBoxImage, 1.0f, mTextFadeTime);
    eng::Tween::Alpha(*mSpeechBoxText, 1.0f, mTextFadeTime);
}

eng::Routine SpeechBoxManager::ResizeSpeech() {
    co_await eng::EndOfFrame();
    float boxWidth = FitTextWidth();
    co_await eng::EndOfFrame();
    SetBoxWidth(boxWidth);
}

float SpeechBoxManager::FitTextWidth() {
    float boxWidth = mSpeechBoxText->PreferredWidth() + std::max(SPEECH_BOX__TEXT_PADDING, 2 * mTextMarginX);
    bool tooWide = boxWidth > mMaxWidth;
    mSpeechBoxText->SetAutoSize(tooWide);
    return tooWide ? mMaxWidth : boxWidth;
}

void SpeechBoxManager::SetBoxWidth(float boxWidth) {
    eng::RectTransform* imageRect = ImageRect();
    if (!imageRect) return;
    imageRect->SetSize({boxWidth, imageRect->Size().y});
    if (auto* textRect = mSpeechBoxText->Owner()->GetComponent<eng::RectTransform>())
        textRect->SetSize(TextSize(imageRect->Size(), {mTextMarginX, mTextMarginY}));
}

eng::Vec2 SpeechBoxManager::TextSize(eng::Vec2 boxSize, eng::Vec2 margins) {
    return {std::max(0.0f, boxSize.x - 2 * margins.x), std::max(0.0f, boxSize.y - 2 * margins.y)};
}

void SpeechBoxManager::ShowInCurrentLanguage() {
    mSpeechBoxText->ShowTerm();
    // A line still waiting is sized when it appears; one on screen is sized again now.
    if (mSpeechTextState != State::FadeIn && mSpeechTextState != State::Shown) return;
    mResizeSpeechRoutine.Stop();
    mResizeSpeechRoutine = StartRoutine(ResizeSpeech());
}

void SpeechBoxManager::OnUISpeechClick() {
    if (mSpeechBubbleTexts.empty()) return;
    if (mSpeechBubbleTexts.front().clickWillClose) CancelSpeech();
}

void SpeechBoxManager::CancelSpeech() {
    switch (mSpeechTextState) {
    case State::WaitForActivate:
        mSpeechTextState = State::NotActive;
        StopFades();
        mSpeechBoxImage->mReceivesTaps = false;
        if (!mSpeechBubbleTexts.empty()) mSpeechBubbleTexts.erase(mSpeechBubbleTexts.begin());
        ProcessQueueNextItem();
        break;
    case State::FadeIn:
    case State::Shown:
        // The next frame ends the phase: a fading-in line still gets its full show time.
        mSpeechStateCounter = 0;
        break;
    case State::NotActive:
    case State::FadeOut:
        break;
    }
}

void SpeechBoxManager::HideSpeech() {
    mSpeechTextState = State::NotActive;
    StopFades();
    OnSpeechFinished = nullptr;
    mSpeechBoxImage->mReceivesTaps = false;
    MakeTransparent();
}

void SpeechBoxManager::SetMaxWidth(float maxWidth) { mMaxWidth = maxWidth; }

void SpeechBoxManager::SetPosition(eng::Vec2 newPosition) {
    if (eng::RectTransform* rect = ImageRect()) rect->SetAnchoredPosition(newPosition);
}

void SpeechBoxManager::ChooseHorizontalAnchore(bool isLeft) {
    eng::RectTransform* rect = ImageRect();
    if (!rect) return;
    eng::Vec2 side = isLeft ? eng::Vec2{0, 0.5f} : eng::Vec2{1, 0.5f};
    rect->mAnchorMin = side;
    rect->mAnchorMax = side;
    rect->mPivot = side;
}

eng::RectTransform* SpeechBoxManager::ImageRect() const {
    return mSpeechBoxImage->Owner()->GetComponent<eng::RectTransform>();
}

// Stops the box's fades, and a sizing still on its way to fading the box in.
void SpeechBoxManager::StopFades() {
    mSetSpeechSizeRoutine.Stop();
    mSetSpeechSizeRoutine = {};
    mResizeSpeechRoutine.Stop();
    mResizeSpeechRoutine = {};
    eng::Tween::KillAll(mSpeechBoxImage->ColorTargetId());
    eng::Tween::KillAll(mSpeechBoxText->ColorTargetId());
}

void SpeechBoxManager::MakeTransparent() {
    mSpeechBoxText->SetColor(GeneralUtilsScript::GetColorTransparent(mSpeechBoxText->GetColor()));
    mSpeechBoxImage->SetColor(GeneralUtilsScript::GetColorTransparent(mSpeechBoxImage->GetColor()));
}
