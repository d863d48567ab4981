/*
 * Plays a parsed script against a GameHost with two nested coroutines: Play walks the commands and
 * Execute carries out one, and both suspend whenever a frame has to pass. Advance resumes Play and
 * then has Step run that frame, so input queued by a command is in place before the frame that
 * follows. A failed command goes through Fail, which stores and traces the error; the false result
 * travels up through Play, and Finish turns it into status 2. Between Begin and Finish a log sink
 * gathers the lines that wait-log searches. Begin has to come before Advance, and Run does both.
 */
#include "platform/script/ScriptRunner.h"

#include <cmath>
#include <regex>

#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/PointerRouter.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace eng::script {

// A host that doesn't override this makes the command fail, which ends the whole script with
// status 2.
bool GameHost::Screenshot(const std::string&, std::string& error) {
    error = "screenshot needs the window (run without --headless)";
    return false;
}

bool GameHost::ToggleDebugOverlay(std::string& error) {
    error = "debug-overlay needs the window (run without --headless)";
    return false;
}

ScriptRunner::Steps& ScriptRunner::Steps::operator=(Steps&& other) noexcept {
    if (this != &other) {
        // The coroutine held so far is destroyed before the new one is taken over; without the
        // self check above, a self-assignment would destroy the very frame it keeps.
        if (mHandle) mHandle.destroy();
        mHandle = other.mHandle;
        other.mHandle = {};
    }
    return *this;
}

ScriptRunner::Steps::~Steps() {
    if (mHandle) mHandle.destroy();
}

bool ScriptRunner::Steps::Resume() {
    // Resuming a finished coroutine is undefined, so a caller has to stop at the first false. Play
    // leaves its loop then, and Advance clears mRunning through Finish.
    mHandle.resume();
    return !mHandle.done();
}

bool TapPoint(World& world, const std::string& name, Vec2& at, std::string& error) {
    SceneObject* object = world.Find(name);
    if (!object) object = world.FindAny(name);
    if (!object) {
        error = "no object named '" + name + "'";
        return false;
    }
    return TapPoint(world, *object, at, error);
}

bool TapPoint(World& world, SceneObject& object, Vec2& at, std::string& error) {
    CanvasPlacement placement;
    Canvas* canvas = nullptr;
    if (PlaceOnCanvas(object, placement, &canvas)) {
        Vec2 a = placement.Min(), b = placement.Max();
        // The centre is taken in canvas units and only then converted: corners (10, 20) and (30,
        // 60) give (20, 40).
        at = canvas->CanvasToScreen({(a.x + b.x) / 2, (a.y + b.y) / 2});
        return true;
    }
    if (Camera* camera = world.MainCamera()) {
        at = camera->WorldToScreen(object.Position());
        return true;
    }
    error = "object '" + object.Name() + "' is neither on a canvas nor seen by a camera";
    return false;
}

namespace {
// Script positions are units of the world's reference canvas stretched over
// the screen.
Vec2 ReferenceToScreen(World& world, Vec2 reference) {
    // An 800x600 canvas on a 1600x900 screen turns (400, 300) into (800, 450). There is no offset
    // in the formula, so it serves for drag distances as well as for positions.
    Vec2 screen = world.ScreenSize(), canvas = world.ReferenceCanvas();
    return {reference.x * screen.x / canvas.x, reference.y * screen.y / canvas.y};
}
} // namespace

void ScriptRunner::Step() {
    // Counted before the frame runs, so what is traced during the first frame carries 1/60 s,
    // written as 0.017. Paused frames count too, which lets wait and wait-log run out during a
    // pause.
    ++mFrames;
    mTrace.SetTime(double(mFrames) / 60.0);
    mHost.Frame(FRAME, mPaused);
    if (mHost.QuitRequested()) mQuit = true;
}

// Always returns false, so that "co_return Fail(...)" both records the error and ends the command
// as failed.
bool ScriptRunner::Fail(const ScriptCommand& c, const std::string& what) {
    mError = mScript.file + " line " + std::to_string(c.line) + ": " + what;
    mTrace.Write("script_error", {{"line", c.line}, {"error", mError}});
    return false;
}

bool ScriptRunner::PointOf(const std::string& name, float& x, float& y, std::string& error) {
    Vec2 at;
    if (!TapPoint(*mHost.GetWorld(), name, at, error)) return false;
    x = at.x;
    y = at.y;
    return true;
}

// Returns false both when there is no receiver and when the target has no point on screen. The
// error text is dropped here, so neither case fails the script.
bool ScriptRunner::HotspotPoint(uint32_t number, float& x, float& y) {
    World& world = *mHost.GetWorld();
    // The trace tells which hot spots a tap could reach, so a checker sees a page that takes none;
    // "kept" names those of them on objects kept across loads (the game menu overlay), which every
    // page shows and so say nothing of whether the page itself takes taps.
    std::vector<UiImage*> receivers = TapReceivers(world);
    nlohmann::json open = nlohmann::json::array(), kept = nlohmann::json::array();
    for (UiImage* image : OpenHotSpots(world)) {
        SceneObject* root = image->Owner();
        while (root->Parent()) root = root->Parent();
        open.push_back(image->Owner()->Name());
        if (root->IsKeptAcrossLoads()) kept.push_back(image->Owner()->Name());
    }
    // The modulo makes any number valid while there are receivers: number 7 with 3 of them picks
    // index 1. The empty check also keeps the modulo from dividing by zero.
    SceneObject* target = receivers.empty() ? nullptr : receivers[number % receivers.size()]->Owner();
    mTrace.Write("hotspots", {{"count", receivers.size()},
                              {"open", open},
                              {"kept", kept},
                              {"target", target ? nlohmann::json(target->Name()) : nlohmann::json()}});
    std::string error;
    Vec2 at;
    if (!target || !TapPoint(world, *target, at, error)) return false;
    x = at.x;
    y = at.y;
    return true;
}

// `kind` carries a PointerAction::Kind as an int and is cast back here; x and y are screen
// positions, already converted by the caller.
void ScriptRunner::QueuePointer(int kind, float x, float y) {
    mHost.GetWorld()->GetInput().QueuePointer({PointerAction::Kind(kind), {x, y}});
}

ScriptRunner::Steps ScriptRunner::Execute(const ScriptCommand& c) {
    // Fetched anew for each command, since a restart ends the world that an earlier command worked
    // on.
    World* world = mHost.GetWorld();
    switch (c.kind) {
    case ScriptCommand::Wait: {
        // Rounded to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s is 0, which
        // ends the command without a frame.
        uint64_t frames = uint64_t(std::llround(double(c.seconds) * 60.0));
        for (uint64_t i = 0; i < frames && !mQuit; ++i) co_await NextFrame();
        co_return true;
    }
    case ScriptCommand::Tap:
    case ScriptCommand::TapAt: {
        float x = 0, y = 0;
        std::string error;
        if (c.kind == ScriptCommand::Tap) {
            if (!PointOf(c.name, x, y, error)) co_return Fail(c, error);
        } else {
            Vec2 p = ReferenceToScreen(*world, {c.x, c.y});
            x = p.x;
            y = p.y;
        }
        // Down and Up are both queued before the single frame that follows, so a tap costs one
        // frame.
        QueuePointer(PointerAction::Down, x, y);
        QueuePointer(PointerAction::Up, x, y);
        co_await NextFrame();
        co_return true;
    }
    case ScriptCommand::TapHotspot: {
        float x = 0, y = 0;
        // With nothing to tap, the command still lets one frame pass and succeeds.
        if (HotspotPoint(uint32_t(c.value), x, y)) {
            QueuePointer(PointerAction::Down, x, y);
            QueuePointer(PointerAction::Up, x, y);
        }
        co_await NextFrame();
        co_return true;
    }
    case ScriptCommand::Drag:
    case ScriptCommand::DragHotspot:
    case ScriptCommand::DragAt: {
        float x = 0, y = 0;
        std::string error;
        if (c.kind == ScriptCommand::DragAt) {
            Vec2 from = ReferenceToScreen(*world, {c.fromX, c.fromY});
            x = from.x;
            y = from.y;
        } else if (c.kind == ScriptCommand::DragHotspot) {
            if (!HotspotPoint(uint32_t(c.value), x, y)) {
                co_await NextFrame();
                co_return true;
            }
        } else if (!PointOf(c.name, x, y, error)) {
            co_return Fail(c, error);
        }
        Vec2 delta = ReferenceToScreen(*world, {c.x, c.y});
        // A drag of 0.5 s makes 30 moves and takes 32 frames, as Down and Up get one each. The
        // minimum of 1 keeps the division below valid and gives a drag of 0 s one move over the
        // full distance.
        int frames = std::max(1, int(std::lround(c.seconds * 60.0f)));
        QueuePointer(PointerAction::Down, x, y);
        co_await NextFrame();
        for (int i = 1; i <= frames && !mQuit; ++i) {
            // k reaches exactly 1 on the last move, so the pointer is already at the end point
            // when Up is queued there.
            float k = float(i) / float(frames);
            QueuePointer(PointerAction::Move, x + delta.x * k, y + delta.y * k);
            co_await NextFrame();
        }
        QueuePointer(PointerAction::Up, x + delta.x, y + delta.y);
        co_await NextFrame();
        co_return true;
    }
    case ScriptCommand::Shake: {
        // One frame of a jolt along x over the resting reading.
        Vec3 rest = world->GetInput().Acceleration();
        // The script gives the squared strength, so a value of 4 adds 2 to x. The resting reading
        // is put back after one frame and gets a frame of its own.
        world->GetInput().SetAcceleration({rest.x + std::sqrt(c.value), rest.y, rest.z});
        co_await NextFrame();
        world->GetInput().SetAcceleration(rest);
        co_await NextFrame();
        co_return true;
    }
    case ScriptCommand::Back:
        world->GetInput().QueueBackKey();
        co_await NextFrame();
        co_return true;
    case ScriptCommand::Pause:
        // The world is told only of a real change, so a second pause does nothing. No frame passes
        // here; later ones reach the host as suspended.
        if (!mPaused) {
            mPaused = true;
            world->SetAppPaused(true);
        }
        co_return true;
    case ScriptCommand::Resume:
        if (mPaused) {
            mPaused = false;
            world->SetAppPaused(false);
        }
        co_return true;
    case ScriptCommand::WaitLog: {
        std::regex pattern(c.name);
        // The deadline is a frame number: at frame 100, a wait of 2 s ends at frame 220.
        uint64_t limit = mFrames + uint64_t(std::llround(double(c.seconds) * 60.0));
        // Remembers how far the search has come, so each line is tested once while the log sink
        // keeps adding new ones between frames.
        size_t checked = 0;
        for (;;) {
            for (; checked < mLogSinceMatch.size(); ++checked)
                if (std::regex_search(mLogSinceMatch[checked], pattern)) {
                    // Drops the match and everything before it: if the second of three lines
                    // matches, only the third is left for the next wait-log. Lines logged before
                    // this command started can match as well, as long as no earlier match has used
                    // them up.
                    mLogSinceMatch.erase(mLogSinceMatch.begin(), mLogSinceMatch.begin() + long(checked) + 1);
                    co_return true;
                }
            // Tested after the search, so even a wait of 0 s looks through the lines already
            // there. A quit during the wait counts as a failure too.
            if (mFrames >= limit || mQuit)
                co_return Fail(c, "no log line matched '" + c.name + "' within " + std::to_string(c.seconds) + " s");
            co_await NextFrame();
        }
    }
    case ScriptCommand::Restart: {
        mTrace.Write("restart", {});
        // `world` must not be used after this call. The frame count and the gathered log lines
        // carry on into the new run; only the pause is cleared.
        mHost.Stop();
        mPaused = false;
        std::string error;
        if (!mHost.Start(error)) co_return Fail(c, error);
        co_return true;
    }
    // Play looks at mQuit before its next command, so the rest of the script is skipped and the
    // run still ends with status 0.
    case ScriptCommand::Quit: mQuit = true; co_return true;
    case ScriptCommand::Screenshot: {
        std::string error;
        if (!mHost.Screenshot(c.name, error)) co_return Fail(c, error);
        co_return true;
    }
    case ScriptCommand::DebugOverlay: {
        std::string error;
        if (!mHost.ToggleDebugOverlay(error)) co_return Fail(c, error);
        co_return true;
    }
    }
    co_return true;
}

ScriptRunner::Steps ScriptRunner::Play() {
    for (auto& c : mScript.commands) {
        if (mQuit) break;
        mTrace.Write("script", {{"line", c.line}});
        // Each suspension of the command is passed on as one of Play's own, which gives one frame
        // per Advance. Commands that need no frame, such as pause, run straight on into the next
        // one within the same Resume.
        Steps command = Execute(c);
        while (command.Resume()) co_await NextFrame();
        if (!command.Ok()) co_return false;
    }
    co_return true;
}

ScriptRunner::~ScriptRunner() {
    // The sink captures `this`, so a runner destroyed in the middle of a run has to take it out of
    // the log.
    if (mRunning) Log::RemoveSink(mLogSink);
}

int ScriptRunner::Run(const Script& script) {
    Begin(script);
    while (Advance()) {
    }
    return mStatus;
}

void ScriptRunner::Begin(Script script) {
    // The script must be in its final place before Play starts, as the coroutines hold references
    // to its commands.
    mScript = std::move(script);
    mLogSink = Log::AddSink([this](LogLevel, const std::string& text) { mLogSinceMatch.push_back(text); });
    mRunning = true;
    // This only creates the coroutine; its first command runs in the first Advance.
    mPlay = Play();
}

bool ScriptRunner::Advance() {
    if (!mRunning) return false;
    // True means that the script waits for a frame, so the frame is run after the resume, not
    // before it.
    if (mPlay.Resume()) {
        Step();
        return true;
    }
    Finish();
    return false;
}

void ScriptRunner::Finish() {
    // The result can still be read because final_suspend keeps the finished coroutine's frame
    // alive until mPlay is destroyed or replaced.
    mStatus = mPlay.Ok() ? 0 : 2;
    Log::RemoveSink(mLogSink);
    mRunning = false;
}

} // namespace eng::script
