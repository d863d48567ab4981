#pragma once
// User-interface kinds: rectangles in canvas units (origin bottom left),
// images, text, world sprites, buttons, pointer triggers, canvases and the
// world camera. Screen positions are pixels with the origin at the bottom left.
#include <functional>
#include <string>
#include <vector>

#include "platform/Colored.h"
#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/Text.h"

namespace eng {

// Placement of a UI object inside its parent's rectangle, as anchors, pivot,
// anchored position and size (canvas units).
class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
public:
    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mAnchoredPosition{};
    Vec2 mSizeDelta{100, 100};

    Vec2 AnchoredPosition() const { return mAnchoredPosition; }
    void SetAnchoredPosition(Vec2 p) { mAnchoredPosition = p; }
    Vec2 SizeDelta() const { return mSizeDelta; }
    void SetSizeDelta(Vec2 s) { mSizeDelta = s; }
    // Size after stretching between the anchors.
    Vec2 Size() const;
    void SetSize(Vec2 size);
    // The object's rectangle, added when it has none.
    static RectTransform& Ensure(SceneObject& owner);
    void ReadProperties(PropertyReader& p) override;
};

// Where a UI object sits on its canvas: pivot position and scale in canvas units.
struct CanvasPlacement {
    Vec2 pivot;     // canvas position of the pivot
    Vec2 scale{1, 1};
    Vec2 size;      // unscaled size
    Vec2 pivotNorm{0.5f, 0.5f};
    // Rectangle corners on the canvas.
    Vec2 Min() const { return {pivot.x - size.x * pivotNorm.x * scale.x, pivot.y - size.y * pivotNorm.y * scale.y}; }
    Vec2 Max() const { return {Min().x + size.x * scale.x, Min().y + size.y * scale.y}; }
    bool Contains(Vec2 p) const;
};

class Canvas;
// Placement of `object` on the canvas it belongs to; false when it has none.
bool PlaceOnCanvas(const SceneObject& object, CanvasPlacement& out, Canvas** canvas = nullptr);

// One of the nine patches of a sliced picture: where it lies in the box
// (y up) and which part of the picture it shows (0..1, from the top left).
struct SlicePatch {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

// The patches of a picture of `pictureSize` units sliced `border` units in
// from each side (x left and right, y top and bottom), drawn over the box
// at one box unit per picture unit: corners keep their size, edges stretch
// along and the centre both ways. In a box smaller than its two borders the
// borders shrink alike to share it. Empty patches are left out; the count is
// returned.
int NineSlice(Vec2 boxMin, Vec2 boxMax, Vec2 pictureSize, Vec2 border, SlicePatch (&patches)[9]);

// Where a hot spot's mark goes in the hot spot's box: `size` large, centred
// at `at` (0..1 across the box), yet always inside the box, so that a tap
// anywhere on the mark lands on the hot spot: shrunk, keeping its shape,
// where the box is smaller, and moved in from any edge it would cross.
DrawBox PlaceMark(const DrawBox& box, Vec2 at, Vec2 size);

class UiImage : public Component, public Colored, public Drawable {
    ENG_COMPONENT(UiImage)
public:
    Color mColor{1, 1, 1, 1};
    bool mReceivesTaps = true;
    std::string mSprite;  // optional picture, relative to assets/images
    // Picture units from each side that keep their size when the picture is
    // stretched (x left and right, y top and bottom); zero stretches it whole.
    Vec2 mSliceBorder{0, 0};
    // A hot spot's mark: a picture that shows, pulsing gently, while the image
    // takes taps, so that a player sees where a tap does something. Drawn
    // `mMarkSize` canvas units large, centred at `mMarkAt` (0..1 across the
    // image's rectangle; the bottom centre, where one stands, by default),
    // within the rectangle.
    std::string mMark;
    Vec2 mMarkSize{120, 48};
    Vec2 mMarkAt{0.5f, 0};

    bool Sliced() const { return mSliceBorder.x > 0 || mSliceBorder.y > 0; }

    void ReadProperties(PropertyReader& p) override;
    Color GetColor() const override { return mColor; }
    void SetColor(Color color) override { mColor = color; }
    uint64_t ColorTargetId() const override { return InstanceId(); }

    // On a canvas only: its mark while it takes taps, then its picture
    // (sliced if asked), or its colour where it has none.
    DrawLayer DrawsIn(bool onCanvas) const override;
    void Draw(const DrawSpot& spot, DrawList& out) const override;
};

class TextLabel : public Component, public Colored, public Drawable {
    ENG_COMPONENT(TextLabel)
public:
    std::string mText;
    std::string mTerm;         // localisation term the text shows, if any
    float mFontSize = 40;      // canvas units (world units × 100 in world space)
    float mMinFontSize = 10;
    bool mAutoSize = false;    // shrink the font to fit the rectangle
    bool mWorldSpace = false;
    Vec2 mWorldSize{4, 1};     // world-space box, world units
    int mDrawOrder = 0;        // world space only
    TextAlign mAlign = TextAlign::Center;
    TextFace mFace = TextFace::Body;
    Color mColor{0, 0, 0, 1};

    const std::string& Text() const { return mText; }
    // A text of its own: the label no longer shows a term.
    void SetText(std::string text) {
        mText = std::move(text);
        mTerm.clear();
    }
    // The term's text in the current language; ShowTerm again redraws it after a change of language.
    void SetTerm(std::string term);
    void ShowTerm();
    bool AutoSize() const { return mAutoSize; }
    void SetAutoSize(bool on) { mAutoSize = on; }
    // Width of the text at its font size, unwrapped (canvas units).
    float PreferredWidth() const;
    // The font size it is drawn at: shrunk to fit when auto-sizing.
    float DrawnFontSize(float boxWidth, float boxHeight) const;
    void ReadProperties(PropertyReader& p) override;

    Color GetColor() const override { return mColor; }
    void SetColor(Color color) override { mColor = color; }
    uint64_t ColorTargetId() const override { return InstanceId(); }

    // In its world box at its drawing order when in world space, else on its canvas.
    DrawLayer DrawsIn(bool onCanvas) const override;
    void Draw(const DrawSpot& spot, DrawList& out) const override;
};

// A picture in the world (or a labelled placeholder without one).
class SpriteImage : public Component, public Colored, public Drawable {
    ENG_COMPONENT(SpriteImage)
public:
    std::string mSprite;       // relative to assets/images
    std::string mLabel;
    Vec2 mSize{1, 1};          // world units
    int mDrawOrder = 0;
    Color mColor{1, 1, 1, 1};

    void ReadProperties(PropertyReader& p) override;
    Color GetColor() const override { return mColor; }
    void SetColor(Color color) override { mColor = color; }
    uint64_t ColorTargetId() const override { return InstanceId(); }

    // Always in the world, even under a canvas; the placeholder is captioned
    // with its label (else its picture's name) in the developer view.
    DrawLayer DrawsIn(bool onCanvas) const override;
    void Draw(const DrawSpot& spot, DrawList& out) const override;
};

struct PointerEvent {
    SceneObject* pressed = nullptr;
    Vec2 screenPosition;
};

enum class PointerEventType { Down, Up, Click };

// Pointer entries on a UI object, added and removed at run time.
class PointerTrigger : public Component {
    ENG_COMPONENT(PointerTrigger)
public:
    using Handler = std::function<void(const PointerEvent&)>;
    int Add(PointerEventType type, Handler handler);
    void Remove(int id);
    void Dispatch(PointerEventType type, const PointerEvent& event);
    size_t Count() const { return mEntries.size(); }

private:
    struct Entry {
        int id;
        PointerEventType type;
        Handler handler;
    };
    std::vector<Entry> mEntries;
    int mNextId = 1;
};

class Button : public Component {
    ENG_COMPONENT(Button)
public:
    bool mInteractable = true;
    std::function<void()> mOnClick;
    std::string mOnClickName;  // the bound method, for messages
    void Click();
    void ReadProperties(PropertyReader& p) override;
};

enum class CanvasMode { Overlay, World };

class Canvas : public Component {
    ENG_COMPONENT(Canvas)
public:
    CanvasMode mMode = CanvasMode::Overlay;
    int mSortOrder = 0;
    // Where the canvas stands among the others, drawn and tapped alike: a
    // higher rank lies in front. Overlay canvases rank above world-mode ones,
    // then the sort order decides.
    int Rank() const;
    void ReadProperties(PropertyReader& p) override;
    // Canvas size in canvas units for the current screen.
    Vec2 Size() const;
    // Canvas units per screen pixel inverse: pixels per canvas unit.
    float ScaleFactor() const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
};

// Scales a canvas against a reference resolution: 0 by width, 1 by height.
class CanvasScaler : public Component {
    ENG_COMPONENT(CanvasScaler)
public:
    // The reference resolution starts as the world's reference canvas.
    CanvasScaler();
    Vec2 mReferenceResolution;
    float mMatch = 0;
    float MatchWidthOrHeight() const { return mMatch; }
    void SetMatchWidthOrHeight(float match) { mMatch = match; }
    void ReadProperties(PropertyReader& p) override;
};

// The orthographic world camera: 100 screen pixels per world unit at the
// reference height when the orthographic size is 5.4.
class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    float mOrthographicSize = 5.4f;
    Color mBackground{0.1f, 0.1f, 0.12f, 1};

    float OrthographicSize() const { return mOrthographicSize; }
    void SetOrthographicSize(float size) { mOrthographicSize = size; }
    float Aspect() const;
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec2 screen) const;
    float PixelsPerUnit() const;
    void ReadProperties(PropertyReader& p) override;
};

} // namespace eng
