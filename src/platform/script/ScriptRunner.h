#pragma once
// Plays an input script against the game, frame by frame at 1/60 s.
#include <coroutine>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/script/Script.h"
#include "platform/script/TraceWriter.h"

namespace eng {
class SceneObject;
class World;
} // namespace eng

namespace eng::script {

// What a script drives: one run of the game at a time.
class GameHost {
public:
    virtual ~GameHost() = default;
    // Makes the world and loads the first scene.
    virtual bool Start(std::string& error) = 0;
    // Ends the run (the world and everything in it go).
    virtual void Stop() = 0;
    virtual World* GetWorld() = 0;
    // One frame; `suspended` while the app is paused.
    virtual void Frame(float deltaTime, bool suspended) = 0;
    virtual bool Screenshot(const std::string& path, std::string& error);
    // What F1 does: the debug overlay and developer view on or off.
    virtual bool ToggleDebugOverlay(std::string& error);
    // The window was closed.
    virtual bool QuitRequested() { return false; }
    // Asset errors of every run so far.
    virtual const std::vector<std::string>& AssetErrors() const = 0;
};

// Where a tap on an object lands, in screen pixels from the bottom left: the
// centre of its rect on a canvas, else where the main camera sees it. By
// name or path: an active object first, else any of that name.
bool TapPoint(World& world, const std::string& name, Vec2& at, std::string& error);
bool TapPoint(World& world, SceneObject& object, Vec2& at, std::string& error);

class ScriptRunner {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

    ScriptRunner(GameHost& host, TraceWriter& trace) : mHost(host), mTrace(trace) {}
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // 0 when the script ran to its end; 2 with `Error()` otherwise.
    int Run(const Script& script);
    // The same run a frame at a time, for a host whose frames come from
    // outside (the browser's): Advance steps one frame, or ends the run and
    // returns false, with Status() and Error() then telling how it ended.
    void Begin(Script script);
    bool Advance();
    int Status() const { return mStatus; }
    const std::string& Error() const { return mError; }
    uint64_t Frames() const { return mFrames; }

private:
    // A script or one command of it: runs to the next frame it needs stepped,
    // suspends, and goes on once that frame has been.
    class Steps {
    public:
        struct promise_type {
            bool ok = true;
            Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
            std::suspend_always initial_suspend() noexcept { return {}; }
            std::suspend_always final_suspend() noexcept { return {}; }
            void return_value(bool value) { ok = value; }
            void unhandled_exception() { throw; }
        };
        using Handle = std::coroutine_handle<promise_type>;

        Steps() = default;
        explicit Steps(Handle handle) : mHandle(handle) {}
        Steps(Steps&& other) noexcept : mHandle(other.mHandle) { other.mHandle = {}; }
        Steps& operator=(Steps&& other) noexcept;
        ~Steps();
        // Runs on to the next frame wanted: false once it has ended.
        bool Resume();
        bool Ok() const { return mHandle.promise().ok; }

    private:
        Handle mHandle;
    };
    static std::suspend_always NextFrame() { return {}; }

    Steps Play();
    // `c` is one of mScript's commands, which outlive the run.
    Steps Execute(const ScriptCommand& c);
    void Step();
    void Finish();
    bool Fail(const ScriptCommand& c, const std::string& what);
    bool PointOf(const std::string& name, float& x, float& y, std::string& error);
    // Traces the hot spots a tap could reach now; the centre of receiver `number`, if any.
    bool HotspotPoint(uint32_t number, float& x, float& y);
    void QueuePointer(int kind, float x, float y);

    GameHost& mHost;
    TraceWriter& mTrace;
    Script mScript;
    Steps mPlay;
    bool mRunning = false;
    int mLogSink = 0;
    int mStatus = 0;
    std::string mError;
    uint64_t mFrames = 0;
    bool mPaused = false;
    bool mQuit = false;
    std::vector<std::string> mLogSinceMatch;
};

} // namespace eng::script
