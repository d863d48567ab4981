#include "platform/World.h"

#include <algorithm>
#include <fstream>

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
        Log::Error(std::string(what) + " failed");
    }
}
} // namespace

std::unique_ptr<Component> ComponentRegistry::Make(const std::string& type) const {
    auto it = mFactories.find(type);
    return it == mFactories.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, f] : mFactories) names.push_back(name);
    return names;
}

World::World(WorldSettings settings, AudioDevice& audio, const TextMeasurer& text)
    : mSettings(std::move(settings)),
      mAudio(audio),
      mText(text),
      mTweens(std::make_unique<TweenManager>()),
      mRoutines(std::make_unique<RoutineScheduler>()),
      mClips((mSettings.assets / "clips").string()),
      mSounds((mSettings.assets / "sounds").string(), audio) {
    gCurrent = this;
    RegisterBuiltinComponents(mRegistry);
}

World::~World() {
    // What goes now reaches its world through Current(), even when a newer
    // world has been made meanwhile.
    World* newer = gCurrent != this ? gCurrent : nullptr;
    gCurrent = this;
    for (auto* root : std::vector<SceneObject*>(mRootView)) root->NotifyDestroy();
    mRoutines.reset();
    mTweens->Clear();
    mRootView.clear();
    mRoots.clear();
    gCurrent = newer;
}

World& World::Current() { return *gCurrent; }
bool World::Exists() { return gCurrent != nullptr; }

void World::SetTimeScale(float scale) {
    if (scale < 0) scale = 0;
    if (scale == mTimeScale) return;
    mTimeScale = scale;
    Trace::Emit("time_scale", {{"value", scale}});
}

Camera* World::MainCamera() const {
    for (auto* root : mRootView)
        if (auto* camera = root->GetComponentInChildren<Camera>()) return camera;
    return nullptr;
}

SceneObject* World::CreateObject(std::string name) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    object->mSceneId = mActiveSceneId;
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
        std::vector<SceneObject*> stack(mRootView.rbegin(), mRootView.rend());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->ActiveSelf()) continue;
            if (o->Name() == pathOrName) return o;
            auto& children = o->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}

SceneObject* World::FindAny(const std::string& name) const { return Fields::FindIn(mRootView, name); }

void World::Destroy(SceneObject* object) {
    if (!object || object->mDestroyRequested) return;
    object->mDestroyRequested = true;
    mPendingDestroy.emplace_back(object);
}

void World::DestroyNow(SceneObject* object) {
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
    if (mBuilding) return;
    // Added at run time: created at once when its object is active.
    SceneObject* owner = component.Owner();
    if (owner && owner->ActiveInHierarchy() && !component.mCreated) {
        component.mCreated = true;
        component.OnCreate();
        if (component.IsActiveAndEnabled()) component.OnEnable();
    }
}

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
            if (!c->mCreated) {
                c->mCreated = true;
                c->OnCreate();
            }
            if (c->mEnabled && object.ActiveInHierarchy()) c->OnEnable();
        } else {
            if (auto* b = dynamic_cast<Behaviour*>(c)) mRoutines->StopAllOf(*b);
            if (c->mEnabled) c->OnDisable();
        }
    }
}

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

bool World::ReadDescription(const std::filesystem::path& file, const std::string& what, nlohmann::json& out,
                            std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = what + " file " + file.string() + " is missing";
        return false;
    }
    try {
        out = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = what + " file " + file.string() + " is not valid JSON: " + e.what();
        return false;
    }
    if (!out.is_object()) {
        error = what + " file " + file.string() + " must hold a JSON object";
        return false;
    }
    return true;
}

namespace {
bool SafeAssetName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}
} // namespace

SceneObject* World::Instantiate(const std::string& templateName, SceneObject* parent) {
    std::string error;
    nlohmann::json description;
    auto file = mSettings.assets / "templates" / (templateName + ".json");
    if (!SafeAssetName(templateName)) error = "bad template name '" + templateName + "'";
    else if (ReadDescription(file, "template", description, error) && !description.contains("object"))
        error = "template file " + file.string() + " has no \"object\"";
    if (!error.empty()) {
        mAssetErrors.push_back(error);
        Log::Error(error);
        return nullptr;
    }
    SceneBuilder builder(*this, "template " + templateName);
    SceneObject* root = builder.Build(description["object"], parent, parent ? parent->SceneId() : mActiveSceneId);
    if (!builder.Finish()) {
        for (auto& e : builder.Errors()) {
            mAssetErrors.push_back(e);
            Log::Error(e);
        }
        return nullptr;
    }
    builder.Create();
    return root;
}

bool World::LoadFirstScene(const std::string& name, std::string& error) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    PerformLoad(*load);
    error = load->error;
    return !load->failed;
}

bool World::HasScene(const std::string& name) const {
    return SafeAssetName(name) && std::filesystem::is_regular_file(mSettings.assets / "scenes" / (name + ".json"));
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    mPendingLoads.push_back(load);
    Trace::Emit("scene_load", {{"scene", name}, {"event", "start"}});
    return load;
}

void World::PerformLoad(SceneLoad& load) {
    std::string error;
    nlohmann::json description;
    auto file = mSettings.assets / "scenes" / (load.sceneName + ".json");
    if (!SafeAssetName(load.sceneName)) error = "bad scene name '" + load.sceneName + "'";
    else if (ReadDescription(file, "scene", description, error) &&
             (!description.contains("objects") || !description["objects"].is_array()))
        error = "scene file " + file.string() + " has no \"objects\" list";
    int sceneId = mNextSceneId++;
    SceneBuilder builder(*this, "scene " + load.sceneName);
    std::vector<SceneObject*> roots;
    if (error.empty()) {
        for (auto& object : description["objects"])
            if (auto* root = builder.Build(object, nullptr, sceneId)) roots.push_back(root);
        if (!builder.Finish()) {
            error = builder.Errors().front();
            for (size_t i = 1; i < builder.Errors().size(); ++i) error += "\n" + builder.Errors()[i];
        }
    }
    if (!error.empty()) {
        load.failed = true;
        load.error = error;
        load.isDone = true;
        mAssetErrors.push_back(error);
        Log::Error("Scene '" + load.sceneName + "' could not be loaded: " + error);
        Trace::Emit("scene_load", {{"scene", load.sceneName}, {"event", "failed"}, {"error", error}});
        return;
    }
    // Replace every loaded scene: all but the kept objects and the new ones go.
    for (auto* root : std::vector<SceneObject*>(mRootView)) {
        if (root->IsKeptAcrossLoads() || root->SceneId() == sceneId) continue;
        DestroyNow(root);
    }
    mActiveScene = load.sceneName;
    mActiveBuildIndex = description.value("buildIndex", 0);
    mActiveSceneId = sceneId;
    builder.Create();
    load.isDone = true;
    Trace::Emit("scene_load", {{"scene", load.sceneName}, {"event", "done"}});
}

void World::SetAppPaused(bool paused) {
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
    mDeltaTime = deltaTime * mTimeScale;
    mTime += mDeltaTime;
    mRealTime += deltaTime;

    // Loads asked together are done one a frame, in the order asked.
    if (!mPendingLoads.empty()) {
        auto load = std::move(mPendingLoads.front());
        mPendingLoads.pop_front();
        PerformLoad(*load);
    }

    float unitsPerPixel = mSettings.screenSize.y > 0 ? 1080.0f / mSettings.screenSize.y : 1.0f;
    Guarded("Input", [&] { DispatchPointer(mInput.BeginFrame(unitsPerPixel)); });

    std::vector<Ref<Behaviour>> behaviours(mBehaviours.begin(), mBehaviours.end());
    for (auto& ref : behaviours)
        if (Behaviour* b = ref.Get(); b && b->mCreated && b->IsActiveAndEnabled()) Guarded(b->TypeName(), [b] { b->Update(); });

    mRoutines->ResumeFrame(mTime, mFrame);
    Guarded("Tweens", [&] { mTweens->Step(mDeltaTime); });

    std::vector<Ref<MovieClip>> clips(mMovieClips.begin(), mMovieClips.end());
    for (auto& ref : clips)
        if (MovieClip* c = ref.Get(); c && c->IsActiveAndEnabled()) Guarded("Movie clip", [&] { c->Advance(mDeltaTime); });

    for (auto* channel : std::vector<AudioChannel*>(mChannels)) channel->Advance(deltaTime);

    DestroyPending();
    if (mPresenter) mPresenter();
    mRoutines->ResumeEndOfFrame(mFrame);
    DestroyPending();
}

// ---- Pointer input ----

namespace {
struct HitCandidate {
    SceneObject* object;
    int canvasOrder;
    int sequence;
};

void CollectHits(SceneObject* object, Vec2 screen, int canvasOrder, int& sequence,
                 std::vector<HitCandidate>& out) {
    if (!object->ActiveSelf()) return;
    if (auto* image = object->GetComponent<UiImage>(); image && image->Enabled() && image->mReceivesTaps) {
        CanvasPlacement placement;
        Canvas* canvas = nullptr;
        if (PlaceOnCanvas(*object, placement, &canvas) && placement.Contains(canvas->ScreenToCanvas(screen)))
            out.push_back({object, canvasOrder, sequence});
    }
    ++sequence;
    for (auto* child : object->Children()) CollectHits(child, screen, canvasOrder, sequence, out);
}

// An object may carry several triggers; each gets the event. An object
// switched off meanwhile (say by the pointer-up handler before the click)
// gets no more events.
void DispatchTriggers(SceneObject& object, PointerEventType type, const PointerEvent& event) {
    if (!object.ActiveInHierarchy()) return;
    std::vector<Ref<PointerTrigger>> triggers;
    for (auto& c : object.Components())
        if (auto* t = dynamic_cast<PointerTrigger*>(c.get())) triggers.emplace_back(t);
    for (auto& ref : triggers)
        if (PointerTrigger* t = ref.Get()) t->Dispatch(type, event);
}

SceneObject* HandlerOf(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->Parent())
        if (o->GetComponent<PointerTrigger>() || o->GetComponent<Button>()) return o;
    return nullptr;
}
} // namespace

SceneObject* World::HitTest(Vec2 screen) const {
    std::vector<HitCandidate> hits;
    int sequence = 0;
    for (auto* canvas : FindComponents<Canvas>()) {
        if (!canvas->Enabled()) continue;
        int order = canvas->mSortOrder + (canvas->mMode == CanvasMode::Overlay ? 1000000 : 0);
        CollectHits(canvas->Owner(), screen, order, sequence, hits);
    }
    if (hits.empty()) return nullptr;
    auto top = std::max_element(hits.begin(), hits.end(), [](const HitCandidate& a, const HitCandidate& b) {
        return a.canvasOrder != b.canvasOrder ? a.canvasOrder < b.canvasOrder : a.sequence < b.sequence;
    });
    return top->object;
}

void World::DispatchPointer(const std::vector<PointerAction>& actions) {
    for (auto& action : actions) {
        if (action.kind == PointerAction::Move) continue;
        SceneObject* hit = HitTest(action.screen);
        SceneObject* handler = HandlerOf(hit);
        PointerEvent event{handler, action.screen};
        if (action.kind == PointerAction::Down) {
            mPressed = Ref<SceneObject>(handler);
            mPressedHit = Ref<SceneObject>(hit);
            if (handler) DispatchTriggers(*handler, PointerEventType::Down, event);
            continue;
        }
        SceneObject* pressed = mPressed.Get();
        mPressed = {};
        if (Trace::Enabled()) {
            Vec2 canvas = action.screen * (mSettings.screenSize.y > 0 ? 1080.0f / mSettings.screenSize.y : 1.0f);
            auto nameOf = [](SceneObject* o) { return o ? nlohmann::json(o->Name()) : nlohmann::json(nullptr); };
            Trace::Emit("tap", {{"x", canvas.x}, {"y", canvas.y}, {"hit", nameOf(hit)},
                                {"receiver", nameOf(pressed && pressed == handler ? pressed : nullptr)}});
        }
        if (!pressed) continue;
        PointerEvent upEvent{pressed, action.screen};
        Ref<SceneObject> keep(pressed);
        DispatchTriggers(*pressed, PointerEventType::Up, upEvent);
        if (pressed != handler || !keep) continue;
        DispatchTriggers(*pressed, PointerEventType::Click, upEvent);
        if (!keep) continue;
        if (auto* button = pressed->GetComponent<Button>()) button->Click();
    }
}

} // namespace eng
