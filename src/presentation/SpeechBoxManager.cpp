/*
 * Plays a queue of lines through one box, with the line being shown kept at the front of the queue
 * until its fade-out ends. ShowSpeech fills the queue, ProcessQueueNextItem prepares the front
 * line, and Update counts one shared timer down and moves the state on when it runs out. Sizing
 * and fading run beside the states as routines and tweens, so whatever cuts a line short must stop
 * those too, through StopFades. The tail is worked out afresh each frame from where the box and
 * the speaker then stand.
 */
#include "presentation/SpeechBoxManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/GeneralUtilsScript.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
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
    // The tail and its paper may be absent and are checked for null wherever they are used; the
    // image and the text are used unchecked and must be bound before Initialize.
    f.Component("mSpeechBoxTail", mSpeechBoxTail, true);
    f.Component("mSpeechBoxPaper", mSpeechBoxPaper, true);
    f.String("mNarrationSprite", mNarrationSprite);
    f.Vector("mNarrationSliceBorder", mNarrationSliceBorder);
}

void SpeechBoxManager::Initialize() {
    mSpeechBubbleTexts = {};
    // The last screen's speakers are gone with it.
    mSpeaker = nullptr;
    mSpeechBoxImage->mReceivesTaps = false;
    MakeTransparent();
    HideSpeech();
}

void SpeechBoxManager::ShowSpeech(std::vector<SpeechBubbleTextVO> speechBubbleTexts) {
    if (!mSpeechBubbleTexts.empty()) {
        // Lines queued behind the front one are dropped in either case; the state then decides
        // whether the front line goes too.
        mSpeechBubbleTexts.erase(mSpeechBubbleTexts.begin() + 1, mSpeechBubbleTexts.end());
        if (mSpeechTextState == State::NotActive || mSpeechTextState == State::WaitForActivate) {
            // Not yet begun to appear: dropped, like whatever HideSpeech left behind.
            mSpeechBubbleTexts.clear();
        } else {
            // The head is on screen: it fades out first, the new lines follow.
            mSpeechBubbleTexts.insert(mSpeechBubbleTexts.end(), speechBubbleTexts.begin(), speechBubbleTexts.end());
            // Cuts short a line that is fading in or shown. One already fading out is left to
            // finish, and the new lines follow from there.
            CancelSpeech();
            return;
        }
    }
    mSpeechBubbleTexts.insert(mSpeechBubbleTexts.end(), speechBubbleTexts.begin(), speechBubbleTexts.end());
    ProcessQueueNextItem();
}

// Starts the front line's delay without removing the line: Update still reads its show time and
// OnUISpeechClick its close flag. The text and look are changed here, while the box is
// transparent.
void SpeechBoxManager::ProcessQueueNextItem() {
    if (mSpeechBubbleTexts.empty()) {
        eng::Log::Message("Speech queue is empty");
        if (OnSpeechFinished) OnSpeechFinished();
        return;
    }
    eng::Log::Message("Speech queue size is " + std::to_string(mSpeechBubbleTexts.size()));
    const SpeechBubbleTextVO& head = mSpeechBubbleTexts.front();
    mSpeechBoxText->SetTerm(head.speechText);
    ShowLook(head.narration);
    mSpeechTextState = State::WaitForActivate;
    mSpeechStateCounter = head.startDelay;
}

void SpeechBoxManager::Update() {
    // Runs before the early return so that the tail is also hidden once nothing is being said.
    FollowSpeaker();
    if (mSpeechTextState == State::NotActive) return;
    // At most one state change happens per frame, and time left over is not carried on, as each
    // state sets the counter anew. A line with no start delay therefore begins to appear at the
    // next Update.
    mSpeechStateCounter -= eng::World::Current().DeltaTime();
    if (mSpeechStateCounter > 0) return;

    switch (mSpeechTextState) {
    case State::NotActive:
        break;
    case State::WaitForActivate:
        mSpeechTextState = State::FadeIn;
        mSpeechStateCounter = mTextFadeTime;
        // The fade starts only after the routine's three frame ends, while this state's time
        // already runs, so Shown can begin shortly before the box is fully opaque.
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
        // Keeps the fading speed even from a half-faded box: at alpha 0.5 the fade takes 0.125 s
        // of the 0.25 s. The state still lasts the full fade time.
        FadeTo(0.0f, alpha * mTextFadeTime);
        mSpeechBoxImage->mReceivesTaps = false;
        break;
    }
    case State::FadeOut:
        // State and queue are settled before the next item is processed, because that may call
        // OnSpeechFinished, and a receiver that calls ShowSpeech there gets its lines started at
        // once.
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

    FadeTo(1.0f, mTextFadeTime);
}

// The tail and its paper fade along with the bubble, shown or not, so that
// they are at its brightness whenever they show.
void SpeechBoxManager::FadeTo(float alpha, float duration) {
    for (eng::Colored* part : Parts())
        if (part) eng::Tween::Alpha(*part, alpha, duration);
}

std::array<eng::Colored*, 4> SpeechBoxManager::Parts() const {
    return {mSpeechBoxImage, mSpeechBoxText, mSpeechBoxTail, mSpeechBoxPaper};
}

// Sizes like SetSpeechSize but starts no fade, since the box is already on screen or has its own
// fade-in coming.
eng::Routine SpeechBoxManager::ResizeSpeech() {
    co_await eng::EndOfFrame();
    float boxWidth = FitTextWidth();
    co_await eng::EndOfFrame();
    SetBoxWidth(boxWidth);
}

float SpeechBoxManager::FitTextWidth() {
    // The padding is a total for both sides. A text 500 wide with margins of 20 gives 570, as 70
    // exceeds 40; with margins of 50 it gives 600.
    float boxWidth = mSpeechBoxText->PreferredWidth() + std::max(SPEECH_BOX__TEXT_PADDING, 2 * mTextMarginX);
    bool tooWide = boxWidth > mMaxWidth;
    // Set both ways, so that a short line after an overlong one goes back to its normal size.
    mSpeechBoxText->SetAutoSize(tooWide);
    return tooWide ? mMaxWidth : boxWidth;
}

void SpeechBoxManager::SetBoxWidth(float boxWidth) {
    eng::RectTransform* imageRect = ImageRect();
    if (!imageRect) return;
    // The box's size goes first, as the text's rectangle is derived from it; the height is kept.
    imageRect->SetSize({boxWidth, imageRect->Size().y});
    if (auto* textRect = mSpeechBoxText->Owner()->GetComponent<eng::RectTransform>())
        textRect->SetSize(TextSize(imageRect->Size(), {mTextMarginX, mTextMarginY}));
}

eng::Vec2 SpeechBoxManager::TextSize(eng::Vec2 boxSize, eng::Vec2 margins) {
    // A box of 570 by 200 with margins 20 and 15 leaves 530 by 170. A box narrower than its two
    // margins gives a width of zero, not a negative one.
    return {std::max(0.0f, boxSize.x - 2 * margins.x), std::max(0.0f, boxSize.y - 2 * margins.y)};
}

SpeechBoxManager::Tail SpeechBoxManager::PlaceTail(eng::Vec2 boxMin, eng::Vec2 boxMax, eng::Vec2 target) {
    Tail tail;
    // How far the target lies beyond the box on each axis, zero when within its span. Both are
    // zero for a target inside the box or on its edge, which gets no tail.
    float outX = std::max({boxMin.x - target.x, target.x - boxMax.x, 0.0f});
    float outY = std::max({boxMin.y - target.y, target.y - boxMax.y, 0.0f});
    if (outX <= 0 && outY <= 0) return tail;
    eng::Vec2 centre = (boxMin + boxMax) * 0.5f;
    eng::Vec2 out;   // straight out of the edge it leaves by
    eng::Vec2 edge;  // where its middle crosses that edge
    // Below or above unless the speaker stands well to the side: a bubble
    // is far wider than high, and its long edges carry a tail best.
    if (outY > 0 && 2 * outY >= outX) {
        // Half the width is the limit, so that the clamp's lower bound does not pass its upper
        // one: a box 100 wide has an inset of 50 and its tail in the middle.
        float inset = std::min(TAIL__CORNER, (boxMax.x - boxMin.x) / 2);
        out = {0, target.y < boxMin.y ? -1.0f : 1.0f};
        edge = {std::clamp(target.x, boxMin.x + inset, boxMax.x - inset), out.y < 0 ? boxMin.y : boxMax.y};
    } else {
        out = {target.x < boxMin.x ? -1.0f : 1.0f, 0};
        edge = {out.x < 0 ? boxMin.x : boxMax.x, centre.y};
    }
    eng::Vec2 toward = target - edge;
    // Signed angle from the outward direction to the target, counter-clockwise positive. For a box
    // from (0, 0) to (600, 200) and a target at (700, -100), the tail leaves the lower edge at x
    // 540, toward is (160, -100) and the lean is about 58 degrees, just within the limit.
    float lean = std::atan2(out.x * toward.y - out.y * toward.x, out.x * toward.x + out.y * toward.y);
    float most = TAIL__MAX_LEAN * std::numbers::pi_v<float> / 180.0f;
    lean = std::clamp(lean, -most, most);
    eng::Vec2 way{out.x * std::cos(lean) - out.y * std::sin(lean), out.x * std::sin(lean) + out.y * std::cos(lean)};
    // A target 100 straight below the edge gives a reach of 76 and, with the depth, a length of
    // 106. Closer than 60, the least reach wins and the gap before the target shrinks.
    float reach = std::clamp(std::hypot(toward.x, toward.y) - TAIL__ROOM, TAIL__MIN_REACH, TAIL__MAX_REACH);
    tail.shown = true;
    tail.base = edge - way * TAIL__DEPTH;
    tail.length = TAIL__DEPTH + reach;
    // Zero is straight down and 90 points right, matching a picture whose tip hangs downward.
    tail.angle = std::atan2(way.x, -way.y) * 180.0f / std::numbers::pi_v<float>;
    return tail;
}

void SpeechBoxManager::ShowLook(bool narration) {
    // The bubble's look is saved once, before the first line can replace it; saving it again later
    // could take the caption's picture for the bubble's.
    if (!mBubbleLookKept) {
        mBubbleSprite = mSpeechBoxImage->mSprite;
        mBubbleSliceBorder = mSpeechBoxImage->mSliceBorder;
        mBubbleLookKept = true;
    }
    mHeadIsNarration = narration;
    // Without a caption picture, narration keeps the bubble's look but still gets no tail, as
    // FollowSpeaker goes by mHeadIsNarration.
    bool caption = narration && !mNarrationSprite.empty();
    mSpeechBoxImage->mSprite = caption ? mNarrationSprite : mBubbleSprite;
    mSpeechBoxImage->mSliceBorder =
        caption ? eng::Vec2{mNarrationSliceBorder.x, mNarrationSliceBorder.y} : mBubbleSliceBorder;
}

void SpeechBoxManager::FollowSpeaker() {
    if (!mSpeechBoxTail) return;
    Tail tail;
    eng::Vec2 speaker;
    eng::CanvasPlacement box;
    eng::Canvas* canvas = nullptr;
    bool speaking = mSpeechTextState != State::NotActive && !mHeadIsNarration;
    // The speaker comes back in screen pixels and is converted to the units of the box's own
    // canvas, since the speaker may stand on another canvas or in the world.
    if (speaking && SpeakerOnScreen(speaker) && eng::PlaceOnCanvas(*mSpeechBoxImage->Owner(), box, &canvas) && canvas)
        tail = PlaceTail(box.Min(), box.Max(), canvas->ScreenToCanvas(speaker));
    for (eng::UiImage* part : {mSpeechBoxTail, mSpeechBoxPaper})
        if (part && part->Owner()->ActiveSelf() != tail.shown) part->Owner()->SetActive(tail.shown);
    if (!tail.shown) return;
    if (auto* rect = mSpeechBoxTail->Owner()->GetComponent<eng::RectTransform>()) {
        // Measured from the box's lower-left corner, hanging from the middle of its base.
        rect->mAnchorMin = rect->mAnchorMax = {0, 0};
        // The pivot at the base makes the rotation below swing the tip and leave the base in
        // place.
        rect->mPivot = {0.5f, 1};
        rect->SetAnchoredPosition(tail.base - box.Min());
        rect->SetSize({rect->Size().x, tail.length});
    }
    mSpeechBoxTail->Owner()->SetLocalRotation({0, 0, tail.angle});
}

bool SpeechBoxManager::SpeakerOnScreen(eng::Vec2& screen) const {
    eng::SceneObject* speaker = mSpeaker.Get();
    if (!speaker || !speaker->ActiveInHierarchy()) return false;
    eng::MovieClip* clip = speaker->GetComponent<eng::MovieClip>();
    // A speaker who has walked out of his panel has no head there to point at.
    if (clip && clip->FigureGone()) return false;
    const eng::ClipDefinition* def = clip ? clip->Definition() : nullptr;
    eng::ClipPose pose;
    bool figure = def && def->size.x > 0 && def->size.y > 0 && clip->CurrentPose(pose) && !clip->FigureGone();
    // The head, in clip units from the middle of the clip's box.
    eng::Vec2 head{};
    // With a clip 600 high, feet at 50, no bob and a figure 400 high, the head is at 50 + 352 -
    // 300 = 102 above the middle. Without a usable pose it stays zero, and the tail points at the
    // object itself.
    if (figure)
        head = {pose.feet.x - def->size.x / 2,
                pose.feet.y + pose.bob + pose.figure.y * SPEAKER__HEAD_HEIGHT - def->size.y / 2};

    eng::CanvasPlacement placement;
    eng::Canvas* canvas = nullptr;
    if (eng::PlaceOnCanvas(*speaker, placement, &canvas) && canvas) {
        eng::Vec2 at = (placement.Min() + placement.Max()) * 0.5f;
        if (figure) {
            eng::Vec2 size = placement.Max() - placement.Min();
            // Clip units are stretched to the size the clip has on the canvas: drawn at twice its
            // size, an offset of 102 becomes 204.
            at = at + eng::Vec2{head.x * size.x / def->size.x, head.y * size.y / def->size.y};
        }
        screen = canvas->CanvasToScreen(at);
        return true;
    }
    eng::Camera* camera = eng::World::Current().MainCamera();
    if (!camera) return false;
    // Placed as the painter places the clip: scaled and turned about the object.
    eng::Vec3 scale = speaker->WorldScale();
    float turn = speaker->WorldRotationZ() * std::numbers::pi_v<float> / 180.0f;
    // Scaling comes before turning, because the scale runs along the object's own axes; pixels per
    // unit then takes the offset to the screen.
    float x = head.x * scale.x, y = head.y * scale.y;
    float ppu = camera->PixelsPerUnit();
    eng::Vec2 origin = camera->WorldToScreen(speaker->Position());
    screen = {origin.x + (x * std::cos(turn) - y * std::sin(turn)) * ppu,
              origin.y + (x * std::sin(turn) + y * std::cos(turn)) * ppu};
    return true;
}

void SpeechBoxManager::ShowInCurrentLanguage() {
    mSpeechBoxText->ShowTerm();
    // A line still waiting is sized when it appears; one on screen is sized again now.
    if (mSpeechTextState != State::FadeIn && mSpeechTextState != State::Shown) return;
    // A second change of language before the first sizing ends replaces it, so only one resize
    // runs at a time.
    mResizeSpeechRoutine.Stop();
    mResizeSpeechRoutine = StartRoutine(ResizeSpeech());
}

void SpeechBoxManager::OnUISpeechClick() {
    if (mSpeechBubbleTexts.empty()) return;
    // Only lines that allow it are closed by a tap. A tap during the fade-in just ends that phase.
    if (mSpeechBubbleTexts.front().clickWillClose) CancelSpeech();
}

void SpeechBoxManager::CancelSpeech() {
    switch (mSpeechTextState) {
    case State::WaitForActivate:
        // Nothing is visible yet, so the line is dropped without a fade-out and the next one
        // starts its own delay.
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
    // Fades stop before the colours are cleared, otherwise a running one would bring the box back.
    // The callback is dropped uncalled, so a caller must set it after this or Initialize.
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
    // Anchor and pivot share one side, so that edge stays put when SetBoxWidth changes the width:
    // a right-hand box going from 500 to 700 grows 200 to the left.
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
    // The routines are stopped as well as the tweens, since SetSpeechSize could otherwise start a
    // new fade-in a few frames later.
    mSetSpeechSizeRoutine.Stop();
    mSetSpeechSizeRoutine = {};
    mResizeSpeechRoutine.Stop();
    mResizeSpeechRoutine = {};
    for (eng::Colored* part : Parts())
        if (part) eng::Tween::KillAll(part->ColorTargetId());
}

void SpeechBoxManager::MakeTransparent() {
    for (eng::Colored* part : Parts())
        if (part) part->SetColor(GeneralUtilsScript::GetColorTransparent(part->GetColor()));
}
