/*
 * Builds the frame's ordered list of draw items from the scene. Gather walks the object tree
 * through Collect, which files each drawable under the world or under its canvas. It then sorts
 * both groups and lets each drawable add items through Picture, Fill, Frame or Text. Those all end
 * in Add, which reuses items of earlier frames and marks alternatives from the state in mChoice.
 * The placement functions turn object and canvas positions into screen pixels for the drawables.
 */
#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng {

namespace {
constexpr size_t DEVELOPER_TEXT_BYTES = 160;

void Turn(float degrees, float& c, float& s) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    c = std::cos(r);
    s = std::sin(r);
}
} // namespace

// The order matters: scale, then turn counter-clockwise, then move. With scale {2, 1} and a
// quarter turn (cos 0, sin 1), the point (3, 0) becomes (6, 0), then (0, 6), then that plus the
// origin.
Vec2 DrawPlacement::Apply(Vec2 p) const {
    float x = p.x * scale.x, y = p.y * scale.y;
    return {origin.x + x * cos - y * sin, origin.y + x * sin + y * cos};
}

std::string DeveloperText(const std::string& text) {
    if (text.size() <= DEVELOPER_TEXT_BYTES) return text;
    // text[cut] is the first byte to go. While it is a UTF-8 continuation byte the cut steps back,
    // so a two-byte character at bytes 159 and 160 is dropped whole.
    size_t cut = DEVELOPER_TEXT_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "\u2026";
}

// Apply scales before it turns, so moving the scale into the box covers the same area. A negative
// scale swaps the edges: 1..3 at -2 gives -2..-6, which min and max put back in order as -6..-2.
// The mirroring itself is not kept.
void Unscale(DrawPlacement& placement, DrawBox& box) {
    float sx = placement.scale.x, sy = placement.scale.y;
    float x0 = box.x0 * sx, x1 = box.x1 * sx, y0 = box.y0 * sy, y1 = box.y1 * sy;
    box = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    placement.scale = {1, 1};
}

// The scale here is the object's own; the camera's pixels per unit are not in it, and Gather hands
// them over separately as the spot's unitPixels.
DrawPlacement PlaceInWorld(const Camera& camera, const SceneObject& object) {
    DrawPlacement p;
    p.origin = camera.WorldToScreen(object.Position());
    Vec3 scale = object.WorldScale();
    p.scale = {scale.x, scale.y};
    Turn(object.WorldRotationZ(), p.cos, p.sin);
    return p;
}

// The box already includes the canvas factor, while the object's scale stays in the placement.
// With width 100, pivot 0.25 and factor 2, the box runs from -50 to 150 in x. On failure the
// placement, box and unitPixels are left as they were.
bool PlaceOnScreen(const SceneObject& object, bool turned, DrawPlacement& p, DrawBox& box, float& unitPixels) {
    CanvasPlacement cp;
    Canvas* canvas = nullptr;
    if (!PlaceOnCanvas(object, cp, &canvas) || !canvas) return false;
    float k = canvas->ScaleFactor();
    unitPixels = k;
    p = {};
    p.origin = cp.pivot * k;
    p.scale = cp.scale;
    if (turned) Turn(object.WorldRotationZ(), p.cos, p.sin);
    box = {-cp.size.x * cp.pivotNorm.x * k, -cp.size.y * cp.pivotNorm.y * k, cp.size.x * (1 - cp.pivotNorm.x) * k,
           cp.size.y * (1 - cp.pivotNorm.y) * k};
    return true;
}

// The returned reference holds only until the next Add, which may grow mItems and move its items.
// A new field in DrawItem must be reset here too, or it would carry over a value from an earlier
// frame.
DrawItem& DrawList::Add(DrawItem::Kind kind, const DrawPlacement& placement, const DrawBox& box, Color color) {
    if (mCount == mItems.size()) mItems.emplace_back();
    DrawItem& item = mItems[mCount++];
    // Each field set afresh; the strings keep their storage for the next frame.
    item.kind = kind;
    // Three items added after BeginChoice get orElse false, true, true: the first one moves the
    // choice on to Rest, which lasts until EndChoice.
    item.orElse = mChoice == Choice::Rest;
    if (mChoice == Choice::First) mChoice = Choice::Rest;
    item.waitHandsOn = false;
    item.placement = placement;
    item.box = box;
    item.color = color;
    item.picture.clear();
    item.mirrored = false;
    item.framed = false;
    item.frame = {};
    item.clipName = nullptr;
    item.sliced = false;
    item.sliceBorder = {};
    item.unitPixels = 1;
    item.ready.clear();
    item.text.clear();
    item.pixels = 0;
    item.wrap = 0;
    item.oneLineIfItFits = false;
    item.align = TextAlign::Center;
    item.face = TextFace::Body;
    return item;
}

DrawItem& DrawList::Picture(const DrawPlacement& placement, const DrawBox& box, Color color,
                            const std::string& picture) {
    DrawItem& item = Add(DrawItem::Kind::Picture, placement, box, color);
    item.picture = picture;
    return item;
}

DrawItem& DrawList::Fill(const DrawPlacement& placement, const DrawBox& box, Color color) {
    return Add(DrawItem::Kind::Fill, placement, box, color);
}

DrawItem& DrawList::Frame(const DrawPlacement& placement, const DrawBox& box, Color fill, const std::string& caption) {
    DrawItem& item = Add(DrawItem::Kind::Frame, placement, box, fill);
    item.text = caption;
    return item;
}

DrawItem& DrawList::Text(const DrawPlacement& placement, const DrawBox& box, const std::string& text, int pixels,
                         TextAlign align, Color color, TextFace face) {
    DrawItem& item = Add(DrawItem::Kind::Text, placement, box, color);
    item.text = text;
    item.pixels = pixels;
    item.align = align;
    item.face = face;
    return item;
}

// An object that is inactive, or hidden from this view, returns before its children are visited,
// so its whole subtree is left out.
void DrawList::Collect(SceneObject& object, int canvas, int& sequence, bool developerView) {
    if (!object.ActiveSelf() || (object.DeveloperOnly() && !developerView)) return;
    int here = canvas;
    if (auto* own = object.GetComponent<Canvas>()) {
        // A canvas inside another opens a group of its own, and the objects below it go there. The
        // group is known by its index, since mCanvases may grow and move while the children are
        // walked.
        if (mCanvasCount == mCanvases.size()) mCanvases.emplace_back();
        CanvasEntries& entries = mCanvases[mCanvasCount];
        entries.canvas = own;
        entries.sequence = sequence;
        entries.entries.clear();
        here = int(mCanvasCount++);
    }
    // Numbered before the children, so a parent sorts ahead of them. A canvas carries the same
    // number as its object.
    int at = sequence++;
    constexpr int SLOTS = 3;
    Entry slots[SLOTS]{};
    bool has[SLOTS]{};
    for (auto& c : object.Components()) {
        if (!c->Enabled()) continue;
        auto* drawable = dynamic_cast<const Drawable*>(c.get());
        if (!drawable) continue;
        // Canvas may be answered only when DrawsIn was told it is on one, because `here` is then
        // used as an index.
        DrawLayer layer = drawable->DrawsIn(here >= 0);
        if (layer.space == DrawLayer::Space::World) {
            mWorldEntries.push_back({drawable, c.get(), layer.order, at});
        } else if (layer.space == DrawLayer::Space::Canvas && layer.slot >= 0 && layer.slot < SLOTS) {
            // One drawable per slot: a later enabled component with the same slot takes the place
            // of the earlier.
            slots[layer.slot] = {drawable, c.get(), 0, at};
            has[layer.slot] = true;
        }
    }
    // Slot order decides here, not the order of the components on the object.
    for (int i = 0; i < SLOTS; ++i)
        if (has[i]) mCanvases[size_t(here)].entries.push_back(slots[i]);
    for (auto* child : object.Children()) Collect(*child, here, sequence, developerView);
}

void DrawList::Gather(World& world, bool developerView) {
    // The counts go back to zero but the items and canvas groups stay, so their storage is reused.
    mCount = 0;
    mChoice = Choice::None;
    mWorldEntries.clear();
    mCanvasCount = 0;
    int sequence = 0;
    for (auto* root : world.Roots()) Collect(*root, -1, sequence, developerView);

    Camera* camera = world.MainCamera();
    mBackground = camera ? camera->mBackground : Color{0, 0, 0, 1};
    if (camera) {
        // Two components of one object can tie on both order and sequence; the stable sort then
        // keeps their component order.
        std::stable_sort(mWorldEntries.begin(), mWorldEntries.end(), [](const Entry& a, const Entry& b) {
            return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
        });
        for (auto& entry : mWorldEntries) {
            DrawSpot spot{world, PlaceInWorld(*camera, *entry.component->Owner()), {}, camera->PixelsPerUnit(), false,
                          developerView};
            entry.drawable->Draw(spot, *this);
            // Closes a choice the drawable may have left open, so the next one's first item is not
            // taken for an alternative.
            EndChoice();
        }
    }
    // Only the groups filled this frame: those past mCanvasCount hold canvas pointers from earlier
    // frames.
    auto canvases = std::span(mCanvases.data(), mCanvasCount);
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntries& a, const CanvasEntries& b) {
        int rankA = a.canvas->Rank(), rankB = b.canvas->Rank();
        return rankA != rankB ? rankA < rankB : a.sequence < b.sequence;
    });
    for (auto& canvas : canvases) {
        if (!canvas.canvas->Enabled()) continue;
        for (auto& entry : canvas.entries) {
            DrawSpot spot{world, {}, {}, 1, true, developerView};
            if (!PlaceOnScreen(*entry.component->Owner(), true, spot.placement, spot.box, spot.unitPixels)) continue;
            entry.drawable->Draw(spot, *this);
            EndChoice();
        }
    }
}

} // namespace eng
