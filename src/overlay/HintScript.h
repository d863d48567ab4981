#pragma once
// Help for a newcomer who is stuck. After three taps in a row that hit a
// page's background, or 20 s of game time in which the page waits with no
// progress, the page's hot spots that take taps now glow once over their
// rectangles: a tint that fades in and out with a ring at its centre. Never
// while the pause panel is open or while the page offers no hot spot, and
// the glows take no taps, so a tap does what it always did. The player can
// switch hints off in the pause panel.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

class PageBaseScript;

class HintScript : public eng::Behaviour {
    ENG_COMPONENT(HintScript)
public:
    static constexpr int MISSED_TAPS = 3;
    static constexpr double WAIT_SECONDS = 20.0;
    static constexpr float FADE_IN = 0.35f;
    static constexpr float HOLD = 0.3f;
    static constexpr float FADE_OUT = 0.35f;
    // The tint at its brightest; the ring is fully drawn then.
    static constexpr float TINT_ALPHA = 0.55f;
    // The ring grows into place as it fades in.
    static constexpr float RING_START_SCALE = 0.6f;
    // The ring's side: most of the spot's shorter side, within these bounds.
    static constexpr float RING_SHARE = 0.8f;
    static constexpr float RING_MIN = 60.0f;
    static constexpr float RING_MAX = 180.0f;

    static inline const std::string REASON__MISSED_TAPS = "missed_taps";
    static inline const std::string REASON__WAITING = "waiting";

    // The template's glow: a tint and the ring drawn over it, its child. The
    // glows for further hot spots are made like it.
    void Prepare(eng::UiImage& tint, eng::UiImage& ring);
    void OnCreate() override;
    void Update() override;

private:
    struct Glow {
        eng::UiImage* tint;
        eng::UiImage* ring;
    };

    void OnTapMissed(PageBaseScript* page);
    void OnMovedOn(PageBaseScript* page);
    void Follow(PageBaseScript* page);
    void Restart();
    void Show(PageBaseScript& page, const std::string& reason);
    void Place(Glow& glow, eng::SceneObject& spot);
    Glow& GlowAt(size_t index);
    void HideGlows();
    eng::Routine HideGlowsLater();

    eng::Ref<PageBaseScript> mPage;
    std::vector<Glow> mGlows;
    size_t mShown = 0;
    int mMissedTaps = 0;
    double mWaited = 0;
    eng::RoutineHandle mHideRoutine;
};
