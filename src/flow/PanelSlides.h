#pragma once
// The panels of a page slide in from outside the page and out again at its
// end. A page lists, for each panel, where it waits before its entrance and
// where it leaves to; at rest every panel stands at (0, 0). Positions are
// local positions in world units.
#include <span>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

inline constexpr float PANEL_SLIDE_SECONDS = 1.0f;
// From the start of the exit to the request for the next screen.
inline constexpr float PANEL_EXIT_SECONDS = 1.2f;

enum class PanelExit {
    ToExitPlace,   // slides to its exit place
    KeepHeight,    // slides to the exit place's x at the height it has when the exit starts
};

template <class Page>
struct PanelPlace {
    eng::SceneObject* Page::*panel;
    eng::Vec2 entrance;  // where it waits before sliding in
    eng::Vec2 exit;      // where it slides out to
    float exitDelay = 0;
    PanelExit exitMove = PanelExit::ToExitPlace;
    eng::Ease exitEase = eng::Ease::InCubic;
};

// Puts every panel at its waiting place.
template <class Page>
void PlacePanelsForEntrance(Page& page, std::span<const PanelPlace<Page>> places) {
    for (const PanelPlace<Page>& place : places)
        (page.*place.panel)->SetLocalPosition({place.entrance.x, place.entrance.y, 0});
}

// One panel's slide to its resting place.
inline void SlidePanelToRest(eng::SceneObject& panel) {
    eng::Tween::MoveLocal(panel, {0, 0, 0}, PANEL_SLIDE_SECONDS).SetEase(eng::Ease::OutCubic);
}

// Every panel slides to rest at once, but for `alreadyIn` (one that went first).
template <class Page>
void SlidePanelsToRest(Page& page, std::span<const PanelPlace<Page>> places,
                       eng::SceneObject* Page::*alreadyIn = nullptr) {
    for (const PanelPlace<Page>& place : places)
        if (place.panel != alreadyIn) SlidePanelToRest(*(page.*place.panel));
}

// Every panel leaves for its exit place, each after its own delay.
template <class Page>
void SlidePanelsOut(Page& page, std::span<const PanelPlace<Page>> places) {
    for (const PanelPlace<Page>& place : places) {
        eng::SceneObject& panel = *(page.*place.panel);
        float y = place.exitMove == PanelExit::KeepHeight ? panel.LocalPosition().y : place.exit.y;
        eng::Tween::MoveLocal(panel, {place.exit.x, y, 0}, PANEL_SLIDE_SECONDS)
            .SetEase(place.exitEase)
            .SetDelay(place.exitDelay);
    }
}
