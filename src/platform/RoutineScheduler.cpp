/*
 * Runs coroutines in steps of the frame loop. Start takes over the coroutine and runs it to its
 * first wait; await_suspend stores that wait in the promise, and ResumeFrame and ResumeEndOfFrame
 * use Due to decide which routines go on. An entry owns its coroutine until Resume, Stop or the
 * destructor destroys it, and stays listed until the Sweep that ends a step. Outside code holds
 * ids, looked up through the current World, so a handle may outlive its routine.
 */
#include "platform/RoutineScheduler.h"

#include <exception>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace eng {

namespace {
// Waits are compared with a little slack so that 0.1 s at 60 frames a second
// ends on the sixth frame, not the seventh.
constexpr double TIME_SLACK = 1e-6;
} // namespace

// Called while the exception is being handled, so the bare throw can raise it again to read its
// message. The coroutine then reaches its final suspend, and Resume clears it away like one that
// finished normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
}

bool RoutineHandle::IsRunning() const {
    return mId && World::Exists() && World::Current().Routines().IsRunning(mId);
}
void RoutineHandle::Stop() const {
    if (mId && World::Exists()) World::Current().Routines().Stop(mId);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    auto w = wait;
    auto& world = World::Current();
    w.frame = world.FrameCount();
    // `until` holds a duration up to here and a deadline afterwards: Wait(2) asked at time 10 is
    // due at 12.
    if (w.kind == WaitKind::Seconds) w.until += world.Time();
    // Asked during the end-of-frame step: that end has passed already.
    if (w.kind == WaitKind::EndOfFrame && world.Routines().InEndOfFrame()) w.frame += 1;
    h.promise().wait = w;
}

detail::WaitAwaiter Wait(float seconds) {
    return {{WaitKind::Seconds, seconds > 0 ? double(seconds) : 0.0, 0, 0}};
}
detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, 0, 0}}; }
detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0, 0, 0}}; }
detail::WaitAwaiter RoutineEnd(RoutineHandle handle) { return {{WaitKind::Routine, 0, 0, handle.Id()}}; }
detail::WaitAwaiter TweenEnd(uint64_t tweenId) { return {{WaitKind::Tween, 0, 0, tweenId}}; }

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : mEntries)
        if (e->handle) e->handle.destroy();
}

uint64_t RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    // Leaves `routine` empty, so its destructor does not destroy the coroutine; each path from
    // here must do so or store it.
    auto handle = routine.Release();
    if (!handle) return 0;
    if (!owner.Owner() || !owner.Owner()->ActiveInHierarchy()) {
        Log::Warning(std::string("Routine not started: ") + owner.TypeName() + " on '" +
                     (owner.Owner() ? owner.Owner()->Name() : std::string()) + "' is inactive");
        handle.destroy();
        // Ids start at 1, so 0 stands for no routine and reads as not running.
        return 0;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = mNextId++;
    entry->owner = Ref<Behaviour>(&owner);
    entry->handle = handle;
    Entry* raw = entry.get();
    uint64_t id = raw->id;
    mEntries.push_back(std::move(entry));
    // A routine runs at once up to its first wait.
    Resume(*raw);
    return id;
}

void RoutineScheduler::Resume(Entry& entry) {
    // Resumes nest when a routine starts another, so the outer one has to be restored afterwards.
    auto previous = mCurrent;
    mCurrent = entry.handle;
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    mCurrent = previous;
    // Reached once the coroutine is suspended, the only state in which it may be destroyed. A
    // finished routine is marked stopped as well, so both endings look alike to IsRunning and
    // Sweep.
    if (entry.stopped || entry.handle.done()) {
        entry.handle.destroy();
        entry.handle = {};
        entry.stopped = true;
    }
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    for (auto& e : mEntries)
        if (e->id == id) return !e->stopped && e->handle;
    return false;
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& e : mEntries) {
        if (e->id != id || e->stopped) continue;
        e->stopped = true;
        // A routine that stops itself is destroyed once it has suspended.
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
        return;
    }
}

void RoutineScheduler::StopAllOf(const Behaviour& owner) {
    for (auto& e : mEntries)
        if (!e->stopped && e->owner.Id() == owner.InstanceId()) Stop(e->id);
}

int RoutineScheduler::RunningCount() const {
    int n = 0;
    for (auto& e : mEntries) n += !e->stopped;
    return n;
}

bool RoutineScheduler::Due(const Entry& e, double time, uint64_t frame, bool endOfFrame) const {
    const RoutineWait& w = e.handle.promise().wait;
    // A wait asked in frame 7 before its end step is due at the end of frame 7; one asked during
    // that step carries frame 8.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame && frame >= w.frame;
    switch (w.kind) {
    // The frame test keeps a wait of 0 s from ending in the frame that asked for it.
    case WaitKind::Seconds: return frame > w.frame && time + TIME_SLACK >= w.until;
    case WaitKind::NextFrame: return frame > w.frame;
    case WaitKind::Tween: return !World::Current().Tweens().IsActive(w.target);
    // An id that is no longer listed counts as ended, so waiting on an empty handle is over at the
    // next frame step.
    case WaitKind::Routine: return !IsRunning(w.target);
    case WaitKind::None: return frame > w.frame;
    case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue(double time, uint64_t frame, bool endOfFrame) {
    // Routines started during this step ran already; only older ones resume.
    size_t count = mEntries.size();
    for (size_t i = 0; i < count; ++i) {
        // Resuming may add entries and move the vector's storage, but each Entry sits behind its
        // own pointer, so this reference holds. Removal waits for the Sweep below, which keeps the
        // indices valid.
        Entry& e = *mEntries[i];
        if (e.stopped || !e.handle) continue;
        if (!e.owner) {
            Stop(e.id);
            continue;
        }
        if (Due(e, time, frame, endOfFrame)) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::ResumeFrame(double time, uint64_t frame) { ResumeDue(time, frame, false); }

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
    mInEndOfFrame = true;
    // The time is a filler: Due returns for the end-of-frame step before it looks at it.
    ResumeDue(0, frame, true);
    mInEndOfFrame = false;
}

void RoutineScheduler::Sweep() {
    std::erase_if(mEntries, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running && !e->handle; });
}

} // namespace eng
