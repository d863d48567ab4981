// The whole story through the real screen flow, from a fresh install: the
// logos, the title, play, the introduction, pages 1 to 4 and back to the
// title, which then offers to continue; a new run continues at page 4. The
// scripts are the walkthroughs under tests/walkthrough, one a screen; only
// the ticket machine's five signals are read from the page, since they are
// drawn at random (the same ones for the same seed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "MachineAnswers.h"

namespace {

using namespace livegame;

std::vector<int> ScreensStarted(const Trace& trace) {
    std::vector<int> screens;
    for (auto& r : trace.All("screen")) screens.push_back(r["index"].get<int>());
    return screens;
}

std::vector<int> SavedPointsInTurn(const Trace& trace) {
    std::vector<int> points;
    for (auto& r : trace.All("save")) {
        int point = r["lastSavingPoint"].get<int>();
        if (points.empty() || points.back() != point) points.push_back(point);
    }
    return points;
}

TEST(Story, AFreshInstallPlaysEveryScreenInTurnAndComesBackToContinue) {
    fs::path data = TempFolder("story");
    LiveGame game(data);
    for (const char* screen : {"MainScreen.txt", "Page1.txt", "Page2.txt", "Page3ToTheMachine.txt"})
        game.Play(ReadWalkthrough(screen));
    std::vector<int> signals;
    ASSERT_NO_FATAL_FAILURE(ReadMachineSignals(game, signals));
    game.Play(RightAnswerTaps(signals));
    game.Play(ReadWalkthrough("Page3Tram.txt"));
    game.Play(ReadWalkthrough("Page4.txt"));

    Trace trace = game.ReadTrace();
    EXPECT_EQ(ScreensStarted(trace), (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // Each page's checkpoint and each next page, in the story's order; the
    // title and page 4 leave the saved point as it stands.
    EXPECT_EQ(SavedPointsInTurn(trace), (std::vector<int>{0, 11, 20, 21, 30, 31, 40}));
    EXPECT_EQ(SavedPoint(data), 40);
    EXPECT_EQ(trace.LogCount("to: ShowLogos"), 1) << "the logos show once a run";
    EXPECT_EQ(trace.LogCount("to: ShowIntro"), 1);
    EXPECT_GE(trace.LogTime("to: FadeIn", trace.LogTime("Page changed from: 4 to: 0")), 0);
    EXPECT_EQ(trace.LogCount("There is a saves page"), 1) << "back at the title, it offers to continue";
    EXPECT_EQ(trace.All("log", [](const json& r) { return r["level"] == "error"; }).size(), 0u);

    // A new run of the game continues the story at page 4.
    game.Play("restart\n" + WaitState("ShowIdle") + "tap GoGameButton\n" +
              WaitState("ShowPanelsEnterEffectPart1", 20));
    trace = game.ReadTrace();
    double restarted = trace.All("restart").at(0)["t"].get<double>();
    EXPECT_GE(trace.LogTime("Loading new scene: Page4Scene", restarted), restarted);
    EXPECT_EQ(trace.LogCount("to: ShowIntro"), 1) << "no introduction on the way back in";
}

} // namespace
