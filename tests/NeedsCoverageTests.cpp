// What each screen's code asks of the asset pack is listed beside the code
// (its Needs()), and `--check-assets` checks the pack against those lists. A
// name the code uses but the list forgets would go unchecked, so each
// screen's walkthrough is played and every clip sequence played or set, every
// sound played and every term looked up while that screen runs must be on its
// list (or on the overlay's, which runs over every screen).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "LiveGameTestSupport.h"
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconScript.h"
#include "screens/ScreensCatalogue.h"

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
    for (const ScreenEntry& entry : ScreensCatalogue())
        if (entry.screen == screen) lists.Add(entry.needs());
    lists.Add(GameMenuCanvasScript::Needs());
    lists.Add(LoadingIconScript::Needs());
    // Every screen's own music is started by the screen flow.
    lists.sounds.insert("background_music");
    return lists;
}

struct WalkCase {
    std::string name;
    int screen;
    std::string scene;
    std::string walkthrough;
    int savedPoint;  // 0: a fresh install
};

class NeedsCoverage : public testing::TestWithParam<WalkCase> {};

TEST_P(NeedsCoverage, EverythingTheWalkthroughPlaysSaysOrShowsIsOnTheScreensList) {
    const WalkCase& c = GetParam();
    fs::path data = TempFolder("needs-" + c.name);
    if (c.savedPoint != 0) WriteSave(data, c.savedPoint);
    LiveGame game(data, c.scene);
    game.Play(ReadWalkthrough(c.walkthrough));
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

INSTANTIATE_TEST_SUITE_P(
    Walkthroughs, NeedsCoverage,
    testing::Values(WalkCase{"TitleOfAFreshInstall", 0, "MainScreenScene", "MainScreen.txt", 0},
                    WalkCase{"Page1", 1, "Page1Scene", "Page1.txt", 0},
                    WalkCase{"Page2", 2, "Page2Scene", "Page2.txt", 0},
                    WalkCase{"Page3", 3, "Page3Scene", "Page3ToTheMachine.txt", 0},
                    WalkCase{"Page4", 4, "Page4Scene", "Page4.txt", 0}),
    NameOf<WalkCase>);

} // namespace
