/*
 * Switches two looping animations on and off. The loading one stays until HideLoadingScreen is
 * called, while the saving one runs on a timed routine that fades it in, holds it, fades it out
 * and hides it. Init needs the pointers that Bind fills in.
 */
#include "overlay/LoadingIconScript.h"

#include <vector>

#include "platform/Fields.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

void LoadingIconScript::Bind(eng::Fields& f) {
    f.Component("mLoadingGAF", mLoadingGAF);
    f.Component("mSavingGAF", mSavingGAF);
    f.Component("mSavingLabel", mSavingLabel, true);
}

void LoadingIconScript::Init() {
    mLoadingGAF->Owner()->SetActive(false);
    mSavingGAF->Owner()->SetActive(false);
}

void LoadingIconScript::ShowLoadingScreen(bool showWhite) {
    mLoadingGAF->Owner()->SetActive(true);
    mLoadingGAF->SetWrapMode(eng::WrapMode::Loop);
    mLoadingGAF->Play(showWhite ? "White" : "Black");
}

void LoadingIconScript::HideLoadingScreen() { mLoadingGAF->Owner()->SetActive(false); }

void LoadingIconScript::ShowSavingIcon() { StartRoutine(ShowSavingIconCO()); }

eng::Routine LoadingIconScript::ShowSavingIconCO() {
    // Sets the alpha to 0 before the object is switched on, so the icon cannot appear for a moment
    // at its earlier brightness.
    FadeSavingIcon(0.0f, 0.0f, eng::Ease::Linear);
    mSavingGAF->Owner()->SetActive(true);
    mSavingGAF->SetWrapMode(eng::WrapMode::Loop);
    mSavingGAF->PlayDefault();
    FadeSavingIcon(1.0f, SAVING__FADE_IN, eng::Ease::InQuad);
    // Waits 2.0 - 0.4 = 1.6 s. The fade-in takes 0.9 s of that, which leaves 0.7 s at full
    // brightness before the 0.4 s fade-out.
    co_await eng::Wait(SAVING__SHOW_TIME - SAVING__FADE_OUT);
    FadeSavingIcon(0.0f, SAVING__FADE_OUT, eng::Ease::OutQuad);
    co_await eng::Wait(SAVING__FADE_OUT);
    mSavingGAF->Owner()->SetActive(false);
}

// A zero duration sets the brightness at once.
void LoadingIconScript::FadeSavingIcon(float alpha, float duration, eng::Ease ease) {
    std::vector<eng::Colored*> parts{mSavingGAF};
    if (mSavingLabel) parts.push_back(mSavingLabel);
    for (eng::Colored* part : parts) {
        // A fade still running would go on changing the alpha against the new one, so it is ended
        // first, also when the value is set at once.
        eng::Tween::KillAll(part->ColorTargetId());
        if (duration > 0) {
            eng::Tween::Alpha(*part, alpha, duration).SetEase(ease);
        } else {
            eng::Color c = part->GetColor();
            part->SetColor({c.r, c.g, c.b, alpha});
        }
    }
}
