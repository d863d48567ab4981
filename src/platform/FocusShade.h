#pragma once
// Leads the eye to where the action is now: a shade laid over a close-up
// panel darkens it while every figure of the panel has gone elsewhere (its
// clips' FigureGone) and lifts when one comes back, easing either way. The
// shade is a world sprite the size of the panel, drawn over its art; this
// behaviour sits on it and names the panel's clips:
//     {"type": "FocusShade", "fields": {"mClips": ["All/Panel3/Panel3AndrianGAF"]}}
#include <vector>

#include "platform/Component.h"

namespace eng {

class MovieClip;
class SpriteImage;

class FocusShade : public Behaviour {
    ENG_COMPONENT(FocusShade)
public:
    // How dark an empty close-up is drawn, and how long the change takes.
    static constexpr float SHADE_ALPHA = 0.35f;
    static constexpr float FADE_SECONDS = 0.35f;

    void Bind(Fields& f) override;
    void OnCreate() override;
    void Update() override;

private:
    bool Empty() const;
    void Apply();

    std::vector<MovieClip*> mClips;
    SpriteImage* mShade = nullptr;
    float mAlpha = 0;
    bool mStarted = false;
};

} // namespace eng
