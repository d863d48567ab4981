// The pause panel holds the sounds that were playing; whatever the sound
// button does while it is open, Continue resumes exactly those, and nothing
// while the sound is off. Played on page 2, where Adrian's steps loop on
// their channel while he walks to the neighbour's door.
#include <gtest/gtest.h>

#include <string>

#include "LiveGameTestSupport.h"

namespace {

using namespace livegame;

struct PanelCase {
    std::string name;
    std::string taps;        // in the open panel
    bool stepsResumed;       // on Continue
    std::string afterwards;  // a later visit to the panel
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

// Every operation on the steps' channel from `from` on.
std::vector<json> StepOps(const Trace& trace, double from) {
    return trace.All("sound", [&](const json& r) {
        return r["channel"] == "soundsChannel3" && r["t"].get<double>() >= from - 1e-9;
    });
}

class PausePanelSound : public testing::TestWithParam<PanelCase> {};

TEST_P(PausePanelSound, ContinueResumesWhatThePauseHeldOnlyWhileTheSoundIsOn) {
    const PanelCase& c = GetParam();
    LiveGame game(TempFolder("pause-sound-" + c.name), "Page2Scene");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle", 20) + "tap UIAndrianB\nwait 0.4\n"));
    double paused = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play("tap PauseButton\nwait 0.2\n" + c.taps + "tap ContinueButton\nwait 3\n" +
                                      c.afterwards));
    Trace trace = game.ReadTrace();
    std::vector<json> continues = trace.All("tap", [](const json& r) { return r["hit"] == "ContinueButton"; });
    ASSERT_FALSE(continues.empty());
    double continued = continues.front()["t"].get<double>();

    std::vector<json> ops = StepOps(trace, paused);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front()["op"], "pause") << ops.front().dump();
    EXPECT_EQ(ops.front()["clip"], "AdrianWalkCycleFast");
    int resumes = 0, stopsInPanel = 0;
    for (auto& r : ops) {
        resumes += r["op"] == "resume";
        stopsInPanel += r["op"] == "stop" && r["t"].get<double>() < continued - 1e-9;
    }
    EXPECT_EQ(stopsInPanel, 0) << "the panel let go of what it held";
    if (c.stepsResumed) {
        EXPECT_EQ(resumes, 1);
        EXPECT_GE(trace.SoundTime("soundsChannel3", "resume", "AdrianWalkCycleFast", continued), continued);
        EXPECT_GT(trace.SoundTime("soundsChannel3", "stop", "AdrianWalkCycleFast", continued), continued)
            << "the steps end with the walk";
    } else {
        EXPECT_EQ(resumes, 0) << "the steps came back with the sound off";
        EXPECT_GE(trace.SoundTime("soundsChannel3", "stop", "AdrianWalkCycleFast", continued), continued);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PausePanelSound,
    testing::Values(PanelCase{"Untouched", "", true, ""},
                    PanelCase{"SoundOffAndOnAgain", "tap SoundButton\nwait 0.2\ntap SoundButton\nwait 0.2\n", true, ""},
                    PanelCase{"SoundLeftOff", "tap SoundButton\nwait 0.2\n", false,
                              "tap PauseButton\nwait 0.2\ntap SoundButton\nwait 0.2\ntap ContinueButton\nwait 1\n"}),
    NameOf<PanelCase>);

} // namespace
