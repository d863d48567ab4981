/*
 * Creates the loading view under this object when a request first needs it, keeps the pointer, and
 * passes each request on, dropping it if there is no view.
 */
#include "overlay/LoadingIconKickoffScript.h"

#include "platform/Log.h"
#include "platform/World.h"

LoadingIconScript* LoadingIconKickoffScript::View() {
    if (mLoadingIconScript) return mLoadingIconScript;
    eng::SceneObject* view = eng::World::Current().Instantiate("LoadingIcon", Owner());
    // Nothing is stored on this path, so the next request tries again.
    if (!view) return nullptr;
    mLoadingIconScript = view->GetComponentInChildren<LoadingIconScript>(true);
    if (!mLoadingIconScript) {
        eng::Log::Error("The template LoadingIcon has no LoadingIconScript");
        return nullptr;
    }
    // Runs once, before the view is handed out, so both animations are hidden until one is asked
    // for.
    mLoadingIconScript->Init();
    return mLoadingIconScript;
}

void LoadingIconKickoffScript::ShowLoadingScreen(bool showWhite) {
    if (auto* view = View()) view->ShowLoadingScreen(showWhite);
}

void LoadingIconKickoffScript::HideLoadingScreen() {
    if (auto* view = View()) view->HideLoadingScreen();
}

void LoadingIconKickoffScript::ShowSavingIcon() {
    if (auto* view = View()) view->ShowSavingIcon();
}
