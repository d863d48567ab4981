#pragma once
// Decides which screen runs: starts the app once, loads each screen's scene,
// waits for its page to register, starts it at the saved section, and on a
// finish request records the play time, saves and switches screens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

class GameMenuCanvasScript;
class PageBaseScript;

class ScreensManager : public Singleton<ScreensManager> {
    ENG_COMPONENT(ScreensManager)
public:
    // The registered page of each screen index (see flow/ScreenTable.h).
    // Weak: a scene load destroys the pages of the scene it replaces.
    std::vector<eng::Ref<eng::SceneObject>> mPages;
    GameMenuCanvasScript* mGameMenuCanvasScript = nullptr;
    bool mBInitialized = false;
    int mNextScreenIndex = 0;
    bool mKeepBackgroundMusicNextScreenIndex = false;
    bool mShowLoadingIcon = true;
    bool mGameWasSaved = false;
    bool mDuringLoadingScene = false;
    float mTotalScreenTimeCounter = 0;
    int currentScreen = -1;
    eng::Ref<PageBaseScript> mCurrentPageScript;
    int mNumOfScreensInSceneThatAreInitialized = 0;
    bool mScreenIsPendingStart = false;
    int mPendingScreenIndexToShowAfterSceneLoad = -1;
    eng::Ref<eng::SceneObject> mSceneParentObjectT;
    // The saved point as it was before a finish moved it on, until the next
    // scene has loaded: a scene that fails to load must not become the save.
    std::optional<int> mSavedPointBeforeSwitch;

    void Initialize();
    void InitGameMenuCanvas();
    void PageInitFinished(int pageIndex, eng::SceneObject* screenObject);
    void OnScreenFinished(bool needToSaveGame, int nextScreenIndex, bool keepBackgroundMusic, bool showLoadingIcon);
    void SetPage(int newScreenindex, bool keepBackgroundMusicNextScreenIndex = false,
                 bool needToShowCheckpointAnimation = false, bool showLoadingIcon = true);
    void PrepareNewScene();
    void GoToMainMenu();
    void ShowCheckpointAnimation();
    void PauseButtonEnabled(bool bEnabled);
    void ShowBadUIClick(eng::Vec2 position);
    void ShowGoodIClick(eng::Vec3 position);

    void OnAppPause(bool paused) override;
    void OnDestroy() override;

    // Single-precision rounding to hundredths, ties to even (0.125 -> 0.12).
    static float RoundToHundredths(float seconds);

private:
    std::vector<std::string> DebugLines() const;
    eng::Routine LoadNewScene(int screenIndex, std::string sceneName, bool showLoadingIcon);
    eng::SceneObject* FindSceneRoot() const;
    PageBaseScript* PageIn(int screenIndex) const;
    // Why `screenIndex` cannot be shown from here, or empty when it can.
    std::string Unreachable(int screenIndex) const;
};

// Placed in the first scene: starts the app when it is created.
class KickStartScript : public eng::Behaviour {
    ENG_COMPONENT(KickStartScript)
public:
    void OnCreate() override;
};
