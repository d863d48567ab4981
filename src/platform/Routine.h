#pragma once
// Routines: C++20 coroutines that the frame loop resumes after each wait.
//
//   Routine Page::IntroCO() {
//       co_await Wait(2.0f);
//       ShowLine();
//   }
//   mIntroCO = StartRoutine(IntroCO());
//
// Routines take their parameters by value: a reference parameter dangles
// once the caller returns.
#include <coroutine>
#include <cstdint>

namespace eng {

class Behaviour;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Tween, Routine };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;       // game time, for Seconds
    uint64_t frame = 0;     // frame the wait was asked in
    uint64_t target = 0;    // tween or routine id
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& other) noexcept : mHandle(other.mHandle) { other.mHandle = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (mHandle) mHandle.destroy();
    }
    Handle Release() {
        auto h = mHandle;
        mHandle = {};
        return h;
    }

private:
    Handle mHandle;
};

// A weak reference to a running routine. Empty, stopped and finished
// routines all read as not running; stopping one of those does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : mId(id) {}
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    uint64_t Id() const { return mId; }

private:
    uint64_t mId = 0;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// Seconds of game time (frozen while the time scale is 0). A wait of 0 s
// resumes on the next frame.
detail::WaitAwaiter Wait(float seconds);
// The next frame's routine step.
detail::WaitAwaiter NextFrame();
// The end of the current frame, after drawing.
detail::WaitAwaiter EndOfFrame();
// Until the routine behind `handle` has ended.
detail::WaitAwaiter RoutineEnd(RoutineHandle handle);
// Until the tween with this id has completed or been killed.
detail::WaitAwaiter TweenEnd(uint64_t tweenId);

} // namespace eng
