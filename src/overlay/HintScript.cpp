/*
 * Turns two page events and a per-frame clock into a short glow over the hot spots of the page in
 * play. OnTapMissed counts missed taps and Update adds up waiting time; whichever reaches its
 * limit calls Show, which clears both counts. Show takes glows from a pool that grows on demand,
 * lays one over each spot and starts its fades. HideGlows is the single way back: a timed routine,
 * a restart, an open pause panel and the next Show go through it. Prepare has to supply the first
 * glow before a hint can be shown, since the others are copied from it.
 */
#include "overlay/HintScript.h"

#include <algorithm>
#include <any>

#include <nlohmann/json.hpp>

#include "core/EventManagerScript.h"
#include "core/GameManagerScript.h"
#include "flow/PageBaseScript.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace {

PageBaseScript* PageIn(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    // The type must match exactly: a pointer to a derived page class would also come out as null.
    PageBaseScript* const* page = std::any_cast<PageBaseScript*>(&payload);
    return page ? *page : nullptr;
}

eng::Color WithAlpha(eng::Color color, float alpha) {
    color.a = alpha;
    return color;
}

// A copy of one of the template glow's images, under `parent`; a glow never takes taps.
eng::UiImage* CopyImage(const eng::UiImage& from, eng::SceneObject& parent) {
    eng::SceneObject* object = parent.AddChild(from.Owner()->Name());
    eng::RectTransform& rect = eng::RectTransform::Ensure(*object);
    // The anchored position is not copied, because Place sets it for the tint and the ring.
    if (auto* source = from.Owner()->GetComponent<eng::RectTransform>()) {
        rect.mAnchorMin = source->mAnchorMin;
        rect.mAnchorMax = source->mAnchorMax;
        rect.mPivot = source->mPivot;
        rect.mSizeDelta = source->mSizeDelta;
    }
    auto* image = object->AddComponent<eng::UiImage>();
    image->mColor = from.mColor;
    image->mSprite = from.mSprite;
    image->mReceivesTaps = false;
    return image;
}

// A point of `from`'s canvas on the canvas of `to`, where they differ in scale.
eng::Vec2 Carry(eng::Vec2 point, const eng::Canvas& from, const eng::Canvas& to) {
    // Screen coordinates are the common ground between the two canvases.
    return to.ScreenToCanvas(from.CanvasToScreen(point));
}

} // namespace

void HintScript::Prepare(eng::UiImage& tint, eng::UiImage& ring) {
    // The template's own pair becomes entry 0 and is used for the first hot spot as well as being
    // the model for copies.
    mGlows = {{&tint, &ring}};
    // The ring is the tint's child, so switching the tint's object off hides both.
    tint.Owner()->SetActive(false);
}

void HintScript::OnCreate() {
    // The callbacks capture a Ref instead of this and do nothing once it yields null.
    eng::Ref<HintScript> self(this);
    EventManagerScript* events = EventManagerScript::Instance();
    if (!events) return;
    events->StartListening(PageBaseScript::EVENT__PAGE_TAP_MISSED, [self](const std::any& payload) {
        if (HintScript* hints = self.Get()) hints->OnTapMissed(PageIn(payload));
    });
    events->StartListening(PageBaseScript::EVENT__PAGE_MOVED_ON, [self](const std::any& payload) {
        if (HintScript* hints = self.Get()) hints->OnMovedOn(PageIn(payload));
    });
}

void HintScript::Update() {
    GameManagerScript* game = GameManagerScript::Instance();
    if (!game) return;
    // The panel covers the page; the wait and the taps missed so far count on after it.
    if (game->popupsManager.PausePopupOpen) {
        HideGlows();
        return;
    }
    if (!game->playerData().general.hintsEnabled) {
        // Runs in each frame while hints are off, so both counts start from zero when the player
        // switches them on again.
        Restart();
        return;
    }
    PageBaseScript* page = mPage.Get();
    // A page busy with an animation offers nothing to tap, and is not waiting for the player.
    if (!page || page->HotSpotsTakingTaps().empty()) return;
    // Time adds up only in frames with something to tap, and a busy spell does not clear it: 12 s
    // before an animation and 8 s after it make the 20 s.
    mWaited += eng::World::Current().DeltaTime();
    if (mWaited >= WAIT_SECONDS) Show(*page, REASON__WAITING);
}

void HintScript::Follow(PageBaseScript* page) {
    // Returning early for the same page is what lets several misses on it add up.
    if (mPage.Get() == page) return;
    mPage = page;
    Restart();
}

void HintScript::Restart() {
    mMissedTaps = 0;
    mWaited = 0;
    HideGlows();
}

void HintScript::OnTapMissed(PageBaseScript* page) {
    if (!page) return;
    // Must come before the count: a miss on a new page first clears the old page's misses, then
    // counts as 1.
    Follow(page);
    GameManagerScript* game = GameManagerScript::Instance();
    if (!game || !game->playerData().general.hintsEnabled) return;
    // Misses 1 and 2 return here and the third goes on. The count then starts over even if the
    // pause panel keeps the hint from showing.
    if (++mMissedTaps < MISSED_TAPS) return;
    mMissedTaps = 0;
    if (!game->popupsManager.PausePopupOpen) Show(*page, REASON__MISSED_TAPS);
}

void HintScript::OnMovedOn(PageBaseScript* page) {
    if (!page) return;
    // Unlike Follow, this restarts even when the page is the same one, as progress within a page
    // also ends the wait.
    mPage = page;
    Restart();
}

void HintScript::Show(PageBaseScript& page, const std::string& reason) {
    // Asked before anything changes, so a page with no spots leaves the counts and any running
    // glow alone.
    std::vector<eng::SceneObject*> spots = page.HotSpotsTakingTaps();
    if (spots.empty()) return;
    // Ends the previous hint's tweens and hide routine before its glows are reused; otherwise that
    // routine would put the new glows out too early.
    HideGlows();
    mMissedTaps = 0;
    mWaited = 0;
    nlohmann::json names = nlohmann::json::array();
    std::string listed;
    for (size_t i = 0; i < spots.size(); ++i) {
        // Valid only until the next GlowAt call, which may grow the vector and move its elements.
        Glow& glow = GlowAt(i);
        Place(glow, *spots[i]);
        glow.tint->SetColor(WithAlpha(glow.tint->GetColor(), 0));
        glow.tint->Owner()->SetActive(true);
        eng::Tween::Alpha(*glow.tint, TINT_ALPHA, FADE_IN);
        // Starts at 0.35 + 0.3 = 0.65 s and ends at 1.0 s, the moment HideGlowsLater wakes.
        eng::Tween::Alpha(*glow.tint, 0.0f, FADE_OUT).SetDelay(FADE_IN + HOLD);
        glow.ring->SetColor(WithAlpha(glow.ring->GetColor(), 0));
        glow.ring->Owner()->SetLocalScale({RING_START_SCALE, RING_START_SCALE, 1});
        eng::Tween::Alpha(*glow.ring, 1.0f, FADE_IN);
        eng::Tween::Scale(*glow.ring->Owner(), 1.0f, FADE_IN).SetEase(eng::Ease::OutBack);
        eng::Tween::Alpha(*glow.ring, 0.0f, FADE_OUT).SetDelay(FADE_IN + HOLD);
        names.push_back(spots[i]->Name());
        listed += (i ? ", " : "") + spots[i]->Name();
    }
    mShown = spots.size();
    mHideRoutine = StartRoutine(HideGlowsLater());
    eng::Log::Message("Hint (" + reason + "): " + listed);
    eng::Trace::Emit("hint", {{"page", page.PageName()}, {"reason", reason}, {"spots", names}});
}

// Over the spot's rectangle, carried from the page's canvas to the overlay's.
void HintScript::Place(Glow& glow, eng::SceneObject& spot) {
    eng::CanvasPlacement at, holder;
    eng::Canvas* pageCanvas = nullptr;
    eng::Canvas* overlayCanvas = nullptr;
    eng::SceneObject* parent = glow.tint->Owner()->Parent();
    if (!parent || !eng::PlaceOnCanvas(spot, at, &pageCanvas) || !pageCanvas ||
        !eng::PlaceOnCanvas(*parent, holder, &overlayCanvas) || !overlayCanvas)
        return;
    // Gives a point relative to the parent's Min corner with the parent's scale undone. An overlay
    // x of 300 with Min at 100 and scale 2 becomes (300 - 100) / 2 = 100.
    auto local = [&](eng::Vec2 p) {
        eng::Vec2 onCanvas = Carry(p, *pageCanvas, *overlayCanvas) - holder.Min();
        return eng::Vec2{onCanvas.x / holder.scale.x, onCanvas.y / holder.scale.y};
    };
    eng::Vec2 min = local(at.Min()), max = local(at.Max());
    eng::Vec2 size{max.x - min.x, max.y - min.y};
    eng::RectTransform& rect = eng::RectTransform::Ensure(*glow.tint->Owner());
    // Anchored at the corner that local measures from, the tint can take the rectangle's centre as
    // its position: corners (100, 40) and (300, 100) give centre (200, 70) and size (200, 60).
    rect.mAnchorMin = rect.mAnchorMax = {0, 0};
    rect.mPivot = {0.5f, 0.5f};
    rect.mAnchoredPosition = (min + max) * 0.5f;
    rect.mSizeDelta = size;
    // A 200 by 150 spot gets a ring of 150 * 0.8 = 120. One of 200 by 60 would get 48 and is
    // raised to 60; one of 400 by 300 would get 240 and is cut to 180.
    float side = std::clamp(std::min(size.x, size.y) * RING_SHARE, RING_MIN, RING_MAX);
    eng::RectTransform& ring = eng::RectTransform::Ensure(*glow.ring->Owner());
    ring.mAnchorMin = ring.mAnchorMax = ring.mPivot = {0.5f, 0.5f};
    ring.mAnchoredPosition = {0, 0};
    ring.mSizeDelta = {side, side};
}

HintScript::Glow& HintScript::GlowAt(size_t index) {
    while (mGlows.size() <= index) {
        // Taken anew on each turn, because the push_back below can invalidate it. The pool must
        // not be empty here.
        const Glow& model = mGlows.front();
        eng::SceneObject& parent = *model.tint->Owner()->Parent();
        eng::UiImage* tint = CopyImage(*model.tint, parent);
        Glow made{tint, CopyImage(*model.ring, *tint->Owner())};
        tint->Owner()->SetActive(false);
        mGlows.push_back(made);
    }
    return mGlows[index];
}

void HintScript::HideGlows() {
    if (mHideRoutine) mHideRoutine.Stop();
    mHideRoutine = {};
    // Only the first mShown glows can be lit, so repeated calls, as in each paused frame, find
    // nothing to do.
    for (size_t i = 0; i < mShown && i < mGlows.size(); ++i) {
        Glow& glow = mGlows[i];
        eng::Tween::KillAll(glow.tint->InstanceId());
        eng::Tween::KillAll(glow.ring->InstanceId());
        // The ring's scale tween is keyed by its scene object, the alpha tweens by the images,
        // hence three calls.
        eng::Tween::KillAll(glow.ring->Owner()->InstanceId());
        glow.tint->Owner()->SetActive(false);
    }
    mShown = 0;
}

eng::Routine HintScript::HideGlowsLater() {
    co_await eng::Wait(FADE_IN + HOLD + FADE_OUT);
    HideGlows();
}
