/*
 * Lays out, loads and draws the user interface, and converts between screen, canvas and world
 * coordinates. A canvas derives its size from the screen through its scale factor, and
 * PlaceOnCanvas works down from it through the rect transforms to give an object its pivot, size
 * and scale. The ReadProperties methods fill the components from scene data. The Draw methods then
 * turn a placed box into items of a draw list, and work in pixels. Pointer handlers and button
 * clicks are kept apart from drawing.
 */
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Localization.h"
#include "platform/PointerRouter.h"
#include "platform/PropertyReader.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace eng {

namespace {
// Outside a world (a component made on its own) the default screen and canvas stand in.
Vec2 CurrentScreen() { return World::Exists() ? World::Current().ScreenSize() : WorldSettings::DEFAULT_CANVAS; }
Vec2 CurrentReferenceCanvas() {
    return World::Exists() ? World::Current().ReferenceCanvas() : WorldSettings::DEFAULT_CANVAS;
}

// A hot spot's mark breathes between 0.65 and 1 alpha every 1.6 s.
constexpr double MARK_PULSE_SECONDS = 1.6;
constexpr double MARK_ALPHA_MID = 0.825;
constexpr double MARK_ALPHA_SWING = 0.175;

const std::string NO_CAPTION;

// A box of `size` units about the object's place.
DrawBox Centred(Vec2 size, float unitPixels) {
    // A size of 2 by 1 at 100 pixels a unit gives a box from -100, -50 to 100, 50.
    return {-size.x * unitPixels / 2, -size.y * unitPixels / 2, size.x * unitPixels / 2, size.y * unitPixels / 2};
}
} // namespace

// The anchors take a share of the parent and the size delta is added. In a parent 800 wide,
// anchors 0 and 1 with a delta of -40 give 760; with both anchors at one point the delta is the
// whole size. Without a parent on a canvas, the reference canvas stands in.
Vec2 RectTransform::Size() const {
    SceneObject* owner = Owner();
    Vec2 parentSize = CurrentReferenceCanvas();
    CanvasPlacement parent;
    if (owner && owner->Parent() && PlaceOnCanvas(*owner->Parent(), parent)) parentSize = parent.size;
    return {parentSize.x * (mAnchorMax.x - mAnchorMin.x) + mSizeDelta.x,
            parentSize.y * (mAnchorMax.y - mAnchorMin.y) + mSizeDelta.y};
}

// Shifts the delta by the difference and leaves the anchors alone: going from 760 to 700 turns a
// delta of -40 into -100. The rect still follows its parent when that changes size later.
void RectTransform::SetSize(Vec2 size) {
    Vec2 current = Size();
    mSizeDelta = {mSizeDelta.x + size.x - current.x, mSizeDelta.y + size.y - current.y};
}

// Components that need a place on the canvas call this while loading, so scene data need not list
// a rect for them.
RectTransform& RectTransform::Ensure(SceneObject& owner) {
    if (auto* rect = owner.GetComponent<RectTransform>()) return *rect;
    return *owner.AddComponent<RectTransform>();
}

// The order of reading matters: `anchor` sets both corners, `stretch` overrides it, and the single
// corners and the size come last and override both.
void RectTransform::ReadProperties(PropertyReader& p) {
    Vec2 anchor{0.5f, 0.5f};
    if (p.Has("anchor")) {
        p.Vector2("anchor", anchor, Range::Fraction);
        mAnchorMin = mAnchorMax = anchor;
    }
    bool stretch = false;
    p.Bool("stretch", stretch);
    if (stretch) {
        mAnchorMin = {0, 0};
        mAnchorMax = {1, 1};
        // With the delta cleared the rect fills its parent exactly. A `size` read further down is
        // then a difference: -20 makes it 20 units smaller than the parent.
        mSizeDelta = {0, 0};
    }
    p.Vector2("anchorMin", mAnchorMin, Range::Fraction);
    p.Vector2("anchorMax", mAnchorMax, Range::Fraction);
    p.Vector2("pivot", mPivot);
    p.Vector2("position", mAnchoredPosition);
    p.Vector2("size", mSizeDelta);
}

// The corners are sorted on each axis, so a box mirrored by a negative scale can still be hit.
// Points on the edge count as inside.
bool CanvasPlacement::Contains(Vec2 p) const {
    Vec2 a = Min(), b = Max();
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

// Climbs to the nearest canvas, then works the placement out on the way back down. Returns false,
// with `out` untouched, when there is no canvas on the object or above it.
bool PlaceOnCanvas(const SceneObject& object, CanvasPlacement& out, Canvas** canvasOut) {
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // A canvas starts afresh with its origin at its lower corner and a scale of 1, so anything
        // above it has no effect.
        out = {};
        out.size = canvas->Size();
        out.pivotNorm = {0, 0};
        out.pivot = {0, 0};
        if (canvasOut) *canvasOut = canvas;
        return true;
    }
    if (!object.Parent()) return false;
    CanvasPlacement parent;
    if (!PlaceOnCanvas(*object.Parent(), parent, canvasOut)) return false;
    auto* rect = object.GetComponent<RectTransform>();
    Vec3 s = object.LocalScale();
    if (!rect) {
        // Plain grouping objects fill their parent.
        out = parent;
        // The scale is all that counts of a plain grouping object; its position is not used.
        out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
        return true;
    }
    // The parent's lower corner in canvas units: a pivot at 400 in the middle of a size of 200,
    // scaled by 2, puts it at 200.
    Vec2 parentMin{parent.pivot.x - parent.size.x * parent.pivotNorm.x * parent.scale.x,
                   parent.pivot.y - parent.size.y * parent.pivotNorm.y * parent.scale.y};
    // With the anchors apart, the pivot picks the point between them: anchors 0 and 1 with a pivot
    // of 0.5 give 0.5.
    Vec2 anchor{Lerp(rect->mAnchorMin.x, rect->mAnchorMax.x, rect->mPivot.x),
                Lerp(rect->mAnchorMin.y, rect->mAnchorMax.y, rect->mPivot.y)};
    // Measured from the parent's corner before its scale. In a parent 200 wide, an anchor of 0.5
    // and a position of 10 give 110; scaled by 2 from a corner at 200, the pivot lands at 420.
    Vec2 local{parent.size.x * anchor.x + rect->mAnchoredPosition.x,
               parent.size.y * anchor.y + rect->mAnchoredPosition.y};
    out.pivot = {parentMin.x + local.x * parent.scale.x, parentMin.y + local.y * parent.scale.y};
    // The size stays unscaled, because the scale is handed on separately and would otherwise count
    // twice in the children.
    out.size = {parent.size.x * (rect->mAnchorMax.x - rect->mAnchorMin.x) + rect->mSizeDelta.x,
                parent.size.y * (rect->mAnchorMax.y - rect->mAnchorMin.y) + rect->mSizeDelta.y};
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    out.pivotNorm = rect->mPivot;
    return true;
}

void UiImage::ReadProperties(PropertyReader& p) {
    RectTransform::Ensure(*Owner());
    p.Colour("color", mColor);
    p.Bool("taps", mReceivesTaps);
    p.Picture("sprite", mSprite);
    p.Vector2("sliceBorder", mSliceBorder, Range::NotNegative);
    p.Picture("mark", mMark);
    p.Vector2("markSize", mMarkSize, Range::Positive);
    p.Vector2("markAt", mMarkAt);
}

// Shrinks the mark to fit, then pushes it inside the box. A mark of 80 by 80 in a box of 100 by 50
// becomes 50 by 50; placed at 1 across, its centre is held at 75.
DrawBox PlaceMark(const DrawBox& box, Vec2 at, Vec2 size) {
    float boxW = std::abs(box.x1 - box.x0), boxH = std::abs(box.y1 - box.y0);
    // One factor for both axes keeps the mark's proportions, and the 1 in the list keeps it from
    // growing. A size of zero is not divided by.
    float fit = std::min({1.0f, size.x > 0 ? boxW / size.x : 1.0f, size.y > 0 ? boxH / size.y : 1.0f});
    float w = size.x * fit / 2, h = size.y * fit / 2;
    float left = std::min(box.x0, box.x1), bottom = std::min(box.y0, box.y1);
    // The fraction runs from x0 to x1 even in a mirrored box, so the mark is mirrored along with
    // it; the limits need the sorted edges.
    float x = std::clamp(box.x0 + (box.x1 - box.x0) * at.x, left + w, left + boxW - w);
    float y = std::clamp(box.y0 + (box.y1 - box.y0) * at.y, bottom + h, bottom + boxH - h);
    return {x - w, y - h, x + w, y + h};
}

DrawLayer UiImage::DrawsIn(bool onCanvas) const {
    return onCanvas ? DrawLayer{DrawLayer::Space::Canvas, 0, 0} : DrawLayer{};
}

void UiImage::Draw(const DrawSpot& spot, DrawList& out) const {
    const DrawPlacement& p = spot.placement;
    const DrawBox& box = spot.box;
    float k = spot.unitPixels;
    // The mark shows just while the image can be tapped, so it never points at something that
    // would not respond.
    if (!mMark.empty() && TakesTaps(spot.world, *this)) {
        // A slow breath of brightness, on the game's clock, so that a paused game holds it still.
        double phase = std::sin(2 * std::numbers::pi * spot.world.Time() / MARK_PULSE_SECONDS);
        out.Picture(p, PlaceMark(box, mMarkAt, {mMarkSize.x * k, mMarkSize.y * k}),
                    {1, 1, 1, float(MARK_ALPHA_MID + MARK_ALPHA_SWING * phase)}, mMark);
    }
    // The candidates go from the most detailed to the plainest: sliced picture, whole picture,
    // then a box of plain colour.
    out.BeginChoice();
    if (!mSprite.empty()) {
        if (Sliced()) {
            DrawItem& sliced = out.Picture(p, box, mColor, mSprite);
            sliced.sliced = true;
            sliced.sliceBorder = mSliceBorder;
            sliced.unitPixels = k;
        }
        out.Picture(p, box, mColor, mSprite);
    }
    out.Fill(p, box, mColor);
    out.EndChoice();
}

namespace {
// Box and picture lines of one axis: start, both borders and end. The
// picture's lines are fractions of its size.
struct SliceAxis {
    float box[4];
    float picture[4];
};

SliceAxis Slice(float from, float to, float pictureSize, float border) {
    float size = to - from;
    float drawn = border;
    // In a box too small for both borders they share it and the middle vanishes: 12 wide with
    // borders of 10 gives 6 each. The picture lines stay, so corners are squeezed, not cut.
    if (2 * border > size) drawn = std::max(0.0f, size / 2);
    // The limit of one half keeps the two borders from crossing within the picture.
    float part = pictureSize > 0 ? std::clamp(border / pictureSize, 0.0f, 0.5f) : 0.0f;
    return {{from, from + drawn, to - drawn, to}, {0, part, 1 - part, 1}};
}
} // namespace

// Fills the patches from the front and returns how many there are; the rest of the array is left
// as it was. With a border of 0.2 of the picture, the bottom row takes the part from 0.8 to 1, as
// picture lines count downwards.
int NineSlice(Vec2 boxMin, Vec2 boxMax, Vec2 pictureSize, Vec2 border, SlicePatch (&patches)[9]) {
    SliceAxis x = Slice(boxMin.x, boxMax.x, pictureSize.x, border.x);
    SliceAxis y = Slice(boxMin.y, boxMax.y, pictureSize.y, border.y);
    int count = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Empty patches are left out: a border of zero leaves the middle one, and a box
            // without area gives none.
            if (x.box[column + 1] <= x.box[column] || y.box[row + 1] <= y.box[row]) continue;
            // Rows count up the box and down the picture.
            patches[count++] = {{x.box[column], y.box[row]},
                                {x.box[column + 1], y.box[row + 1]},
                                {x.picture[column], 1 - y.picture[row + 1]},
                                {x.picture[column + 1], 1 - y.picture[row]}};
        }
    return count;
}

void TextLabel::ReadProperties(PropertyReader& p) {
    p.String("text", mText);
    // Resolved now, so that behaviours find the text when they are created.
    if (p.Has("term")) {
        p.String("term", mTerm);
        // A term wins over a `text` given beside it.
        ShowTerm();
    }
    p.Float("fontSize", mFontSize, Range::Positive);
    p.Float("minFontSize", mMinFontSize, Range::Positive);
    p.Bool("autoSize", mAutoSize);
    p.Bool("worldSpace", mWorldSpace);
    p.Vector2("worldSize", mWorldSize, Range::NotNegative);
    p.Int("drawOrder", mDrawOrder);
    p.Colour("color", mColor);
    // The default is set first, so a missing key passes the test below while an unknown word is
    // reported.
    std::string face = "body";
    p.String("face", face);
    if (face == "lettering") mFace = TextFace::Lettering;
    else if (face == "body") mFace = TextFace::Body;
    else p.Fail("\"face\" must be body or lettering");
    std::string align = "center";
    p.String("align", align);
    if (align == "left") mAlign = TextAlign::Left;
    else if (align == "right") mAlign = TextAlign::Right;
    else if (align == "center") mAlign = TextAlign::Center;
    else p.Fail("\"align\" must be left, center or right");
    // World text takes its box from `worldSize` instead, so it needs no rect. The flag must have
    // been read by now.
    if (!mWorldSpace) RectTransform::Ensure(*Owner());
}

void TextLabel::SetTerm(std::string term) {
    mTerm = std::move(term);
    ShowTerm();
}

// The text is looked up now and not at drawing, so a change of language shows after another call.
// An empty term leaves the text as it is.
void TextLabel::ShowTerm() {
    if (!mTerm.empty()) mText = Localization::Get(mTerm);
}

// Measured at the full font size, even for text that shrinks to its box.
float TextLabel::PreferredWidth() const {
    if (!World::Exists()) return 0;
    return World::Current().Text().Width(mText, mFontSize, mFace);
}

// Takes width to grow in step with font size: text 300 wide at size 30 gets 20 in a box of 200.
// The box height is a second limit, but the minimum size wins over both, so very long text can
// still be too wide.
float TextLabel::DrawnFontSize(float boxWidth, float boxHeight) const {
    if (!mAutoSize || !World::Exists()) return mFontSize;
    float width = World::Current().Text().Width(mText, mFontSize, mFace);
    float size = mFontSize;
    if (width > boxWidth && width > 0) size = mFontSize * boxWidth / width;
    // A height of zero means no limit here.
    if (boxHeight > 0) size = std::min(size, boxHeight);
    return std::max(mMinFontSize, size);
}

DrawLayer TextLabel::DrawsIn(bool onCanvas) const {
    if (mWorldSpace) return {DrawLayer::Space::World, mDrawOrder, 0};
    return onCanvas ? DrawLayer{DrawLayer::Space::Canvas, 0, 2} : DrawLayer{};
}

void TextLabel::Draw(const DrawSpot& spot, DrawList& out) const {
    if (mText.empty() || mColor.a <= 0) return;
    DrawBox b = spot.onCanvas ? spot.box : Centred(mWorldSize, spot.unitPixels);
    // World text is sized in hundredths of a world unit.
    float unitPixels = spot.onCanvas ? spot.unitPixels : spot.unitPixels / 100.0f;
    // The box goes back into font units, as DrawnFontSize compares it with a width measured in
    // those; the result is turned into pixels right after.
    Vec2 boxUnits = spot.onCanvas ? Vec2{(b.x1 - b.x0) / unitPixels, (b.y1 - b.y0) / unitPixels} : mWorldSize * 100.0f;
    float size = DrawnFontSize(boxUnits.x, boxUnits.y) * unitPixels;
    DrawPlacement p = spot.placement;
    // Evenly scaled text (a bubble popping up) is rendered at the size it is
    // seen at, so it stays sharp; the atlas is sampled pixel for pixel.
    float sx = std::abs(p.scale.x), sy = std::abs(p.scale.y);
    // Scales that differ by up to one percent pass as even. At a scale of 1.5, a size of 20
    // becomes 30 and a box 100 wide becomes 150, and the placement's scale drops to 1, so the text
    // covers the same area.
    if (sx > 0 && std::abs(sx - sy) <= 0.01f * sx && sx != 1) {
        size *= sx;
        b = {b.x0 * sx, b.y0 * sy, b.x1 * sx, b.y1 * sy};
        // The sign is kept, so mirrored text stays mirrored.
        p.scale = {p.scale.x < 0 ? -1.0f : 1.0f, p.scale.y < 0 ? -1.0f : 1.0f};
    }
    int pixels = int(std::lround(size));
    // Text that rounds to no pixels, as at the start of a popping scale, is left out.
    if (pixels < 1) return;
    DrawItem& text = out.Text(p, b, mText, pixels, mAlign, mColor, mFace);
    // Auto-sized text is one line by design; other text wraps at its box,
    // with a little room for rounding between measured and drawn widths. A
    // line can draw a little wider than its width measured at the reference
    // size: text that stays one line is drawn as that line, fitted to its
    // box rather than spilled past it (over a speech bubble's margins).
    text.wrap = mAutoSize ? 0 : std::max(0, int(std::ceil((b.x1 - b.x0) * 1.04f + 2)));
    // Text with its own line breaks can never be a single line, whatever its width.
    text.oneLineIfItFits = text.wrap > 0 && mText.find('\n') == std::string::npos;
}

DrawLayer SpriteImage::DrawsIn(bool) const { return {DrawLayer::Space::World, mDrawOrder, 0}; }

void SpriteImage::Draw(const DrawSpot& spot, DrawList& out) const {
    DrawBox box = Centred(mSize, spot.unitPixels);
    out.BeginChoice();
    if (!mSprite.empty()) out.Picture(spot.placement, box, mColor, mSprite);
    // The frame comes second, for when the picture cannot serve. Its caption is for developers:
    // the label, or the picture's name if there is none.
    out.Frame(spot.placement, box, mColor, !spot.developerView ? NO_CAPTION : mLabel.empty() ? mSprite : mLabel);
    out.EndChoice();
}

void SpriteImage::ReadProperties(PropertyReader& p) {
    p.Picture("sprite", mSprite);
    p.String("label", mLabel);
    p.Vector2("size", mSize, Range::NotNegative);
    p.Int("drawOrder", mDrawOrder);
    p.Colour("color", mColor);
}

// Ids count up and are not handed out again after a removal, so an old id cannot remove a newer
// handler.
int PointerTrigger::Add(PointerEventType type, Handler handler) {
    int id = mNextId++;
    mEntries.push_back({id, type, std::move(handler)});
    return id;
}

void PointerTrigger::Remove(int id) {
    std::erase_if(mEntries, [id](const Entry& e) { return e.id == id; });
}

void PointerTrigger::Dispatch(PointerEventType type, const PointerEvent& event) {
    // Handlers may add or remove entries while this runs, so it loops over a copy. One added now
    // waits for the next event, and one removed now may still be called for this one.
    auto entries = mEntries;
    Ref<PointerTrigger> self(this);
    for (auto& e : entries) {
        // A handler may destroy this trigger; the remaining ones are then not called.
        if (!self) return;
        if (e.type == type) e.handler(event);
    }
}

// Does nothing, without complaint, when the button is disabled, inactive or has no action.
void Button::Click() {
    if (mInteractable && mOnClick && IsActiveAndEnabled()) mOnClick();
}

void Button::ReadProperties(PropertyReader& p) {
    p.Bool("interactable", mInteractable);
    p.ClickBinding("onClick", *this);
}

namespace {
// The scaler is optional and sits on the same object as the canvas.
const CanvasScaler* ScalerOf(const Canvas& canvas) {
    return canvas.Owner() ? canvas.Owner()->GetComponent<CanvasScaler>() : nullptr;
}
constexpr int OVERLAY_RANK = 1000000;
} // namespace

// The offset lifts overlays above world canvases as long as sort orders stay far smaller: a world
// canvas at 500 ranks 500, an overlay at -10 ranks 999990.
int Canvas::Rank() const { return mSortOrder + (mMode == CanvasMode::Overlay ? OVERLAY_RANK : 0); }

void Canvas::ReadProperties(PropertyReader& p) {
    std::string mode = "overlay";
    p.String("mode", mode);
    if (mode == "world") mMode = CanvasMode::World;
    else if (mode != "overlay") p.Fail("\"mode\" must be overlay or world");
    p.Int("sortOrder", mSortOrder);
    RectTransform::Ensure(*Owner());
}

// Taken from the world when the component is made; a `reference` in the scene data replaces it.
CanvasScaler::CanvasScaler() : mReferenceResolution(CurrentReferenceCanvas()) {}

void CanvasScaler::ReadProperties(PropertyReader& p) {
    p.Vector2("reference", mReferenceResolution, Range::Positive);
    p.Float("match", mMatch, Range::Fraction);
}

// Gives screen pixels per canvas unit. For a reference of 1000 by 1000 on a screen of 2000 by 500,
// fitting the width gives 2 and the height 0.5; a match of 0.5 averages the logarithms 1 and -1 to
// 0, which gives 1.
float Canvas::ScaleFactor() const {
    Vec2 screen = CurrentScreen();
    const CanvasScaler* scaler = ScalerOf(*this);
    if (!scaler) return 1.0f;
    Vec2 ref = scaler->mReferenceResolution;
    // A size of zero or less has no usable ratio or logarithm, so one unit stays one pixel.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space between fitting the width (0) and the height (1).
    float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    return std::pow(2.0f, Lerp(logW, logH, scaler->mMatch));
}

// The side that is fitted comes out at its reference length: on that same screen a match of 0
// gives 1000 by 250.
Vec2 Canvas::Size() const {
    Vec2 screen = CurrentScreen();
    float k = ScaleFactor();
    return {screen.x / k, screen.y / k};
}

// A scale is enough, since screen and canvas share the corner they are measured from.
Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return screen * (1.0f / ScaleFactor()); }
Vec2 Canvas::CanvasToScreen(Vec2 canvas) const { return canvas * ScaleFactor(); }

void Camera::ReadProperties(PropertyReader& p) {
    p.Float("orthographicSize", mOrthographicSize, Range::Positive);
    p.Colour("background", mBackground);
}

float Camera::Aspect() const {
    Vec2 screen = CurrentScreen();
    return screen.y > 0 ? screen.x / screen.y : 1.0f;
}

// The orthographic size is half the visible height: at 5 on a screen 1080 high, a unit is 108
// pixels.
float Camera::PixelsPerUnit() const {
    Vec2 screen = CurrentScreen();
    return mOrthographicSize > 0 ? screen.y / (2 * mOrthographicSize) : 1.0f;
}

// The camera's own position lands in the middle of the screen, and depth is ignored. On a screen
// 1920 wide at 108 pixels a unit, a point 2 units to the right is at 960 + 216 = 1176.
Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec2 screen = CurrentScreen();
    Vec3 eye = Owner() ? Owner()->Position() : Vec3{};
    float ppu = PixelsPerUnit();
    return {screen.x / 2 + (world.x - eye.x) * ppu, screen.y / 2 + (world.y - eye.y) * ppu};
}

// Undoes WorldToScreen. Depth is lost on the way to the screen, so the point is put at z 0.
Vec3 Camera::ScreenToWorld(Vec2 p) const {
    Vec2 screen = CurrentScreen();
    Vec3 eye = Owner() ? Owner()->Position() : Vec3{};
    float ppu = PixelsPerUnit();
    return {eye.x + (p.x - screen.x / 2) / ppu, eye.y + (p.y - screen.y / 2) / ppu, 0};
}

} // namespace eng
