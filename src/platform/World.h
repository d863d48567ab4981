#pragma once
// The world: every loaded object, the clock, the frame step, scene loading,
// templates, input and the engine's services for one run of the game.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace eng {

class Behaviour;
class Camera;
class Component;
class RoutineScheduler;

// Makes components by the type names that scene files use.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    void Register() {
        mFactories[T::TYPE_NAME] = [] { return std::make_unique<T>(); };
    }
    std::unique_ptr<Component> Make(const std::string& type) const;
    bool Knows(const std::string& type) const { return mFactories.contains(type); }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory> mFactories;
};

// An asynchronous scene load: done on a later frame than it was asked in.
struct SceneLoad {
    std::string sceneName;
    bool isDone = false;
    bool failed = false;
    std::string error;
};

struct WorldSettings {
    std::filesystem::path assets;
    Vec2 screenSize{1920, 1080};
};

class World {
public:
    World(WorldSettings settings, AudioDevice& audio, const TextMeasurer& text);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running game (one at a time).
    static World& Current();
    static bool Exists();

    ComponentRegistry& Registry() { return mRegistry; }
    const std::filesystem::path& Assets() const { return mSettings.assets; }

    // Clock. Game time is scaled by the time scale and stands still while the
    // app is suspended; real time runs on.
    double Time() const { return mTime; }
    float DeltaTime() const { return mDeltaTime; }
    float UnscaledDeltaTime() const { return mUnscaledDeltaTime; }
    float TimeScale() const { return mTimeScale; }
    void SetTimeScale(float scale);
    double RealTime() const { return mRealTime; }
    uint64_t FrameCount() const { return mFrame; }

    // Screen and camera.
    Vec2 ScreenSize() const { return mSettings.screenSize; }
    void SetScreenSize(Vec2 size) { mSettings.screenSize = size; }
    Camera* MainCamera() const;

    // Objects. New objects belong to the active scene.
    SceneObject* CreateObject(std::string name);
    const std::vector<SceneObject*>& Roots() const { return mRootView; }
    // An active object by name or path, anywhere in the loaded scenes.
    SceneObject* Find(const std::string& pathOrName) const;
    // Any object by name, active or not.
    SceneObject* FindAny(const std::string& name) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* root : mRootView) root->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    void Destroy(SceneObject* object);

    // Scenes: assets/scenes/<Name>.json. The first scene loads at once; later
    // ones replace every loaded scene on a later frame.
    bool LoadFirstScene(const std::string& name, std::string& error);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    bool HasScene(const std::string& name) const;
    const std::string& ActiveSceneName() const { return mActiveScene; }
    int ActiveSceneBuildIndex() const { return mActiveBuildIndex; }
    // Templates: assets/templates/<Name>.json, made at once; null on error.
    SceneObject* Instantiate(const std::string& templateName, SceneObject* parent = nullptr);
    // Errors of the run's asset loads (scene, template, clip files).
    const std::vector<std::string>& AssetErrors() const { return mAssetErrors; }

    // One frame of `deltaTime` real seconds.
    void Step(float deltaTime);
    // A frame while the app is suspended: only real time passes.
    void StepSuspended(float deltaTime);
    void SetAppPaused(bool paused);
    bool AppPaused() const { return mAppPaused; }
    // Called between the frame's work and its end-of-frame routines.
    void SetPresenter(std::function<void()> presenter) { mPresenter = std::move(presenter); }
    // Asks the run time to give back unused memory (frees cached assets).
    void ReclaimUnusedMemory();
    // Whether the screen should stay awake; the backend honours it.
    void SetNeverSleep(bool on) { mNeverSleep = on; }
    bool NeverSleep() const { return mNeverSleep; }

    Input& GetInput() { return mInput; }
    TweenManager& Tweens() { return *mTweens; }
    RoutineScheduler& Routines() { return *mRoutines; }
    ClipLibrary& Clips() { return mClips; }
    SoundLibrary& Sounds() { return mSounds; }
    AudioDevice& Audio() { return mAudio; }
    const TextMeasurer& Text() const { return mText; }

    // Called by objects and components as they come and go.
    void OnAttached(Component& component);
    void OnDetached(Component& component);
    void OnActiveChanged(SceneObject& object, bool active);

private:
    friend class SceneObject;
    friend class SceneBuilder;
    void PerformLoad(SceneLoad& load);
    bool ReadDescription(const std::filesystem::path& file, const std::string& what, nlohmann::json& out,
                         std::string& error);
    void CreateComponents(const std::vector<Component*>& created);
    void DispatchPointer(const std::vector<PointerAction>& actions);
    SceneObject* HitTest(Vec2 screen) const;
    void DestroyPending();
    void DestroyNow(SceneObject* object);

    WorldSettings mSettings;
    AudioDevice& mAudio;
    const TextMeasurer& mText;
    ComponentRegistry mRegistry;
    std::unique_ptr<TweenManager> mTweens;
    std::unique_ptr<RoutineScheduler> mRoutines;
    ClipLibrary mClips;
    SoundLibrary mSounds;
    Input mInput;

    std::vector<std::unique_ptr<SceneObject>> mRoots;
    std::vector<SceneObject*> mRootView;
    std::vector<Behaviour*> mBehaviours;
    std::vector<MovieClip*> mMovieClips;
    std::vector<AudioChannel*> mChannels;
    std::vector<Ref<SceneObject>> mPendingDestroy;

    double mTime = 0;
    double mRealTime = 0;
    float mDeltaTime = 0;
    float mUnscaledDeltaTime = 0;
    float mTimeScale = 1;
    uint64_t mFrame = 0;
    bool mAppPaused = false;
    bool mNeverSleep = false;
    bool mBuilding = false;

    std::string mActiveScene;
    int mActiveBuildIndex = 0;
    int mActiveSceneId = 0;
    int mNextSceneId = 1;
    std::deque<std::shared_ptr<SceneLoad>> mPendingLoads;
    std::vector<std::string> mAssetErrors;
    std::function<void()> mPresenter;

    // Pointer press: the object that took the down, for the click.
    Ref<SceneObject> mPressed;
    Ref<SceneObject> mPressedHit;
};

} // namespace eng
