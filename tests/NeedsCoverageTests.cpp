// What each screen's code asks of the asset pack is listed beside the code
// (its Needs()), and `--check-assets` checks the pack against those lists. A
// name the code uses but the list forgets would go unchecked, so every way
// through each screen that the walkthroughs know is played, and every clip
// sequence played or set, every sound played and every term looked up while
// that screen runs must be on its list (or on the overlay's, which runs over
// every screen).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LiveGameTestSupport.h"
#include "MachineAnswers.h"
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconScript.h"
#include "flow/ScreenTable.h"

namespace {

using namespace livegame;

struct Lists {
    std::set<std::pair<std::string, std::string>> sequences;  // (clip object, sequence)
    std::set<std::string> sounds;
    std::set<std::string> terms;

    void Add(const AssetNeeds& needs) {
        for (auto& s : needs.sequences) sequences.insert({s.clipObject, s.sequence});
        sounds.insert(needs.sounds.begin(), needs.sounds.end());
        terms.insert(needs.terms.begin(), needs.terms.end());
    }
};

Lists ListsOf(int screen) {
    Lists lists;
    if (const ScreenRow* row = ScreenAt(screen)) lists.Add(NeedsOf(*row));
    lists.Add(GameMenuCanvasScript::Needs());
    lists.Add(LoadingIconScript::Needs());
    // Every screen's own music is started by the screen flow.
    lists.sounds.insert("background_music");
    return lists;
}

// One step of a way through a screen: a walkthrough, or taps that can only be
// built from the running game.
struct Step {
    std::string what;
    std::function<void(LiveGame&, std::string& script)> build;
};

Step Walk(const std::string& file) {
    return {file, [file](LiveGame&, std::string& script) { script = ReadWalkthrough(file); }};
}

// Page 3's machine, its signals just shown and Adrian looking at its face.
void AnswerRight(LiveGame& game, std::string& script) {
    std::vector<int> signals;
    ASSERT_NO_FATAL_FAILURE(ReadMachineSignals(game, signals));
    script = RightAnswerTaps(signals);
}
void AnswerWrong(LiveGame& game, std::string& script) {
    std::vector<int> signals;
    ASSERT_NO_FATAL_FAILURE(ReadMachineSignals(game, signals));
    script = WrongAnswerTaps(signals);
}
const Step ANSWER_RIGHT{"the signals answered right", AnswerRight};
const Step ANSWER_WRONG{"the first signal answered wrong", AnswerWrong};

struct WayCase {
    std::string name;
    int screen;
    std::string scene;
    int savedPoint;  // 0: a fresh install
    std::vector<Step> steps;
};

// A failing case is named by its name, not by its bytes.
void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

class NeedsCoverage : public testing::TestWithParam<WayCase> {};

TEST_P(NeedsCoverage, EverythingTheWayPlaysSaysOrShowsIsOnTheScreensList) {
    const WayCase& c = GetParam();
    fs::path data = TempFolder("needs-" + c.name);
    if (c.savedPoint != 0) {
        ASSERT_NO_FATAL_FAILURE(WriteSave(data, c.savedPoint));
    }
    LiveGame game(data, c.scene);
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.what);
        std::string script;
        ASSERT_NO_FATAL_FAILURE(step.build(game, script));
        ASSERT_NO_FATAL_FAILURE(game.Play(script));
    }
    Trace trace = game.ReadTrace();

    // The screen runs from its start to the load of the next scene.
    double from = -1, to = 1e9;
    for (auto& r : trace.All("screen"))
        if (r["index"] == c.screen && from < 0) from = r["t"].get<double>();
    ASSERT_GE(from, 0) << "screen " << c.screen << " never started";
    double next = trace.LogTime("Loading new scene:", from);
    if (next >= 0) to = next;
    auto during = [&](const json& r) { return r["t"].get<double>() >= from && r["t"].get<double>() < to; };

    const Lists lists = ListsOf(c.screen);
    int checked = 0;
    for (auto& r : trace.All("clip", during)) {
        if (r["event"] != "play" && r["event"] != "set") continue;
        ++checked;
        EXPECT_TRUE(lists.sequences.contains({r["object"], r["sequence"]}))
            << "sequence \"" << r["sequence"].get<std::string>() << "\" on " << r["object"].get<std::string>()
            << " at " << r["t"];
    }
    for (auto& r : trace.All("sound", during)) {
        if ((r["op"] != "play" && r["op"] != "one_shot") || !r["clip"].is_string()) continue;
        ++checked;
        EXPECT_TRUE(lists.sounds.contains(r["clip"])) << "sound " << r["clip"] << " at " << r["t"];
    }
    for (auto& r : trace.All("term", during)) {
        ++checked;
        EXPECT_TRUE(lists.terms.contains(r["term"])) << "term " << r["term"] << " at " << r["t"];
    }
    EXPECT_GT(checked, 0);
}

// Saved points: 11 the ball on the table, 21 the screwdriver in hand, 31 at
// the ticket machine.
INSTANTIATE_TEST_SUITE_P(
    Ways, NeedsCoverage,
    testing::Values(
        WayCase{"TitleOfAFreshInstall", 0, "MainScreenScene", 0, {Walk("MainScreen.txt")}},
        WayCase{"TitleContinuesTheSavedPage", 0, "MainScreenScene", 21, {Walk("TitleContinue.txt")}},
        WayCase{"TitleResetThenTheIntroductionSkipped", 0, "MainScreenScene", 21, {Walk("TitleResetAndSkip.txt")}},
        WayCase{"Page1", 1, "Page1Scene", 0, {Walk("Page1.txt")}},
        WayCase{"Page1CatAndBallDetours", 1, "Page1Scene", 0, {Walk("Page1Detours.txt")}},
        WayCase{"Page1FromTheBallOnTheTable", 1, "Page1Scene", 11, {Walk("Page1FromTheTable.txt")}},
        WayCase{"Page2", 2, "Page2Scene", 0, {Walk("Page2.txt")}},
        WayCase{"Page2FromTheScrewdriverRoundTheWheel", 2, "Page2Scene", 21, {Walk("Page2Detours.txt")}},
        WayCase{"Page3ToTheTram", 3, "Page3Scene", 0,
                {Walk("Page3ToTheMachine.txt"), ANSWER_RIGHT, Walk("Page3Tram.txt")}},
        WayCase{"Page3AWrongAnswerFirst", 3, "Page3Scene", 0,
                {Walk("Page3ToTheMachine.txt"), ANSWER_WRONG, ANSWER_RIGHT, Walk("Page3Tram.txt")}},
        WayCase{"Page3TheTramMissed", 3, "Page3Scene", 31,
                {Walk("Page3MissedTram.txt"), ANSWER_RIGHT, Walk("Page3Tram.txt")}},
        WayCase{"Page3WalksThenThePauseMenu", 3, "Page3Scene", 0, {Walk("Page3Detours.txt"), Walk("PauseMenu.txt")}},
        WayCase{"Page4", 4, "Page4Scene", 0, {Walk("Page4.txt")}}),
    NameOf<WayCase>);

} // namespace
