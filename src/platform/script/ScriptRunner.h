#pragma once
// Plays an input script against the game, frame by frame at 1/60 s.
#include <string>
#include <vector>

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

class ScriptRunner {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

    ScriptRunner(GameHost& host, TraceWriter& trace) : mHost(host), mTrace(trace) {}
    // 0 when the script ran to its end; 2 with `Error()` otherwise.
    int Run(const Script& script);
    const std::string& Error() const { return mError; }
    uint64_t Frames() const { return mFrames; }

private:
    void Step();
    bool Fail(const Script& script, const ScriptCommand& c, const std::string& what);
    bool Execute(const Script& script, const ScriptCommand& c);
    bool PointOf(const std::string& name, float& x, float& y, std::string& error);
    bool PointOf(SceneObject& object, float& x, float& y, std::string& error);
    // Traces the hot spots a tap could reach now; the centre of receiver `number`, if any.
    bool HotspotPoint(uint32_t number, float& x, float& y);
    void QueuePointer(int kind, float x, float y);

    GameHost& mHost;
    TraceWriter& mTrace;
    std::string mError;
    uint64_t mFrames = 0;
    bool mPaused = false;
    bool mQuit = false;
    std::vector<std::string> mLogSinceMatch;
};

} // namespace eng::script
