/*
 * Animates values over time for one world. A Tween or TweenSequence handle carries just an id; the
 * state sits in a Core, found through an index shared by the whole process. A new Core waits in
 * mAdded, and TweenManager::Step advances the ones in mTweens, frees those that ended and then
 * admits the waiting ones. A sequence takes over the Cores of its children and drives them with
 * its own clock. Ending a tween only marks it, so its memory stays until the next Step or Clear.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Audio.h"
#include "platform/Colored.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng {

struct TweenManager::Core {
    // What every frame's step reads comes first, on as few cache lines as can be.
    bool started = false;
    // Once set, the core is never advanced again, and Step frees it later.
    bool done = false;
    // Marks a child owned by a sequence, and also the emptied core it left in the manager's list.
    bool inSequence = false;
    bool isSequence = false;  // then `items` holds the children
    // How many of the four floats are animated; the rest keep the values the getter gave.
    int count = 0;
    Ease ease = Ease::OutQuad;
    float duration = 0;
    // Counted within `elapsed`: local time is elapsed minus delay, and is negative while waiting.
    float delay = 0;
    // Summed in double and compared with a little slack, so that a 1 s tween
    // at 60 frames a second ends on the 60th frame, not the 61st.
    static constexpr double TIME_SLACK = 1e-6;
    double elapsed = 0;
    // Zero means no target, so no destruction can end the tween.
    uint64_t targetId = 0;
    Tween::Setter set;
    Tween::Values from{}, to{};

    uint64_t id = 0;
    Tween::Getter get;
    bool shortestAngle = false;
    std::function<void()> onComplete;

    // A sequence: children with their start offsets inside it.
    struct Item {
        // Seconds from the sequence's start, with the child's own delay already added in.
        float start;
        std::unique_ptr<Core> core;
    };
    // Kept in the order of insertion, not of start time, so children due in the same step run in
    // that order.
    std::vector<Item> items;
    // Where the child added last begins; Join uses it.
    float lastStart = 0;

    float Length() const { return duration; }

    bool TargetAlive() const { return targetId == 0 || Object::IsAlive(targetId); }
    // A sequence lives only as long as everything it animates: once one of
    // its targets is destroyed (its scene went), it ends without calling back.
    bool TargetsAlive() const {
        if (!TargetAlive()) return false;
        for (auto& item : items)
            if (!item.core->TargetsAlive()) return false;
        return true;
    }

    // Runs at the first advance after the delay, so the tween sets out from wherever its target is
    // by then, such as where an earlier child of the sequence left it. Without a getter `from`
    // stays at zero.
    void Start() {
        started = true;
        if (!get) return;
        from = get();
        if (shortestAngle) {
            // The start is moved next to the target, so the turn ends on the
            // very angle that was asked for.
            for (int i = 0; i < count; ++i) {
                // From 350 to 10 the remainder is -340, which becomes 20, so the start moves to
                // -10 and the turn covers 20 degrees. An exact half turn comes out as +180 from
                // either side.
                float delta = std::fmod(to[i] - from[i], 360.0f);
                if (delta > 180) delta -= 360;
                if (delta <= -180) delta += 360;
                from[i] = to[i] - delta;
            }
        }
    }

    // At full progress the target values are written as they are, so neither rounding nor the
    // shape of the ease can leave the value slightly off.
    void Apply(float progress) {
        if (!set) return;
        float e = Evaluate(ease, progress);
        Tween::Values v = from;
        for (int i = 0; i < count; ++i) v[i] = progress >= 1.0f ? to[i] : from[i] + (to[i] - from[i]) * e;
        set(v);
    }

    // `done` is set before the callback, so code inside it sees the tween as ended, and a Kill
    // from there returns at once.
    void Finish(bool callBack) {
        done = true;
        if (callBack && onComplete) {
            // The copy keeps the function alive while it runs, even if it sets another callback on
            // this same tween.
            auto callback = onComplete;
            callback();
        }
    }

    // Advances a single tween to local time `t` (seconds since its start,
    // delay excluded). Returns true when it has ended.
    bool AdvanceTo(double t) {
        if (done) return true;
        // This has to come before the getter and setter, because they reach into the target. A
        // lost target ends the tween without a callback.
        if (!(isSequence ? TargetsAlive() : TargetAlive())) {
            done = true;
            return true;
        }
        // Still inside the delay: the start value is not read yet.
        if (t + TIME_SLACK < 0) return false;
        if (isSequence) return AdvanceSequence(t);
        if (!started) Start();
        // A duration of zero goes straight to the end and is never divided by.
        float progress = duration <= 0 || t + TIME_SLACK >= duration ? 1.0f : float(t / duration);
        Apply(progress);
        if (progress >= 1.0f) {
            Finish(true);
            return true;
        }
        return false;
    }

    // Children get time counted from their own start: at 0.75 s, one that starts at 0.5 s is
    // advanced to 0.25 s. They take absolute times, so a long frame cannot make them drift apart.
    bool AdvanceSequence(double t) {
        if (!started) started = true;
        for (auto& item : items)
            if (!item.core->done && t + TIME_SLACK >= item.start) item.core->AdvanceTo(t - item.start);
        if (t + TIME_SLACK >= duration) {
            // Rounding in the offsets could leave a child a hair short of its end, so those left
            // over are put on their last value before the sequence calls back.
            for (auto& item : items)
                if (!item.core->done) item.core->AdvanceTo(item.core->duration);
            Finish(true);
            return true;
        }
        return false;
    }

    // Jumps to the end without waiting. In a sequence the children finish first, in insertion
    // order and with their own callbacks, then the sequence calls back.
    void Complete() {
        if (done) return;
        if (isSequence) {
            for (auto& item : items) item.core->Complete();
            Finish(true);
            return;
        }
        if (!TargetAlive()) {
            done = true;
            return;
        }
        // A tween killed during its delay has no start values yet, and Apply passes the unanimated
        // floats on from them.
        if (!started) Start();
        Apply(1.0f);
        Finish(true);
    }
};

namespace {
// Shared by all managers, so ids do not clash between worlds. Counting begins at 1, which leaves 0
// for a handle without a tween.
uint64_t gNextTweenId = 1;
// Holds plain pointers and owns nothing: an entry must be removed or repointed before its core is
// freed or moved. The children of sequences are listed too.
std::unordered_map<uint64_t, TweenManager::Core*>& Index() {
    static std::unordered_map<uint64_t, TweenManager::Core*> index;
    return index;
}
// Goes down into the children, so that freeing a sequence leaves none of their ids behind.
void IndexTree(TweenManager::Core* core, bool add) {
    if (add) Index()[core->id] = core;
    else Index().erase(core->id);
    for (auto& item : core->items) IndexTree(item.core.get(), add);
}

Tween::Values V3(Vec3 v) { return {v.x, v.y, v.z, 0}; }
Vec3 ToV3(const Tween::Values& v) { return {v[0], v[1], v[2]}; }
Tween::Values C4(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToC4(const Tween::Values& v) { return {v[0], v[1], v[2], v[3]}; }

// Null once the tween has ended and been freed.
TweenManager::Core* CoreOf(uint64_t id) { return Tweens().Find(id); }
} // namespace

TweenManager::TweenManager() = default;
// The index does not belong to this manager, so its entries have to be taken out here.
TweenManager::~TweenManager() { Clear(); }

// Frees everything without calling back. The entries go first, since walking a tree needs its
// cores alive.
void TweenManager::Clear() {
    for (auto& t : mTweens) IndexTree(t.get(), false);
    for (auto& t : mAdded) IndexTree(t.get(), false);
    mTweens.clear();
    mAdded.clear();
}

TweenManager::Core* TweenManager::Find(uint64_t id) const {
    auto it = Index().find(id);
    return it == Index().end() ? nullptr : it->second;
}

// The index can keep the raw pointer because the core lives on the heap and stays put when the
// vectors grow.
uint64_t TweenManager::Add(std::unique_ptr<Core> core) {
    core->id = gNextTweenId++;
    Index()[core->id] = core.get();
    // Read before the move below, which leaves `core` null.
    uint64_t id = core->id;
    mAdded.push_back(std::move(core));
    return id;
}

// Also true during the delay and for a tween still waiting in mAdded.
bool TweenManager::IsActive(uint64_t id) const {
    auto* core = Find(id);
    return core && !core->done;
}

// A sequence counts as one, whatever the number of its children.
int TweenManager::ActiveCount() const {
    int n = 0;
    // Tweens moved into a sequence leave a husk behind until the next step.
    for (auto& t : mTweens) n += !t->done && !t->inSequence;
    for (auto& t : mAdded) n += !t->done && !t->inSequence;
    return n;
}

// Nothing is freed here, so a callback may kill tweens while Step is looping. A second kill does
// nothing and cannot call back twice.
void TweenManager::Kill(uint64_t id, bool complete) {
    auto* core = Find(id);
    if (!core || core->done) return;
    if (complete) core->Complete();
    else core->done = true;
}

int TweenManager::KillAll(uint64_t targetId, bool complete) {
    // Only the tweens there when asked: a completion may start the next one.
    const size_t tweens = mTweens.size(), added = mAdded.size();
    int killed = 0;
    // Goes by index because a completion can push onto mAdded and move its storage; iterators
    // would not survive that.
    auto killIn = [&](std::vector<std::unique_ptr<Core>>& list, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            Core* core = list[i].get();
            if (core->done || core->inSequence || core->targetId != targetId) continue;
            ++killed;
            if (complete) core->Complete();
            else core->done = true;
        }
    };
    killIn(mTweens, tweens);
    killIn(mAdded, added);
    return killed;
}

// The order is advance, remove, admit. Admitting last is what makes a new tween wait for the next
// frame.
void TweenManager::Step(float deltaTime) {
    // Callbacks may add tweens: index loop, new ones land in mAdded.
    for (size_t i = 0; i < mTweens.size(); ++i) {
        Core* core = mTweens[i].get();
        if (core->done || core->inSequence) continue;
        // With a delay of 0.5, an elapsed time of 0.25 gives -0.25, which AdvanceTo treats as not
        // begun.
        core->elapsed += deltaTime;
        core->AdvanceTo(core->elapsed - core->delay);
    }
    auto removeDone = [](std::vector<std::unique_ptr<Core>>& list) {
        std::erase_if(list, [](const std::unique_ptr<Core>& c) {
            if (!c->done && !c->inSequence) return false;
            // An emptied core must not touch the index: its former id now leads to the core inside
            // the sequence.
            if (c->done) IndexTree(c.get(), false);
            return c->done || c->inSequence;
        });
    };
    removeDone(mTweens);
    // Tweens made during this frame start on the next one; those killed
    // already go at once.
    for (auto& t : mAdded) {
        if (t->inSequence) continue;
        if (t->done) IndexTree(t.get(), false);
        else mTweens.push_back(std::move(t));
    }
    // Frees the emptied and ended cores left here; the admitted ones are already null.
    mAdded.clear();
}

TweenManager& Tweens() { return World::Current().Tweens(); }

// ---- Tween ----

Tween Tween::Make(uint64_t targetId, int count, Getter get, Setter set, Values to, float duration) {
    auto core = std::make_unique<TweenManager::Core>();
    core->targetId = targetId;
    core->count = count;
    core->get = std::move(get);
    core->set = std::move(set);
    core->to = to;
    // A negative duration counts as zero, so the tween ends at its first advance.
    core->duration = std::max(0.0f, duration);
    return Tween(Tweens().Add(std::move(core)));
}

Tween Tween::MoveLocal(SceneObject& o, Vec3 to, float d) {
    // Captured by value below, since the getter and setter run long after this call returns.
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 3, [r] { return V3(r->LocalPosition()); },
                [r](const Values& v) { r->SetLocalPosition(ToV3(v)); }, V3(to), d);
}
// The setter reads the position afresh and changes x alone, so a tween of y can run on the same
// object at the same time.
Tween Tween::MoveLocalX(SceneObject& o, float x, float d) {
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 1, [r] { return Values{r->LocalPosition().x}; },
                [r](const Values& v) { auto p = r->LocalPosition(); p.x = v[0]; r->SetLocalPosition(p); },
                {x}, d);
}
Tween Tween::MoveLocalY(SceneObject& o, float y, float d) {
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 1, [r] { return Values{r->LocalPosition().y}; },
                [r](const Values& v) { auto p = r->LocalPosition(); p.y = v[0]; r->SetLocalPosition(p); },
                {y}, d);
}
Tween Tween::Move(SceneObject& o, Vec3 to, float d) {
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 3, [r] { return V3(r->Position()); },
                [r](const Values& v) { r->SetPosition(ToV3(v)); }, V3(to), d);
}
Tween Tween::MoveX(SceneObject& o, float x, float d) {
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 1, [r] { return Values{r->Position().x}; },
                [r](const Values& v) { auto p = r->Position(); p.x = v[0]; r->SetPosition(p); }, {x}, d);
}
Tween Tween::MoveY(SceneObject& o, float y, float d) {
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 1, [r] { return Values{r->Position().y}; },
                [r](const Values& v) { auto p = r->Position(); p.y = v[0]; r->SetPosition(p); }, {y}, d);
}
Tween Tween::Scale(SceneObject& o, Vec3 to, float d) {
    Ref<SceneObject> r(&o);
    return Make(o.InstanceId(), 3, [r] { return V3(r->LocalScale()); },
                [r](const Values& v) { r->SetLocalScale(ToV3(v)); }, V3(to), d);
}
Tween Tween::Scale(SceneObject& o, float to, float d) { return Scale(o, Vec3{to, to, to}, d); }
Tween Tween::RotateLocal(SceneObject& o, Vec3 to, float d) {
    Ref<SceneObject> r(&o);
    Tween t = Make(o.InstanceId(), 3, [r] { return V3(r->LocalRotation()); },
                   [r](const Values& v) { r->SetLocalRotation(ToV3(v)); }, V3(to), d);
    // Set after Make has registered the core, yet in time, because Start cannot run before a later
    // Step.
    CoreOf(t.Id())->shortestAngle = true;
    return t;
}
Tween Tween::Color(Colored& c, eng::Color to, float d) {
    // A plain pointer, so the id given to Make must stand for the object it points into: the check
    // on that id is what stops the lambdas once the target is gone.
    Colored* target = &c;
    return Make(c.ColorTargetId(), 4, [target] { return C4(target->GetColor()); },
                [target](const Values& v) { target->SetColor(ToC4(v)); }, C4(to), d);
}
// Red, green and blue are read again at each step, so changes made to them meanwhile survive.
Tween Tween::Alpha(Colored& c, float to, float d) {
    Colored* target = &c;
    return Make(c.ColorTargetId(), 1, [target] { return Values{target->GetColor().a}; },
                [target](const Values& v) { auto col = target->GetColor(); col.a = v[0]; target->SetColor(col); },
                {to}, d);
}
Tween Tween::AnchorPosition(RectTransform& rect, Vec2 to, float d) {
    RectTransform* target = &rect;
    return Make(rect.InstanceId(), 2,
                [target] { auto p = target->AnchoredPosition(); return Values{p.x, p.y}; },
                [target](const Values& v) { target->SetAnchoredPosition({v[0], v[1]}); }, {to.x, to.y}, d);
}
Tween Tween::Volume(AudioChannel& channel, float to, float d) {
    AudioChannel* target = &channel;
    return Make(channel.InstanceId(), 1, [target] { return Values{target->Volume()}; },
                [target](const Values& v) { target->SetVolume(v[0]); }, {to}, d);
}

// Does nothing once the tween is freed. Set it before adding the tween to a sequence, since Insert
// reads the delay just once.
Tween& Tween::SetDelay(float seconds) {
    if (auto* c = CoreOf(mId)) c->delay = std::max(0.0f, seconds);
    return *this;
}
// Read at each step, so a change halfway takes effect at once and may make the value jump.
Tween& Tween::SetEase(Ease ease) {
    if (auto* c = CoreOf(mId)) c->ease = ease;
    return *this;
}
// There is one callback per tween; a second call replaces the first.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* c = CoreOf(mId)) c->onComplete = std::move(callback);
    return *this;
}
void Tween::Kill(bool complete) const { Tweens().Kill(mId, complete); }
// The test for zero lets an empty handle answer without asking for a world.
bool Tween::IsActive() const { return mId && Tweens().IsActive(mId); }
int Tween::KillAll(uint64_t targetId, bool complete) { return Tweens().KillAll(targetId, complete); }

// ---- TweenSequence ----

TweenSequence TweenSequence::Create() {
    // Begins with no length and no target of its own; Insert and AppendInterval make it longer.
    auto core = std::make_unique<TweenManager::Core>();
    core->isSequence = true;
    TweenSequence s;
    s.mId = Tweens().Add(std::move(core));
    return s;
}

namespace {
// Moves a freshly made tween out of the manager's lists into a sequence.
std::unique_ptr<TweenManager::Core> TakeForSequence(uint64_t id) {
    auto* core = CoreOf(id);
    if (!core || core->done || core->inSequence) return nullptr;
    core->inSequence = true;
    auto owned = std::make_unique<TweenManager::Core>();
    // The contents move to a new core and the list keeps its old one, so the list does not change
    // under a Step that may be looping over it.
    std::swap(*owned, *core);
    // The husk left in the list keeps inSequence and is dropped at the next step.
    core->inSequence = true;
    core->id = 0;
    // The core has a new address, so the entry is repointed; handles to the tween then keep
    // working.
    Index()[owned->id] = owned.get();
    return owned;
}
} // namespace

// A tween of 2 s with a delay of 0.5 s, inserted at 1, starts at 1.5 and stretches the sequence to
// at least 3.5.
TweenSequence& TweenSequence::Insert(float at, Tween tween) {
    auto* seq = CoreOf(mId);
    auto child = TakeForSequence(tween.Id());
    if (!seq || !child) return *this;
    float start = at + child->delay;
    // The delay is now part of the start offset and must not count twice.
    child->delay = 0;
    seq->lastStart = start;
    // A short tween inserted early must not cut the sequence down.
    seq->duration = std::max(seq->duration, start + child->duration);
    seq->items.push_back({start, std::move(child)});
    return *this;
}
TweenSequence& TweenSequence::Append(Tween tween) {
    auto* seq = CoreOf(mId);
    if (!seq) return *this;
    // The present end includes intervals: after a tween of 1 s and an interval of 0.5 s, the next
    // starts at 1.5.
    return Insert(seq->duration, tween);
}
TweenSequence& TweenSequence::Join(Tween tween) {
    auto* seq = CoreOf(mId);
    if (!seq) return *this;
    // That start includes the delay of the earlier tween, and this tween's own delay comes on top.
    return Insert(seq->lastStart, tween);
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    // `lastStart` stays as it is, so a Join after an interval still goes with the tween before it.
    if (auto* seq = CoreOf(mId)) seq->duration += std::max(0.0f, seconds);
    return *this;
}
TweenSequence& TweenSequence::SetDelay(float seconds) {
    if (auto* seq = CoreOf(mId)) seq->delay = std::max(0.0f, seconds);
    return *this;
}
TweenSequence& TweenSequence::OnComplete(std::function<void()> callback) {
    if (auto* seq = CoreOf(mId)) seq->onComplete = std::move(callback);
    return *this;
}
void TweenSequence::Kill(bool complete) const { Tweens().Kill(mId, complete); }
bool TweenSequence::IsActive() const { return mId && Tweens().IsActive(mId); }

} // namespace eng
