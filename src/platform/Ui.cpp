#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/World.h"

namespace eng {

Vec2 RectTransform::Size() const {
    SceneObject* owner = Owner();
    Vec2 parentSize{1920, 1080};
    CanvasPlacement parent;
    if (owner && owner->Parent() && PlaceOnCanvas(*owner->Parent(), parent)) parentSize = parent.size;
    return {parentSize.x * (mAnchorMax.x - mAnchorMin.x) + mSizeDelta.x,
            parentSize.y * (mAnchorMax.y - mAnchorMin.y) + mSizeDelta.y};
}

void RectTransform::SetSize(Vec2 size) {
    Vec2 current = Size();
    mSizeDelta = {mSizeDelta.x + size.x - current.x, mSizeDelta.y + size.y - current.y};
}

bool CanvasPlacement::Contains(Vec2 p) const {
    Vec2 a = Min(), b = Max();
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool PlaceOnCanvas(const SceneObject& object, CanvasPlacement& out, Canvas** canvasOut) {
    if (auto* canvas = object.GetComponent<Canvas>()) {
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
        out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
        return true;
    }
    Vec2 parentMin{parent.pivot.x - parent.size.x * parent.pivotNorm.x * parent.scale.x,
                   parent.pivot.y - parent.size.y * parent.pivotNorm.y * parent.scale.y};
    Vec2 anchor{Lerp(rect->mAnchorMin.x, rect->mAnchorMax.x, rect->mPivot.x),
                Lerp(rect->mAnchorMin.y, rect->mAnchorMax.y, rect->mPivot.y)};
    Vec2 local{parent.size.x * anchor.x + rect->mAnchoredPosition.x,
               parent.size.y * anchor.y + rect->mAnchoredPosition.y};
    out.pivot = {parentMin.x + local.x * parent.scale.x, parentMin.y + local.y * parent.scale.y};
    out.size = {parent.size.x * (rect->mAnchorMax.x - rect->mAnchorMin.x) + rect->mSizeDelta.x,
                parent.size.y * (rect->mAnchorMax.y - rect->mAnchorMin.y) + rect->mSizeDelta.y};
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    out.pivotNorm = rect->mPivot;
    return true;
}

float TextLabel::PreferredWidth() const {
    if (!World::Exists()) return 0;
    return World::Current().Text().Width(mText, mFontSize);
}

float TextLabel::DrawnFontSize(float boxWidth, float boxHeight) const {
    if (!mAutoSize || !World::Exists()) return mFontSize;
    float width = World::Current().Text().Width(mText, mFontSize);
    float size = mFontSize;
    if (width > boxWidth && width > 0) size = mFontSize * boxWidth / width;
    if (boxHeight > 0) size = std::min(size, boxHeight);
    return std::max(mMinFontSize, size);
}

int PointerTrigger::Add(PointerEventType type, Handler handler) {
    int id = mNextId++;
    mEntries.push_back({id, type, std::move(handler)});
    return id;
}

void PointerTrigger::Remove(int id) {
    std::erase_if(mEntries, [id](const Entry& e) { return e.id == id; });
}

void PointerTrigger::Dispatch(PointerEventType type, const PointerEvent& event) {
    auto entries = mEntries;
    Ref<PointerTrigger> self(this);
    for (auto& e : entries) {
        if (!self) return;
        if (e.type == type) e.handler(event);
    }
}

void Button::Click() {
    if (mInteractable && mOnClick && IsActiveAndEnabled()) mOnClick();
}

namespace {
const CanvasScaler* ScalerOf(const Canvas& canvas) {
    return canvas.Owner() ? canvas.Owner()->GetComponent<CanvasScaler>() : nullptr;
}
} // namespace

float Canvas::ScaleFactor() const {
    Vec2 screen = World::Exists() ? World::Current().ScreenSize() : Vec2{1920, 1080};
    const CanvasScaler* scaler = ScalerOf(*this);
    if (!scaler) return 1.0f;
    Vec2 ref = scaler->mReferenceResolution;
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space between fitting the width (0) and the height (1).
    float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    return std::pow(2.0f, Lerp(logW, logH, scaler->mMatch));
}

Vec2 Canvas::Size() const {
    Vec2 screen = World::Exists() ? World::Current().ScreenSize() : Vec2{1920, 1080};
    float k = ScaleFactor();
    return {screen.x / k, screen.y / k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return screen * (1.0f / ScaleFactor()); }
Vec2 Canvas::CanvasToScreen(Vec2 canvas) const { return canvas * ScaleFactor(); }

float Camera::Aspect() const {
    Vec2 screen = World::Exists() ? World::Current().ScreenSize() : Vec2{1920, 1080};
    return screen.y > 0 ? screen.x / screen.y : 1.0f;
}

float Camera::PixelsPerUnit() const {
    Vec2 screen = World::Exists() ? World::Current().ScreenSize() : Vec2{1920, 1080};
    return mOrthographicSize > 0 ? screen.y / (2 * mOrthographicSize) : 1.0f;
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec2 screen = World::Exists() ? World::Current().ScreenSize() : Vec2{1920, 1080};
    Vec3 eye = Owner() ? Owner()->Position() : Vec3{};
    float ppu = PixelsPerUnit();
    return {screen.x / 2 + (world.x - eye.x) * ppu, screen.y / 2 + (world.y - eye.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 p) const {
    Vec2 screen = World::Exists() ? World::Current().ScreenSize() : Vec2{1920, 1080};
    Vec3 eye = Owner() ? Owner()->Position() : Vec3{};
    float ppu = PixelsPerUnit();
    return {eye.x + (p.x - screen.x / 2) / ppu, eye.y + (p.y - screen.y / 2) / ppu, 0};
}

} // namespace eng
