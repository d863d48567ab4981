// The headless game end to end: the real binary played by a script on the
// engine's fixture scene, its trace and its failures; and the whole run
// in-process with a fixture behaviour whose routine waits, tweens and logs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "EngineTestWorld.h"
#include "app/App.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/script/Script.h"

namespace {

using namespace enginetest;

// The trace file a run leaves behind, one JSON object per line, kept in file order. The queries
// read "type" from each record, so no record may lack it.
struct Trace {
    std::vector<json> records;

    static Trace Read(const fs::path& file) {
        Trace trace;
        std::istringstream lines(ReadText(file));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) trace.records.push_back(json::parse(line));
        return trace;
    }
    // Returns copies in file order. An empty match lets through every record of the type; a given
    // one is called only after the type has matched, so it may read fields that other types of
    // record lack.
    std::vector<json> All(const std::string& type, const std::function<bool(const json&)>& match = {}) const {
        std::vector<json> out;
        for (auto& r : records)
            if (r["type"] == type && (!match || match(r))) out.push_back(r);
        return out;
    }
    // The first log record whose text starts with `text`, or null.
    json Log(const std::string& text) const {
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // null return becomes a JSON null, so callers ask is_null() or compare with nullptr.
        for (auto& r : records)
            if (r["type"] == "log" && r["text"].get<std::string>().rfind(text, 0) == 0) return r;
        return nullptr;
    }
};

struct Played {
    int status = -1;
    std::string errors;
    Trace trace;
    fs::path work;
};

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs the real binary on the fixture folder with `script` and the given extra options.
Played RunBinary(const std::string& script, const std::string& options = "--scene EngineScene") {
    Played run;
    run.work = TempFolder("headless");
    WriteText(run.work / "play.txt", script);
    // The paths are quoted but options goes in as it is, so the shell splits it into words:
    // "--scene EngineScene --sceen Other" reaches the binary as four arguments.
    std::string command = std::string(ADRIAN_BINARY) + " --headless --script " + Quote(run.work / "play.txt") +
                          " --trace " + Quote(run.work / "trace.jsonl") + " --assets " + Quote(FixtureAssets()) +
                          " --data-dir " + Quote(run.work / "data") + " " + options + " 2> " +
                          Quote(run.work / "errors.txt");
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux exit code 2 comes back as
    // 512. WEXITSTATUS has a meaning only once WIFEXITED has said yes.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = ReadText(run.work / "errors.txt");
    run.trace = Trace::Read(run.work / "trace.jsonl");
    return run;
}

TEST(EngineHeadlessBinary, TraceShowsTapsWhatTheyHitAndClipEventsAtTheirTimes) {
    Played run = RunBinary("wait 0.5\n"
                        "tap UIButton\n"
                        "tap Blinker   # a world object: the tap lands on whatever is drawn over it\n"
                        "tap-at 1800 100\n"
                        "wait 0.5\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.trace.Log("localisation table"), nullptr);

    auto loads = run.trace.All("scene_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["scene"], "EngineScene");
    EXPECT_EQ(loads[0]["event"], "done");
    EXPECT_EQ(loads[0]["t"], 0.0);

    auto taps = run.trace.All("tap");
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0]["hit"], "UIButton");
    EXPECT_EQ(taps[0]["receiver"], "UIButton");
    EXPECT_EQ(taps[0]["x"], 1260.0);
    EXPECT_EQ(taps[0]["y"], 540.0);
    // Waiting 0.5 s takes 30 frames at 60 a second, so the first tap falls on frame 31. The third
    // is due on frame 33, as each tap moves the script on by one frame.
    EXPECT_NEAR(taps[0]["t"].get<double>(), 31.0 / 60, 1e-3);
    EXPECT_EQ(taps[1]["hit"], "BackgroundImage");
    EXPECT_EQ(taps[1]["x"], 1160.0);
    EXPECT_EQ(taps[1]["y"], 640.0);
    EXPECT_EQ(taps[2]["hit"], "BackgroundImage");
    EXPECT_EQ(taps[2]["x"], 1800.0);
    EXPECT_NEAR(taps[2]["t"].get<double>(), 33.0 / 60, 1e-3);

    // Blinker loops "Idle" (five frames at 10 fps): a cycle ends every 0.5 s.
    std::vector<std::string> clip;
    auto playing = [](const json& r) {
        return r["object"] == "Blinker" && (r["event"] == "play" || r["event"] == "started" || r["event"] == "stopped");
    };
    // Times become whole frame numbers so that the list can be compared as text: 0.5 s gives 30,
    // and lround absorbs a small error in the stored time.
    for (auto& r : run.trace.All("clip", playing))
        clip.push_back(r["event"].get<std::string>() + " " + r["sequence"].get<std::string>() + " @" +
                       std::to_string(int(std::lround(r["t"].get<double>() * 60))));
    // The stop of a cycle comes before the start of the next within the same frame. The run covers
    // 30 frames of waiting, 3 taps and 30 more frames, about 63, so the cycle ends at 30 and 60
    // fall within it and the one at 90 does not.
    EXPECT_EQ(clip, (std::vector<std::string>{"play Idle @0", "started Idle @0", "stopped Idle @30",
                                              "started Idle @30", "stopped Idle @60", "started Idle @60"}));
}

TEST(EngineHeadlessBinary, WaitLogThatNeverMatchesFailsAtItsLimit) {
    Played run = RunBinary("wait 0.2\nwait-log no\\sscene\\s\\w+ 1\n", "--scene EngineScene");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("play.txt line 2: no log line matched"), std::string::npos) << run.errors;
    auto failures = run.trace.All("script_error");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]["line"], 2);
    // 0.2 s of waiting plus the limit of 1 s. The failure is expected in the error output and in
    // the trace, with the same line number.
    EXPECT_NEAR(failures[0]["t"].get<double>(), 1.2, 1e-3);
}

// One failing run. The pieces in named must each occur somewhere in the error output, in no set
// order, so a case does not pin the full wording.
struct FailureCase {
    const char* name;
    const char* script;
    const char* options;
    std::vector<std::string> named;  // in the error output
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class EngineHeadlessFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EngineHeadlessFailure, ExitsWithStatusTwoAndSaysWhereAndWhy) {
    const FailureCase& c = GetParam();
    Played run = RunBinary(c.script, c.options);
    EXPECT_EQ(run.status, 2);
    for (auto& part : c.named) EXPECT_NE(run.errors.find(part), std::string::npos) << part << " not in: " << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineHeadlessFailure,
    ::testing::Values(
        FailureCase{"UnknownCommand", "wait 0.1\n\n# taps next\njump UIButton\n", "--scene EngineScene",
                    {"play.txt line 4", "unknown command 'jump'"}},
        FailureCase{"BadArgument", "wait soon\n", "--scene EngineScene", {"play.txt line 1", "bad seconds 'soon'"}},
        FailureCase{"MissingArgument", "wait 0.1\ntap\n", "--scene EngineScene", {"play.txt line 2", "'tap'"}},
        FailureCase{"UnmatchedTapName", "wait 0.1\ntap UIButon\n", "--scene EngineScene",
                    {"play.txt line 2", "no object named 'UIButon'"}},
        FailureCase{"UnmatchedDragName", "drag Nobody 10 0 0.2\n", "--scene EngineScene",
                    {"play.txt line 1", "'Nobody'"}},
        FailureCase{"MissingScene", "wait 0.1\n", "--scene NoSuchScene", {"scenes", "NoSuchScene.json", "missing"}},
        FailureCase{"BadSceneName", "wait 0.1\n", "--scene ../scenes/EngineScene", {"bad scene name"}},
        FailureCase{"UnknownOption", "wait 0.1\n", "--scene EngineScene --sceen Other", {"--sceen"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(EngineHeadlessBinary, MissingScriptFileIsNamed) {
    fs::path work = TempFolder("no-script");
    // Builds its own command, since RunBinary writes a play.txt before it runs and this case needs
    // a script that does not exist.
    std::string command = std::string(ADRIAN_BINARY) + " --headless --script " + Quote(work / "none.txt") +
                          " --assets " + Quote(FixtureAssets()) + " --scene EngineScene 2> " + Quote(work / "err.txt");
    int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_NE(ReadText(work / "err.txt").find((work / "none.txt").string()), std::string::npos);
}

TEST(EngineHeadlessScript, ParsesEveryCommandAndRefusesBadLines) {
    eng::script::Script script;
    std::string error;
    ASSERT_TRUE(eng::script::ParseScript("wait 1.5\ntap UICatA # the cat\ntap-at 10 20\ndrag Ball 0 -300 0.4\n"
                                           "shake 4\nback\npause\nresume\nwait-log to: ShowIdle 12\nrestart\nquit\n"
                                           "drag-at 100 200 -1500 -800 0.6\n",
                                           "s.txt", script, error))
        << error;
    ASSERT_EQ(script.commands.size(), 12u);
    const eng::script::ScriptCommand& swipe = script.commands[11];
    EXPECT_EQ(swipe.kind, eng::script::ScriptCommand::DragAt);
    // The arguments of drag-at land in the fields in the order written: 100 and 200 in fromX and
    // fromY, -1500 and -800 in x and y, 0.6 in seconds.
    EXPECT_EQ(std::vector<float>({swipe.fromX, swipe.fromY, swipe.x, swipe.y, swipe.seconds}),
              std::vector<float>({100, 200, -1500, -800, 0.6f}));
    EXPECT_EQ(script.commands[1].name, "UICatA");
    EXPECT_EQ(script.commands[1].line, 2);
    EXPECT_EQ(script.commands[3].y, -300);
    // A pattern may hold spaces: the last word, 12, is the limit in seconds and what stands before
    // it is the pattern.
    EXPECT_EQ(script.commands[8].name, "to: ShowIdle");
    EXPECT_EQ(script.commands[8].seconds, 12);
    for (auto [text, message] :
         {std::pair{"wait -1", "s.txt line 1: bad seconds"}, std::pair{"tap-at 1", "s.txt line 1: 'tap-at' takes 2"},
          std::pair{"\n\nshake", "s.txt line 3"}, std::pair{"wait-log ( 3", "bad pattern"},
          std::pair{"back now", "takes 0 arguments"}, std::pair{"Wait 1", "unknown command 'Wait'"},
          std::pair{"drag-at 1 2 3 4", "'drag-at' takes 5 arguments"}, std::pair{"drag-at 1 2 3 4 -1", "bad drag"}}) {
        EXPECT_FALSE(eng::script::ParseScript(text, "s.txt", script, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// ---- In-process: the app's own run with a fixture behaviour ----

std::string Two(float x) {
    // Three decimals whatever the value, so 4 gives "4.000", the text the tween test looks for.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", x);
    return buffer;
}

// Waits, moves the mover with a tween, reads its position as it goes, then
// waits half a second at half speed; makes a marker from a template.
class EngineProbeScript : public eng::Behaviour {
    ENG_COMPONENT(EngineProbeScript)
public:
    eng::SceneObject* mMover = nullptr;
    eng::SceneObject* mCanvas = nullptr;
    eng::TextLabel* mTitle = nullptr;
    eng::RoutineHandle mProbeCO;

    // Ties field names to the pointers. OnCreate and the routine follow them without a null check,
    // so a scene with this behaviour must fill in mMover and mTitle.
    void Bind(eng::Fields& f) override {
        f.Object("mMover", mMover);
        f.Object("mCanvas", mCanvas);
        f.Component("mTitle", mTitle);
    }
    void OnCreate() override {
        eng::Log::Message("probe title " + mTitle->Text());
        eng::World::Current().Instantiate("EngineMarker", mCanvas);
        // The routine runs up to its first wait inside this call, which is why "probe started" is
        // logged at time 0.
        mProbeCO = StartRoutine(ProbeCO());
    }

private:
    eng::Routine ProbeCO() {
        eng::Log::Message("probe started");
        co_await eng::Wait(0.5f);
        eng::Log::Message("probe waited");
        // With linear easing a mover that starts at x 0 gains 4 units per second, so its x is 4
        // times the time the tween has run. The test computes the expected readings that way.
        eng::Tween move = eng::Tween::MoveLocalX(*mMover, 4, 1.0f).SetEase(eng::Ease::Linear);
        for (int i = 0; i < 4; ++i) {
            co_await eng::Wait(0.25f);
            eng::Log::Message("probe x " + Two(mMover->LocalPosition().x));
        }
        // The last reading in the loop, at 1.5 s, comes before the tween's final step, so the
        // routine waits for the end itself before it logs the final position.
        co_await eng::TweenEnd(move.Id());
        eng::Log::Message("probe moved to " + Two(mMover->LocalPosition().x));
        eng::World::Current().SetTimeScale(0.5f);
        co_await eng::Wait(0.5f);
        eng::World::Current().SetTimeScale(1);
        eng::Log::Message("probe slow wait done");
        mProbeCO = {};
    }
};

int RunInProcess(const fs::path& work, const std::string& script) {
    WriteText(work / "play.txt", script);
    std::vector<std::string> args = {"adrian", "--headless", "--script", (work / "play.txt").string(),
                                     "--trace", (work / "trace.jsonl").string(), "--assets",
                                     FixtureAssets().string(), "--scene", "EngineProbeScene",
                                     "--data-dir", (work / "data").string()};
    // RunApp takes a main-style argv. These pointers lead into the strings of args, which must
    // stay alive and unchanged until RunApp returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return RunApp(int(argv.size()), argv.data(),
                  [](eng::ComponentRegistry& registry) { registry.Register<EngineProbeScript>(); });
}

TEST(EngineHeadlessInProcess, TraceShowsRoutineWaitsAndTweenDrivenMovesAtTheirGameTimes) {
    fs::path work = TempFolder("in-process");
    // The script waits for the log line, for up to 5 s, instead of a fixed time. The closing 1.5 s
    // leave room for the slow wait, which ends 1 s after that line.
    ASSERT_EQ(RunInProcess(work, "wait-log probe\\smoved 5\ntap EngineMarker\nwait 1.5\n"), 0)
        << ReadText(work / "trace.jsonl");
    Trace trace = Trace::Read(work / "trace.jsonl");
    // A missing line is a failure and gives -1.0, as get<double>() on the null record would throw
    // and skip the checks that follow.
    auto t = [&](const std::string& text) {
        json r = trace.Log(text);
        EXPECT_FALSE(r.is_null()) << "no log line " << text;
        return r.is_null() ? -1.0 : r["t"].get<double>();
    };
    EXPECT_FALSE(trace.Log("probe title Engine probe").is_null());
    EXPECT_EQ(t("probe started"), 0.0);
    EXPECT_NEAR(t("probe waited"), 0.5, 1e-3);
    // The routine reads the position before the frame's tween step: the
    // tween, made at 0.5 s, has moved on every frame from the next one on.
    auto xs = trace.All("log", [](const json& r) { return r["text"].get<std::string>().rfind("probe x ", 0) == 0; });
    ASSERT_EQ(xs.size(), 4u);
    for (size_t i = 0; i < xs.size(); ++i) {
        double at = xs[i]["t"].get<double>();
        EXPECT_NEAR(at, 0.5 + 0.25 * double(i + 1), 1e-3);
        float x = std::stof(xs[i]["text"].get<std::string>().substr(8));
        // For the first reading, at 0.75 s, this expects 4 * (0.25 - 1/60) = 0.933. The tolerance
        // covers the rounding to three decimals.
        EXPECT_NEAR(x, 4.0 * (at - 0.5 - 1.0 / 60), 2e-3) << xs[i].dump();
    }
    double moved = t("probe moved to 4.000");
    // Made on frame 30, the tween takes 60 steps, on frames 31 to 90. The routine runs before the
    // step within a frame, so it sees the end on frame 91.
    EXPECT_NEAR(moved, 91.0 / 60, 1e-3);
    // Half a second of game time at half speed is a second of the run.
    auto scales = trace.All("time_scale");
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0]["value"], 0.5);
    EXPECT_NEAR(scales[0]["t"].get<double>(), moved, 1e-9);
    EXPECT_NEAR(t("probe slow wait done"), moved + 1.0, 1e-3);

    auto taps = trace.All("tap");
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0]["hit"], "EngineMarker");
    EXPECT_EQ(taps[0]["receiver"], "EngineMarker");
    EXPECT_EQ(taps[0]["x"], 200.0);
}

TEST(EngineHeadlessInProcess, RestartRunsTheSceneAgainOnTheSameDataFolder) {
    fs::path work = TempFolder("restart");
    // 0.6 s is enough for the probe's first wait of 0.5 s but not for its tween, so each of the
    // two runs logs "probe waited" once.
    ASSERT_EQ(RunInProcess(work, "wait 0.6\nrestart\nwait 0.6\n"), 0);
    Trace trace = Trace::Read(work / "trace.jsonl");
    auto waited = trace.All("log", [](const json& r) { return r["text"] == "probe waited"; });
    ASSERT_EQ(waited.size(), 2u);
    EXPECT_NEAR(waited[0]["t"].get<double>(), 0.5, 1e-3);
    // The second run starts at 0.6 s of the run's time.
    EXPECT_NEAR(waited[1]["t"].get<double>(), 1.1, 1e-3);
    // The script goes on after restart from where it was; had it begun again from the top, there
    // would be more than one such record.
    EXPECT_EQ(trace.All("restart").size(), 1u);
}

} // namespace
