#pragma once
// The world: every loaded object, the clock, the frame step, input and the
// engine's services for one run of the game. Scenes and templates come
// through its scene loader, the pointer through its pointer router.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/MovieClip.h"
#include "platform/PointerRouter.h"
#include "platform/SceneLoader.h"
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

struct WorldSettings {
    static constexpr Vec2 DEFAULT_CANVAS{1920, 1080};
    std::filesystem::path assets;
    Vec2 screenSize = DEFAULT_CANVAS;
    // The canvas the game is laid out on, in canvas units: canvas scalers,
    // pointer movement and script positions are measured against it.
    Vec2 referenceCanvas = DEFAULT_CANVAS;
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
    Vec2 ReferenceCanvas() const { return mSettings.referenceCanvas; }
    // Reference canvas units per screen pixel, by height.
    float ReferenceUnitsPerPixel() const;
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
    bool LoadFirstScene(const std::string& name, std::string& error) { return mScenes.LoadFirst(name, error); }
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name) { return mScenes.LoadAsync(name); }
    bool HasScene(const std::string& name) const { return mScenes.HasScene(name); }
    const std::string& ActiveSceneName() const { return mScenes.ActiveSceneName(); }
    // Templates: assets/templates/<Name>.json, made at once; null on error.
    SceneObject* Instantiate(const std::string& templateName, SceneObject* parent = nullptr) {
        return mScenes.Instantiate(templateName, parent);
    }
    // Errors of the run's asset loads (scene, template, clip files).
    const std::vector<std::string>& AssetErrors() const { return mScenes.AssetErrors(); }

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

    // The developer view: objects kept for developers are drawn and take
    // taps only while it is on (F1 in the window, or --developer).
    bool DeveloperView() const { return mDeveloperView; }
    void SetDeveloperView(bool on) { mDeveloperView = on; }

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
    friend class SceneLoader;
    void CreateComponents(const std::vector<Component*>& created);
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
    SceneLoader mScenes;
    PointerRouter mPointer;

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
    bool mDeveloperView = false;
    bool mBuilding = false;
    std::function<void()> mPresenter;
};

} // namespace eng
