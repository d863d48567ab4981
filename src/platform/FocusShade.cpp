/*
 * Fades an image in while the figures of all its clips are gone, and out again otherwise. Update
 * moves the alpha each frame and Apply writes it to the image found in OnCreate.
 */
#include "platform/FocusShade.h"

#include <algorithm>

#include "platform/Fields.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng {

void FocusShade::Bind(Fields& f) { f.Components("mClips", mClips); }

// With no clips bound this is false, so the shade stays away; a null clip counts as gone.
bool FocusShade::Empty() const {
    return !mClips.empty() && std::all_of(mClips.begin(), mClips.end(), [](const MovieClip* clip) {
        return !clip || clip->FigureGone();
    });
}

void FocusShade::OnCreate() {
    mShade = Owner()->GetComponent<SpriteImage>();
    Apply();
}

void FocusShade::Update() {
    float target = Empty() ? SHADE_ALPHA : 0;
    // A full fade takes FADE_SECONDS at any frame rate.
    float step = SHADE_ALPHA * World::Current().DeltaTime() / FADE_SECONDS;
    // A page opens as its clips say, without a fade.
    if (!mStarted) mAlpha = target;
    mStarted = true;
    mAlpha = mAlpha < target ? std::min(target, mAlpha + step) : std::max(target, mAlpha - step);
    Apply();
}

void FocusShade::Apply() {
    if (!mShade) return;
    Color c = mShade->GetColor();
    c.a = mAlpha;
    mShade->SetColor(c);
}

} // namespace eng
