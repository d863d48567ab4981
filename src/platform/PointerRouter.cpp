/*
 * Turns pointer presses and releases into trigger events and button clicks, and answers which
 * images a tap could reach. A hit test walks the enabled canvases, gathers the tappable images
 * under the point and picks the topmost; from there the nearest ancestor with a trigger or button
 * becomes the handler. The handler of a press is remembered until the release, so a click needs
 * both to resolve to the same object. The free functions run the same walk without a point.
 */
#include "platform/PointerRouter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng {

namespace {
struct HitCandidate {
    SceneObject* object;
    int canvasRank;
    int sequence;
};

// Every receiver under the canvas; with a point, only those under it. What is
// kept for developers takes no taps outside the developer view, so a tap there
// reaches what lies under it, as the player sees it.
void CollectHits(SceneObject* object, const Vec2* screen, bool developerView, int canvasRank, int& sequence,
                 std::vector<HitCandidate>& out) {
    // Returning before the children are visited drops the whole subtree, so a switched-off parent
    // hides its receivers.
    if (!object->ActiveSelf() || (object->DeveloperOnly() && !developerView)) return;
    if (auto* image = object->GetComponent<UiImage>(); image && image->Enabled() && image->mReceivesTaps) {
        CanvasPlacement placement;
        Canvas* canvas = nullptr;
        // Placement must succeed even without a point; `canvas` is read only after that, when
        // there is a point to convert.
        if (PlaceOnCanvas(*object, placement, &canvas) &&
            (!screen || placement.Contains(canvas->ScreenToCanvas(*screen))))
            out.push_back({object, canvasRank, sequence});
    }
    // Numbers objects parent first, then children in order, so a higher number lies on top among
    // equal ranks. The count runs on across canvases, which leaves no two candidates tied.
    ++sequence;
    for (auto* child : object->Children()) CollectHits(child, screen, developerView, canvasRank, sequence, out);
}

std::vector<HitCandidate> Receivers(const World& world, const Vec2* screen) {
    std::vector<HitCandidate> hits;
    int sequence = 0;
    for (auto* canvas : world.FindComponents<Canvas>()) {
        if (!canvas->Enabled()) continue;
        CollectHits(canvas->Owner(), screen, world.DeveloperView(), canvas->Rank(), sequence, hits);
    }
    return hits;
}

SceneObject* TopReceiverAt(const World& world, Vec2 screen) {
    std::vector<HitCandidate> hits = Receivers(world, &screen);
    if (hits.empty()) return nullptr;
    // Rank decides first: rank 1 with sequence 2 beats rank 0 with sequence 7, and within rank 1
    // sequence 5 beats 2.
    auto top = std::max_element(hits.begin(), hits.end(), [](const HitCandidate& a, const HitCandidate& b) {
        return a.canvasRank != b.canvasRank ? a.canvasRank < b.canvasRank : a.sequence < b.sequence;
    });
    return top->object;
}

// An object may carry several triggers; each gets the event. An object
// switched off meanwhile (say by the pointer-up handler before the click)
// gets no more events.
void DispatchTriggers(SceneObject& object, PointerEventType type, const PointerEvent& event) {
    if (!object.ActiveInHierarchy()) return;
    // Refs are gathered before any handler runs, because a handler may destroy triggers or change
    // the component list being walked.
    std::vector<Ref<PointerTrigger>> triggers;
    for (auto& c : object.Components())
        if (auto* t = dynamic_cast<PointerTrigger*>(c.get())) triggers.emplace_back(t);
    for (auto& ref : triggers)
        if (PointerTrigger* t = ref.Get()) t->Dispatch(type, event);
}

SceneObject* HandlerOf(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->Parent())
        if (o->GetComponent<PointerTrigger>() || o->GetComponent<Button>()) return o;
    return nullptr;
}
} // namespace

bool TakesTaps(const World& world, const UiImage& image) {
    if (!image.Enabled() || !image.mReceivesTaps) return false;
    for (const SceneObject* o = image.Owner(); o; o = o->Parent()) {
        if (!o->ActiveSelf() || (o->DeveloperOnly() && !world.DeveloperView())) return false;
        // The nearest canvas settles the answer; an image with no canvas above it takes no taps.
        if (auto* canvas = o->GetComponent<Canvas>()) return canvas->Enabled();
    }
    return false;
}

std::vector<UiImage*> TapReceivers(const World& world) {
    std::vector<UiImage*> images;
    for (auto& hit : Receivers(world, nullptr)) images.push_back(hit.object->GetComponent<UiImage>());
    return images;
}

std::vector<UiImage*> OpenHotSpots(const World& world) {
    std::vector<UiImage*> open;
    for (auto& hit : Receivers(world, nullptr)) {
        CanvasPlacement placement;
        Canvas* canvas = nullptr;
        if (!PlaceOnCanvas(*hit.object, placement, &canvas) || !HandlerOf(hit.object)) continue;
        Vec2 a = placement.Min(), b = placement.Max();
        // Only the centre is probed: corners (10, 20) and (50, 40) give (30, 30). An image covered
        // there is left out even if its edges are free.
        Vec2 centre = canvas->CanvasToScreen({(a.x + b.x) / 2, (a.y + b.y) / 2});
        if (TopReceiverAt(world, centre) == hit.object)
            open.push_back(hit.object->GetComponent<UiImage>());
    }
    return open;
}

SceneObject* PointerRouter::HitTest(Vec2 screen) const { return TopReceiverAt(mWorld, screen); }

void PointerRouter::Dispatch(const std::vector<PointerAction>& actions) {
    for (auto& action : actions) {
        if (action.kind == PointerAction::Move) continue;
        // Tested afresh for each action, since handlers of an earlier one may have changed the
        // scene.
        SceneObject* hit = HitTest(action.screen);
        SceneObject* handler = HandlerOf(hit);
        PointerEvent event{handler, action.screen};
        if (action.kind == PointerAction::Down) {
            // Pressing where nothing handles taps stores an empty Ref, so the following release
            // does nothing.
            mPressed = Ref<SceneObject>(handler);
            if (handler) DispatchTriggers(*handler, PointerEventType::Down, event);
            continue;
        }
        SceneObject* pressed = mPressed.Get();
        // Cleared before handlers run, so one press serves one release at most.
        mPressed = {};
        if (Trace::Enabled()) {
            Vec2 canvas = action.screen * mWorld.ReferenceUnitsPerPixel();
            auto nameOf = [](SceneObject* o) { return o ? nlohmann::json(o->Name()) : nlohmann::json(nullptr); };
            Trace::Emit("tap", {{"x", canvas.x}, {"y", canvas.y}, {"hit", nameOf(hit)},
                                {"receiver", nameOf(pressed && pressed == handler ? pressed : nullptr)}});
        }
        if (!pressed) continue;
        // The release goes to the pressed object wherever the pointer is now: pressed on A and
        // released over B, A gets Up and neither gets Click.
        PointerEvent upEvent{pressed, action.screen};
        Ref<SceneObject> keep(pressed);
        DispatchTriggers(*pressed, PointerEventType::Up, upEvent);
        // The Up handlers may have destroyed the object, so `keep` is asked before the pointer is
        // used again.
        if (pressed != handler || !keep) continue;
        DispatchTriggers(*pressed, PointerEventType::Click, upEvent);
        if (!keep) continue;
        if (auto* button = pressed->GetComponent<Button>()) button->Click();
    }
}

} // namespace eng
