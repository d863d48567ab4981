#include "overlay/LoadingIconScript.h"

#include "platform/Fields.h"
#include "platform/SceneObject.h"

void LoadingIconScript::Bind(eng::Fields& f) {
    f.Component("mLoadingGAF", mLoadingGAF);
    f.Component("mSavingGAF", mSavingGAF);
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
    mSavingGAF->Owner()->SetActive(true);
    mSavingGAF->SetWrapMode(eng::WrapMode::Loop);
    mSavingGAF->PlayDefault();
    co_await eng::Wait(2.0f);
    mSavingGAF->Owner()->SetActive(false);
}
