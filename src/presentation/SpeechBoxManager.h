#pragma once
// One speech box of the overlay: shows its queued lines one after another,
// each waiting for its delay, fading in beside the speaker, staying a while
// and fading out. Driven by a small timed state machine, one step a frame.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "presentation/SpeechBubbleTextVO.h"

namespace eng {
class Colored;
class Fields;
class RectTransform;
class SceneObject;
class TextLabel;
class UiImage;
} // namespace eng

enum class SpeechTextStateEnum {
    NotActive = 0,        // nothing is shown
    WaitForActivate = 1,  // the head's text is set; counting down its start delay
    FadeIn = 2,           // being sized and faded in
    Shown = 3,            // counting down the show time
    FadeOut = 4,
};

class SpeechBoxManager : public eng::Behaviour {
    ENG_COMPONENT(SpeechBoxManager)
public:
    // Called when the queue is found empty; HideSpeech clears it.
    std::function<void()> OnSpeechFinished;

    void Bind(eng::Fields& f) override;
    void Update() override;

    // Empties the queue and hides the box; a screen's start calls it.
    void Initialize();
    // The lines in the order of showing. A line that has begun to appear
    // finishes first; lines that have not are dropped.
    void ShowSpeech(std::vector<SpeechBubbleTextVO> speechBubbleTexts);
    void OnUISpeechClick();
    void CancelSpeech();
    // Hides the box at once; the queue stays as it is.
    void HideSpeech();
    void SetMaxWidth(float maxWidth);
    // Anchored position of the box, canvas units, from the chosen anchor side.
    void SetPosition(eng::Vec2 newPosition);
    // Left: hangs from the middle of its left edge and widens to the right.
    void ChooseHorizontalAnchore(bool isLeft);
    // Who says the box's lines from now on: its bubble's tail points at the
    // speaker (at the head of a clip's figure, else at the object). Null: no tail.
    void SetSpeaker(eng::SceneObject* speaker) { mSpeaker = speaker; }
    eng::SceneObject* Speaker() const { return mSpeaker.Get(); }
    // After a change of language: the line's new text, and its box sized by the new width.
    void ShowInCurrentLanguage();

    SpeechTextStateEnum SpeechTextState() const { return mSpeechTextState; }
    const std::vector<SpeechBubbleTextVO>& SpeechBubbleTexts() const { return mSpeechBubbleTexts; }

    // The text's rectangle: the box's, less its margins on each side.
    static eng::Vec2 TextSize(eng::Vec2 boxSize, eng::Vec2 margins);

    // Where a bubble's tail stands: its base under the bubble's paper, a
    // little in from the edge it leaves by, the way it points (degrees,
    // turning the picture's downward tip counter-clockwise) and how long it
    // is, base to tip. Not shown when the speaker is behind the bubble.
    struct Tail {
        bool shown = false;
        eng::Vec2 base;
        float angle = 0;
        float length = 0;
    };
    // The tail of a box from `boxMin` to `boxMax` (canvas units) towards
    // `target`: from the middle of the edge nearest it, kept off the rounded
    // corners, leaning towards the target but never along the edge.
    static Tail PlaceTail(eng::Vec2 boxMin, eng::Vec2 boxMax, eng::Vec2 target);

private:
    static constexpr float TAIL__DEPTH = 30.0f;        // base's depth under the paper
    static constexpr float TAIL__CORNER = 60.0f;       // base's least distance from a corner
    static constexpr float TAIL__MIN_REACH = 36.0f;    // tip's distance from the edge
    static constexpr float TAIL__MAX_REACH = 1000.0f;  // across a panel to a speaker the page keeps far from the box
    static constexpr float TAIL__ROOM = 24.0f;         // left between the tip and the speaker's head
    static constexpr float TAIL__MAX_LEAN = 60.0f;     // degrees from straight out of its edge
    // How high on a clip's figure its head is, from its feet.
    static constexpr float SPEAKER__HEAD_HEIGHT = 0.88f;

    // Least room around the text inside the box, canvas units; margins wider
    // than half of it widen the box by the difference.
    static constexpr float SPEECH_BOX__TEXT_PADDING = 70.0f;

    void ProcessQueueNextItem();
    eng::Routine SetSpeechSize();
    eng::Routine ResizeSpeech();
    // The box width the text needs, capped at the maximum (the text then shrinks to fit).
    float FitTextWidth();
    void SetBoxWidth(float boxWidth);
    eng::RectTransform* ImageRect() const;
    void StopFades();
    void MakeTransparent();
    void FadeTo(float alpha, float duration);
    // What fades: the image, the text, and the tail and its paper when the scene has them.
    std::array<eng::Colored*, 4> Parts() const;
    // The head's look: the speech bubble, or the storyteller's caption box.
    void ShowLook(bool narration);
    // Points the tail at the speaker, or hides it when there is none to point at.
    void FollowSpeaker();
    // Where the speaker's head is on the screen (pixels); false without one.
    bool SpeakerOnScreen(eng::Vec2& screen) const;

    float mTextFadeTime = 0.25f;
    // Canvas units the text keeps clear of the box's artwork: x each side, y top and bottom.
    float mTextMarginX = 0;
    float mTextMarginY = 0;
    eng::UiImage* mSpeechBoxImage = nullptr;
    eng::TextLabel* mSpeechBoxText = nullptr;
    // The tail, and the bubble's paper drawn over its base so that it joins
    // the bubble without a seam; both children of the image, under the text.
    eng::UiImage* mSpeechBoxTail = nullptr;
    eng::UiImage* mSpeechBoxPaper = nullptr;
    // The two looks of the box: the scene's picture and slices are the bubble's.
    bool mBubbleLookKept = false;
    std::string mBubbleSprite;
    eng::Vec2 mBubbleSliceBorder{};
    std::string mNarrationSprite;
    eng::Vec3 mNarrationSliceBorder{};
    bool mHeadIsNarration = false;
    SpeechTextStateEnum mSpeechTextState = SpeechTextStateEnum::NotActive;
    float mSpeechStateCounter = 0;
    std::vector<SpeechBubbleTextVO> mSpeechBubbleTexts;
    float mMaxWidth = 2000;
    eng::RoutineHandle mSetSpeechSizeRoutine;
    eng::RoutineHandle mResizeSpeechRoutine;
    eng::Ref<eng::SceneObject> mSpeaker;
};
