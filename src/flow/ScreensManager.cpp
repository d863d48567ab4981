/*
 * Moves the game from screen to screen. Pages register through PageInitFinished, and once the
 * active scene has its full number, PrepareNewScene picks the index and SetPage starts that page.
 * A finished page comes back through OnScreenFinished, which saves and calls SetPage again;
 * SetPage either switches inside the active scene or runs LoadNewScene, after which the new
 * scene's pages register in turn. currentScreen is -1 from the start of a load until a page
 * starts, and the pending index, the pending start and the remembered save point carry the request
 * across the load.
 */
#include "flow/ScreensManager.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <utility>

#include "analytics/AnalyticsUtils.h"
#include "core/Format.h"
#include "core/GameManagerScript.h"
#include "flow/PageBaseScript.h"
#include "flow/ScreenTable.h"
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconKickoffScript.h"
#include "platform/DebugInfo.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "platform/web/ScreenPacks.h"
#include "presentation/AudioManager.h"

namespace {
float Clock() { return float(eng::World::Current().Time()); }

General& Progress() { return GameManagerScript::Instance()->playerData().general; }

// Where a scene's root is parked, 30 units down, until SetPage moves it back to the origin for a
// starting page.
const eng::Vec3 LOADING_POSITION{0, -30, 0};
} // namespace

void KickStartScript::OnCreate() { ScreensManager::Instance()->Initialize(); }

// For example 12.346 becomes 1234.6, is rounded to 1235 and returns as 12.35.
float ScreensManager::RoundToHundredths(float seconds) { return std::nearbyint(seconds * 100.0f) / 100.0f; }

// Roots kept across loads and roots about to be destroyed are passed over, so that right after a
// load the outgoing scene's root is not taken for the new one.
eng::SceneObject* ScreensManager::FindSceneRoot() const {
    for (auto* root : eng::World::Current().Roots())
        if (root->Name() == "All" && !root->IsKeptAcrossLoads() && !root->IsDestroyRequested()) return root;
    return nullptr;
}

// Null for an index outside the list, which is empty until the first page registers, and for a
// page that is gone or never registered.
PageBaseScript* ScreensManager::PageIn(int screenIndex) const {
    if (screenIndex < 0 || screenIndex >= int(mPages.size())) return nullptr;
    eng::SceneObject* page = mPages[screenIndex].Get();
    return page ? page->GetComponent<PageBaseScript>() : nullptr;
}

// Returns the reason a screen cannot be shown, or an empty string when it can. The active scene is
// accepted without asking whether the assets have it.
std::string ScreensManager::Unreachable(int screenIndex) const {
    // No scene and no page belong to such an index.
    const ScreenRow* row = ScreenAt(screenIndex);
    if (!row)
        return "There is no screen " + std::to_string(screenIndex) + "; staying on screen " +
               std::to_string(currentScreen);
    const std::string& sceneName = row->scene;
    auto& world = eng::World::Current();
    if (world.ActiveSceneName() != sceneName && !world.HasScene(sceneName))
        return "Scene " + sceneName + " is not in the assets; staying on screen " + std::to_string(currentScreen);
    return {};
}

// The setup runs once, but each call tries for the menu overlay again if there is none yet.
void ScreensManager::Initialize() {
    eng::Log::Message("ScreenManager - Initialize");
    if (!mBInitialized) {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // The seed is the millisecond within the current second, 0 to 999.
        eng::Random::Seed(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000));
        GameManagerScript::Instance()->Initialize();
        AnalyticsUtils::Instance()->Initialize();
        AudioManager::Instance()->Initialize();
        // Progress() goes through the game manager's player data, so this stays below that
        // manager's Initialize.
        General& general = Progress();
        if (general.isFirstTime) {
            general.isFirstTime = false;
            GameManagerScript::Instance()->SaveData();
        }
        mSceneParentObjectT = FindSceneRoot();
        if (eng::SceneObject* root = mSceneParentObjectT.Get()) root->SetPosition(LOADING_POSITION);
        mTotalScreenTimeCounter = Clock();
        GameManagerScript::Instance()->mFirstTimeOnMainScreen =
            ScreenAt(0) && eng::World::Current().ActiveSceneName() == ScreenAt(0)->scene;
        mBInitialized = true;
        eng::DebugInfo::SetProvider([this] { return DebugLines(); });
    }
    InitGameMenuCanvas();
}

std::vector<std::string> ScreensManager::DebugLines() const {
    const General& general = GameManagerScript::Instance()->playerData().general;
    std::vector<std::string> lines{"screen: " + std::to_string(currentScreen) + " (" +
                                   eng::World::Current().ActiveSceneName() + ")"};
    // currentScreen is -1 during a load, when the page script still held may belong to the screen
    // being left.
    if (PageBaseScript* page = mCurrentPageScript.Get(); page && currentScreen != -1) {
        lines.push_back("page state: " + page->CurrentStateName());
        lines.push_back("section: " + std::to_string(page->mPageCurrentSection));
    }
    lines.push_back("saved point: " + std::to_string(general.lastSavingPoint));
    if (mDuringLoadingScene) lines.push_back("loading a scene");
    return lines;
}

void ScreensManager::OnDestroy() {
    // The provider holds a bare pointer to this manager, so it is removed before the manager goes.
    eng::DebugInfo::SetProvider({});
    Singleton<ScreensManager>::OnDestroy();
}

// Without the overlay the game still runs: pages get null speech boxes, and click marks and the
// pause button are skipped.
void ScreensManager::InitGameMenuCanvas() {
    if (mGameMenuCanvasScript) return;
    eng::SceneObject* overlay = eng::World::Current().Instantiate("GameMenuCanvas");
    if (!overlay) return;
    mGameMenuCanvasScript = overlay->GetComponentInChildren<GameMenuCanvasScript>(true);
    if (mGameMenuCanvasScript) mGameMenuCanvasScript->Initialize();
    else eng::Log::Error("The template GameMenuCanvas has no GameMenuCanvasScript");
}

void ScreensManager::PageInitFinished(int pageIndex, eng::SceneObject* screenObject) {
    // A page with an unknown index is counted too, so it cannot keep the rest of its scene from
    // starting.
    ++mNumOfScreensInSceneThatAreInitialized;
    if (ScreenAt(pageIndex)) {
        mPages.resize(GameScreens().size());
        mPages[size_t(pageIndex)] = screenObject;
    } else {
        eng::Log::Error("A page registered for screen " + std::to_string(pageIndex) + ", which the game does not have");
    }
    const ScreenRow* scene = ScreenOfScene(eng::World::Current().ActiveSceneName());
    // A scene outside the table is taken to hold one page.
    int needed = scene ? scene->pagesInScene : 1;
    eng::Log::Message("screens inited: " + std::to_string(mNumOfScreensInSceneThatAreInitialized) + " out of " +
                      std::to_string(needed));
    // Only the registration that reaches the number goes on. With two pages needed, the first
    // returns here, the second starts the scene and a third would return again.
    if (mNumOfScreensInSceneThatAreInitialized != needed) return;
    eng::Log::Message("All screens are initialized (" + std::to_string(needed) + "), preparing new scene");
    // While a scene loads, LoadNewScene has yet to find and park the new root, so it makes the
    // start itself at its end.
    if (!mBInitialized || mDuringLoadingScene) mScreenIsPendingStart = true;
    else PrepareNewScene();
}

void ScreensManager::PrepareNewScene() {
    int index = mPendingScreenIndexToShowAfterSceneLoad;
    // No screen was asked for, as when the game begins in this scene: the scene's own row decides,
    // or screen 0 if it has none.
    if (index == -1) {
        const ScreenRow* row = ScreenOfScene(eng::World::Current().ActiveSceneName());
        index = row ? row->screen : 0;
    } else {
        // Cleared before SetPage, which may set it again when the page is not there yet.
        mPendingScreenIndexToShowAfterSceneLoad = -1;
    }
    SetPage(index, mKeepBackgroundMusicNextScreenIndex, mGameWasSaved, mShowLoadingIcon);
}

// Closes the current page and starts the new one, at once when its scene is active and otherwise
// by way of LoadNewScene. A refused index returns before anything has changed.
void ScreensManager::SetPage(int newScreenindex, bool keepBackgroundMusicNextScreenIndex,
                             bool needToShowCheckpointAnimation, bool showLoadingIcon) {
    eng::Log::Message("Page changed from: " + std::to_string(currentScreen) + " to: " + std::to_string(newScreenindex));
    if (std::string refusal = Unreachable(newScreenindex); !refusal.empty()) {
        eng::Log::Error(refusal);
        return;
    }
    const std::string& sceneName = ScreenAt(newScreenindex)->scene;
    auto& world = eng::World::Current();
    bool inPlace = world.ActiveSceneName() == sceneName;
    world.ReclaimUnusedMemory();
    if (currentScreen != -1) {
        if (PageBaseScript* old = PageIn(currentScreen)) {
            // Called while the old page is still active, so that its closing code runs before it
            // is switched off.
            old->OnPrepareToCloseScreen();
            old->Owner()->SetActive(false);
        }
    }
    if (!inPlace) {
        StartRoutine(LoadNewScene(newScreenindex, sceneName, showLoadingIcon));
        return;
    }
    PageBaseScript* page = PageIn(newScreenindex);
    // A scene just loaded whose page has not registered yet (a pause-panel
    // button taken in those frames): the page starts this screen when it is ready.
    if (!page && currentScreen == -1) {
        eng::Log::Message("Screen " + std::to_string(newScreenindex) + " waits for its page");
        mPendingScreenIndexToShowAfterSceneLoad = newScreenindex;
        return;
    }
    if (!page) {
        eng::Log::Error("Screen " + std::to_string(newScreenindex) + " has no registered page");
        return;
    }
    AudioManager* audio = AudioManager::Instance();
    // Music that is to carry on is left playing, while other sounds stop either way before the new
    // screen's audio is prepared.
    if (!keepBackgroundMusicNextScreenIndex) audio->StopBackgroundMusic();
    audio->StopAllSound();
    audio->PrepareAudioForScreen(newScreenindex, keepBackgroundMusicNextScreenIndex);
    eng::Log::Message("Starting screen: " + std::to_string(newScreenindex));
    audio->PlayBackgroundMusicScreen();
    // Both are set before StartScreen, because a page may send a milestone as it starts and
    // SendGameFlowEventWithCheck reads currentScreen.
    mCurrentPageScript = page;
    currentScreen = newScreenindex;
    if (eng::SceneObject* root = mSceneParentObjectT.Get()) root->SetPosition({0, 0, 0});
    // The page switched itself off when it registered, so it has to be made active before
    // StartScreen runs its opening code.
    page->Owner()->SetActive(true);
    const General& general = Progress();
    // The saved section belongs to the saved screen alone: with screen 4 saved at section 2,
    // opening 4 resumes at 2 and opening 3 begins at 0.
    int section = newScreenindex == general.GetLastSavedPageIndex() ? general.GetLastSavedPageSectionIndex() : 0;
    eng::Trace::Emit("screen", {{"index", newScreenindex}, {"scene", sceneName}, {"section", section}});
    page->StartScreen(mGameMenuCanvasScript ? mGameMenuCanvasScript->mSpeechBox1 : nullptr,
                      mGameMenuCanvasScript ? mGameMenuCanvasScript->mSpeechBox2 : nullptr, section);
    if (needToShowCheckpointAnimation) ShowCheckpointAnimation();
}

// The name is taken by value because the routine runs on over many frames, past the life of a
// caller's reference. What a failed load needs to go back is gathered before the state is reset.
eng::Routine ScreensManager::LoadNewScene(int screenIndex, std::string sceneName, bool showLoadingIcon) {
    auto& world = eng::World::Current();
    int previousScreen = currentScreen;
    eng::Ref<eng::SceneObject> previousPage;
    if (previousScreen >= 0 && previousScreen < int(mPages.size())) previousPage = mPages[size_t(previousScreen)];
    // Taken out of the member, so that this save point can be put back by this load only.
    std::optional<int> restorePoint = std::exchange(mSavedPointBeforeSwitch, std::nullopt);
    mDuringLoadingScene = true;
    mPendingScreenIndexToShowAfterSceneLoad = screenIndex;
    // Tells SetPage that no page is left to close and that a missing page may still be on its way.
    currentScreen = -1;
    PauseButtonEnabled(false);
    // The new scene's pages are counted from zero; a leftover count would start it too early or
    // not at all.
    mNumOfScreensInSceneThatAreInitialized = 0;
    auto started = std::chrono::steady_clock::now();
    eng::Log::Message("Loading new scene: " + sceneName);
    GameManagerScript::Instance()->popupsManager.Clear();
    mScreenIsPendingStart = false;
    // The old page is already inactive; without the indicator over it, its
    // picture would show bare for the frames of the load.
    eng::Ref<eng::SceneObject> previousRoot = mSceneParentObjectT;
    // Remembered so that a failed load can put the old root back exactly where it stood.
    eng::Vec3 previousRootAt{};
    if (eng::SceneObject* root = previousRoot.Get()) {
        previousRootAt = root->Position();
        root->SetPosition(LOADING_POSITION);
    }
    if (showLoadingIcon) LoadingIconKickoffScript::Instance()->ShowLoadingScreen(true);
    // In the browser the screen's pack may still be on its way: wait behind the loading icon.
    if (!eng::web::ScreenPackHere(screenIndex)) {
        if (!showLoadingIcon) LoadingIconKickoffScript::Instance()->ShowLoadingScreen(true);
        // Set so that the icon shown for the wait is hidden again after the load, even when the
        // caller asked for none.
        showLoadingIcon = true;
        while (!eng::web::ScreenPackHere(screenIndex)) co_await eng::EndOfFrame();
    }

    auto load = world.LoadSceneAsync(sceneName);
    while (!load->isDone) co_await eng::EndOfFrame();

    if (showLoadingIcon) LoadingIconKickoffScript::Instance()->HideLoadingScreen();
    if (load->failed) {
        // The old scene is still loaded: go back to its page, and to the save it had.
        eng::Log::Error("Loading scene " + sceneName + " failed; staying on screen " + std::to_string(previousScreen));
        mDuringLoadingScene = false;
        mPendingScreenIndexToShowAfterSceneLoad = -1;
        // The state goes back first and the page last, so that OnNextScreenFailed runs on an
        // active page with currentScreen naming it again.
        currentScreen = previousScreen;
        mGameWasSaved = false;
        if (restorePoint) {
            // OnScreenFinished had already saved the unreachable screen, so the former point is
            // written back and saved once more.
            Progress().lastSavingPoint = *restorePoint;
            GameManagerScript::Instance()->SaveData();
        }
        if (eng::SceneObject* root = previousRoot.Get()) root->SetPosition(previousRootAt);
        if (eng::SceneObject* page = previousPage.Get()) {
            page->SetActive(true);
            if (auto* script = page->GetComponent<PageBaseScript>()) script->OnNextScreenFailed();
        }
        co_return;
    }
    mSceneParentObjectT = FindSceneRoot();
    if (eng::SceneObject* root = mSceneParentObjectT.Get()) root->SetPosition(LOADING_POSITION);
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    eng::Log::Message("Loading scene finished (" + std::to_string(elapsed.count() % 60) +
                      " sec) . screenIndex: " + std::to_string(screenIndex) + ", sceneName: " + sceneName);
    // Cleared before the check below: pages that registered during the load are started here, and
    // later ones start straight from PageInitFinished.
    mDuringLoadingScene = false;
    if (mScreenIsPendingStart) PrepareNewScene();
}

// Takes a page's request for the next screen: updates and saves the progress, keeps the options
// for a start after a load, then switches.
void ScreensManager::OnScreenFinished(bool needToSaveGame, int nextScreenIndex, bool keepBackgroundMusic,
                                      bool showLoadingIcon) {
    General& general = Progress();
    general.totalGameTimePlayed = RoundToHundredths(general.totalGameTimePlayed);
    eng::Log::Message("Screen " + std::to_string(currentScreen + 1) +
                      " finished, Total game play time: " + FloatToString(general.totalGameTimePlayed) + " sec ");
    // -1 asks for the following screen, so finishing screen 2 leads to 3.
    mNextScreenIndex = nextScreenIndex == -1 ? currentScreen + 1 : nextScreenIndex;
    // The save must name a screen that can be shown, or every later Continue
    // would dead-end; the play time is saved either way.
    bool reachable = Unreachable(mNextScreenIndex).empty();
    bool savesPoint = needToSaveGame && reachable;
    // Dropped first, so that a request without a save cannot inherit the point of an earlier one.
    mSavedPointBeforeSwitch.reset();
    if (savesPoint) {
        // Kept so that LoadNewScene can undo the save if the scene fails to load.
        mSavedPointBeforeSwitch = general.lastSavingPoint;
        general.SetLastSavedPage(mNextScreenIndex, 0);
    }
    GameManagerScript::Instance()->SaveData();
    // A switch in place has no scene load to close the pause panel's record.
    if (reachable && eng::World::Current().ActiveSceneName() == ScreenAt(mNextScreenIndex)->scene)
        GameManagerScript::Instance()->popupsManager.Clear();
    // PrepareNewScene reads these three when the page starts after a load; a switch in place gets
    // them as arguments below.
    mKeepBackgroundMusicNextScreenIndex = keepBackgroundMusic;
    mShowLoadingIcon = showLoadingIcon;
    mGameWasSaved = savesPoint;
    SetPage(mNextScreenIndex, keepBackgroundMusic, savesPoint, showLoadingIcon);
}

// Goes to screen 0 without moving the save point, though OnScreenFinished still saves the player
// data.
void ScreensManager::GoToMainMenu() {
    GameManagerScript::Instance()->ClearAllStates();
    OnScreenFinished(false, 0, false, false);
}

// Adds the play time since the last resume: back at 100 s and paused at 160 s adds 60. Setting the
// counter anew on resume keeps the time away out of the total.
void ScreensManager::OnAppPause(bool paused) {
    if (!mBInitialized) return;
    if (paused) {
        General& general = Progress();
        general.totalGameTimePlayed += Clock() - mTotalScreenTimeCounter;
        eng::Log::Message("Total game time for now: " + FloatToString(general.totalGameTimePlayed));
        GameManagerScript::Instance()->SaveData();
    } else {
        mTotalScreenTimeCounter = Clock();
    }
}

void ScreensManager::ShowCheckpointAnimation() { LoadingIconKickoffScript::Instance()->ShowSavingIcon(); }

void ScreensManager::PauseButtonEnabled(bool bEnabled) {
    if (mGameMenuCanvasScript) mGameMenuCanvasScript->PauseButtonEnabled(bEnabled);
}

// The sound plays even without the overlay; only the mark needs it.
void ScreensManager::ShowBadUIClick(eng::Vec2 position) {
    if (mGameMenuCanvasScript) mGameMenuCanvasScript->ShowBadClickUI(position);
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_BadUIClick, false);
}

// The overlay draws in two dimensions, so z is dropped.
void ScreensManager::ShowGoodIClick(eng::Vec3 position) {
    if (mGameMenuCanvasScript) mGameMenuCanvasScript->ShowGoodClickUI({position.x, position.y});
}
