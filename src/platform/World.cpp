/*
 * Steps the game one frame at a time and decides when objects and components are created, told of
 * changes and freed. Components enter typed lists in OnAttached and leave them in OnDetached; Step
 * walks copies of those lists, which keeps its loops valid when a handler adds or removes
 * components. Destroy merely queues an object, and the queue is emptied before the presenter runs
 * and again after the end-of-frame routines. mRoots owns the top objects and mRootView holds the
 * same pointers for lookup, so the two have to change together.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/RoutineScheduler.h"
#include "platform/SceneBuilder.h"
#include "platform/Trace.h"
#include "platform/Ui.h"

namespace eng {

namespace {
World* gCurrent = nullptr;

// A fault in one piece of game code is logged and the frame goes on, so one
// bad handler cannot end the player's game.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        // Something thrown that is no std::exception carries no message, so the label is all there
        // is to log.
        Log::Error(std::string(what) + " failed");
    }
}
} // namespace

// An unknown type name gives null rather than an exception, so callers have to test the result.
std::unique_ptr<Component> ComponentRegistry::Make(const std::string& type) const {
    auto it = mFactories.find(type);
    return it == mFactories.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, f] : mFactories) names.push_back(name);
    return names;
}

// The settings are moved from here, so the later initialisers read mSettings, which is declared
// first and therefore built first. Current() starts to return this world in the body, after the
// members are built.
World::World(WorldSettings settings, AudioDevice& audio, const TextMeasurer& text)
    : mSettings(std::move(settings)),
      mAudio(audio),
      mText(text),
      mTweens(std::make_unique<TweenManager>()),
      mRoutines(std::make_unique<RoutineScheduler>()),
      mClips((mSettings.assets / "clips").string()),
      mSounds((mSettings.assets / "sounds").string(), audio),
      mScenes(*this, mSettings.assets),
      mPointer(*this) {
    gCurrent = this;
    RegisterBuiltinComponents(mRegistry);
}

World::~World() {
    // What goes now reaches its world through Current(), even when a newer
    // world has been made meanwhile.
    World* newer = gCurrent != this ? gCurrent : nullptr;
    gCurrent = this;
    // Walks a copy, since a handler that creates an object grows mRootView. Every root is notified
    // before the first one is freed.
    for (auto* root : std::vector<SceneObject*>(mRootView)) root->NotifyDestroy();
    mRoutines.reset();
    mTweens->Clear();
    mRootView.clear();
    mRoots.clear();
    gCurrent = newer;
}

// Dereferences without a test, so a world must exist; ask Exists() first where that is uncertain.
World& World::Current() { return *gCurrent; }
bool World::Exists() { return gCurrent != nullptr; }

void World::SetTimeScale(float scale) {
    // Negative scales count as 0, so time can stop but not run backwards. Setting -1 while the
    // scale is already 0 emits no trace.
    if (scale < 0) scale = 0;
    if (scale == mTimeScale) return;
    mTimeScale = scale;
    Trace::Emit("time_scale", {{"value", scale}});
}

float World::ReferenceUnitsPerPixel() const {
    // With a reference canvas 1080 high, a screen 540 pixels high gives 2 units per pixel. A
    // screen without height gives 1 instead of dividing by zero.
    return mSettings.screenSize.y > 0 ? mSettings.referenceCanvas.y / mSettings.screenSize.y : 1.0f;
}

Camera* World::MainCamera() const {
    for (auto* root : mRootView)
        if (auto* camera = root->GetComponentInChildren<Camera>()) return camera;
    return nullptr;
}

SceneObject* World::CreateObject(std::string name) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    object->mSceneId = mScenes.ActiveSceneId();
    auto* raw = object.get();
    mRoots.push_back(std::move(object));
    mRootView.push_back(raw);
    return raw;
}

SceneObject* World::Find(const std::string& pathOrName) const {
    SceneObject* found = Fields::FindIn(mRootView, pathOrName);
    if (found && found->ActiveInHierarchy()) return found;
    // A name may stand for several objects; take the first active one.
    if (pathOrName.find('/') == std::string::npos) {
        // Depth first in scene order: roots and children are pushed in reverse, so the first of
        // them is popped first.
        std::vector<SceneObject*> stack(mRootView.rbegin(), mRootView.rend());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            // Skipping an inactive object skips its whole subtree, so whatever is reached has only
            // active ancestors and testing ActiveSelf is enough. A path with a slash gets no such
            // second search.
            if (!o->ActiveSelf()) continue;
            if (o->Name() == pathOrName) return o;
            auto& children = o->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}

SceneObject* World::FindAny(const std::string& name) const { return Fields::FindIn(mRootView, name); }

// The object stays alive until DestroyPending runs, so callers may go on using it for now. Null
// and repeated requests are ignored.
void World::Destroy(SceneObject* object) {
    if (!object || object->mDestroyRequested) return;
    object->mDestroyRequested = true;
    mPendingDestroy.emplace_back(object);
}

void World::DestroyNow(SceneObject* object) {
    // Handlers run while the object is still linked to its parent. Erasing the owning pointer
    // below frees it, after which `object` must not be dereferenced.
    object->NotifyDestroy();
    if (SceneObject* parent = object->mParent) {
        std::erase_if(parent->mChildren, [object](auto& c) { return c.get() == object; });
        parent->RefreshChildView();
    } else {
        std::erase(mRootView, object);
        std::erase_if(mRoots, [object](auto& c) { return c.get() == object; });
    }
}

void World::DestroyPending() {
    while (!mPendingDestroy.empty()) {
        // The list is moved out because destroy handlers may queue more objects; the outer loop
        // takes those in another round. A reference comes back null when its object has already
        // gone, for instance along with its parent.
        auto pending = std::move(mPendingDestroy);
        mPendingDestroy.clear();
        for (auto& ref : pending)
            if (SceneObject* o = ref.Get()) DestroyNow(o);
    }
}

void World::OnAttached(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) mBehaviours.push_back(b);
    if (auto* c = dynamic_cast<MovieClip*>(&component)) mMovieClips.push_back(c);
    if (auto* a = dynamic_cast<AudioChannel*>(&component)) mChannels.push_back(a);
    // While a scene or template is being built the callbacks are held back, and CreateComponents
    // gives them later.
    if (mBuilding) return;
    // Added at run time: created at once when its object is active.
    SceneObject* owner = component.Owner();
    if (owner && owner->ActiveInHierarchy() && !component.mCreated) {
        component.mCreated = true;
        component.OnCreate();
        // Asked after OnCreate, so a component that disables itself there gets no OnEnable.
        if (component.IsActiveAndEnabled()) component.OnEnable();
    }
}

// Undoes OnAttached: a pointer left in these lists would dangle at the next Step. Routines and
// tweens tied to the component end with it.
void World::OnDetached(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        std::erase(mBehaviours, b);
        mRoutines->StopAllOf(*b);
    }
    if (auto* c = dynamic_cast<MovieClip*>(&component)) std::erase(mMovieClips, c);
    if (auto* a = dynamic_cast<AudioChannel*>(&component)) std::erase(mChannels, a);
    Tween::KillAll(component.InstanceId());
}

void World::OnActiveChanged(SceneObject& object, bool active) {
    if (mBuilding) return;
    for (size_t i = 0; i < object.mComponents.size(); ++i) {
        Component* c = object.mComponents[i].get();
        if (active) {
            // Components of an object that began inactive are created here, on its first
            // activation; mCreated keeps that from happening twice.
            if (!c->mCreated) {
                c->mCreated = true;
                c->OnCreate();
            }
            if (c->mEnabled && object.ActiveInHierarchy()) c->OnEnable();
        } else {
            // Routines stop even for a disabled behaviour; only the OnDisable call depends on
            // mEnabled.
            if (auto* b = dynamic_cast<Behaviour*>(c)) mRoutines->StopAllOf(*b);
            if (c->mEnabled) c->OnDisable();
        }
    }
}

// Works in two passes, so each OnEnable can count on the others' OnCreate having run. References
// are held because a callback may destroy a component further down the list. Components under
// inactive objects are left for OnActiveChanged.
void World::CreateComponents(const std::vector<Component*>& created) {
    std::vector<Ref<Component>> refs(created.begin(), created.end());
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (!c || c->mCreated || !c->Owner()->ActiveInHierarchy()) continue;
        c->mCreated = true;
        c->OnCreate();
    }
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (c && c->mCreated && c->IsActiveAndEnabled()) c->OnEnable();
    }
}

void World::SetAppPaused(bool paused) {
    // Handlers hear of changes only. Step does not look at this flag, so the caller has to choose
    // StepSuspended while the app is paused.
    if (paused == mAppPaused) return;
    mAppPaused = paused;
    Trace::Emit("app", {{"paused", paused}});
    std::vector<Ref<Behaviour>> behaviours(mBehaviours.begin(), mBehaviours.end());
    for (auto& ref : behaviours)
        if (Behaviour* b = ref.Get(); b && b->IsActiveAndEnabled()) b->OnAppPause(paused);
}

void World::ReclaimUnusedMemory() {
    // Everything is owned exactly; what remains to give back are objects
    // waiting for their end-of-frame destruction.
    DestroyPending();
}

void World::StepSuspended(float deltaTime) { mRealTime += deltaTime; }

void World::Step(float deltaTime) {
    ++mFrame;
    mUnscaledDeltaTime = deltaTime;
    // At a time scale of 0.5, a step of 0.02 s moves game time by 0.01 and real time by 0.02. At 0
    // the updates still run, with a delta of 0.
    mDeltaTime = deltaTime * mTimeScale;
    mTime += mDeltaTime;
    mRealTime += deltaTime;

    mScenes.StepLoads();
    Guarded("Input", [&] { mPointer.Dispatch(mInput.BeginFrame(ReferenceUnitsPerPixel())); });

    // Copied after input, so behaviours added by a tap update in this same frame, while those
    // added during an Update wait for the next.
    std::vector<Ref<Behaviour>> behaviours(mBehaviours.begin(), mBehaviours.end());
    for (auto& ref : behaviours)
        if (Behaviour* b = ref.Get(); b && b->mCreated && b->IsActiveAndEnabled()) Guarded(b->TypeName(), [b] { b->Update(); });

    mRoutines->ResumeFrame(mTime, mFrame);
    Guarded("Tweens", [&] { mTweens->Step(mDeltaTime); });

    std::vector<Ref<MovieClip>> clips(mMovieClips.begin(), mMovieClips.end());
    for (auto& ref : clips)
        if (MovieClip* c = ref.Get(); c && c->IsActiveAndEnabled()) Guarded("Movie clip", [&] { c->Advance(mDeltaTime); });

    // Sound advances by real seconds, so it plays on at normal speed when game time is slowed or
    // stopped.
    for (auto* channel : std::vector<AudioChannel*>(mChannels)) channel->Advance(deltaTime);

    // Runs before the presenter, so objects destroyed this frame are no longer there to be drawn.
    DestroyPending();
    if (mPresenter) mPresenter();
    mRoutines->ResumeEndOfFrame(mFrame);
    DestroyPending();
}

} // namespace eng
