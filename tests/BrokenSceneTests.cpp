// A page's scene file that is there but does not load (broken JSON): the
// screen that asked for it runs on, the title offers its button again, and the
// save keeps pointing at a screen that can be shown.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "app/App.h"

namespace {

using namespace livegame;

// The bundled pack with page 2's scene cut off in the middle.
fs::path PackWithBrokenPage2() {
    const fs::path bundled = ADRIAN_ASSETS;
    fs::path assets = TempFolder("broken-page2");
    for (const char* folder : {"clips", "images", "localization", "sounds", "templates"})
        fs::create_directory_symlink(bundled / folder, assets / folder);
    fs::create_directories(assets / "scenes");
    for (const char* scene : {"MainScreenScene", "Page1Scene"})
        fs::copy_file(bundled / "scenes" / (std::string(scene) + ".json"), assets / "scenes" / (std::string(scene) + ".json"));
    std::ofstream(assets / "scenes" / "Page2Scene.json") << "{\"objects\": [";
    return assets;
}

struct BrokenRun {
    int status = -1;
    Trace trace;
};

BrokenRun PlayOn(const fs::path& data, const std::string& scene, const std::string& script) {
    fs::path work = TempFolder("broken-run");
    std::ofstream(work / "script.txt") << script;
    std::vector<std::string> args{"adrian",  "--headless", "--script",  (work / "script.txt").string(),
                                  "--trace", (work / "trace.jsonl").string(), "--data-dir", data.string(),
                                  "--assets", PackWithBrokenPage2().string(), "--scene", scene, "--seed", "1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    BrokenRun run;
    run.status = RunApp(int(argv.size()), argv.data());
    run.trace = Trace::Read(work / "trace.jsonl");
    return run;
}

const std::string FAILED = "Loading scene Page2Scene failed; staying on screen ";

TEST(BrokenScene, ContinueTowardsItOffersThePlayButtonAgainEveryTime) {
    fs::path data = TempFolder("broken-title");
    WriteSave(data, 20);
    const std::string playThenIdle = "tap GoGameButton\n" + WaitState("ShowIdle", 12) + "wait 1\n";
    BrokenRun run = PlayOn(data, "MainScreenScene", WaitState("ShowIdle", 12) + playThenIdle + playThenIdle);
    // The run reports the broken file, having played on past it.
    EXPECT_EQ(run.status, 2);
    auto failures = run.trace.All("log", [](const json& r) { return r["text"] == FAILED + "0"; });
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(run.trace.LogCount("Press postion: "), 2) << "the second tap reached the button";
    EXPECT_EQ(run.trace.LogCount("Screen state from: ShowTitle to: ShowIdle"), 2);
    for (auto& failure : failures) {
        double t = failure["t"].get<double>();
        EXPECT_NEAR(run.trace.SoundTime("backgroundMusicChannel", "play", "", t), t, 1e-9) << "the title's music again";
    }
    EXPECT_EQ(SavedPoint(data), 20);
}

TEST(BrokenScene, TheTitleIsInViewAgainOnceThePageItAskedForFailsToLoad) {
    fs::path data = TempFolder("broken-view");
    WriteSave(data, 20);
    LiveGame game(data, "MainScreenScene", PackWithBrokenPage2());
    ASSERT_NO_FATAL_FAILURE(
        game.Play(WaitState("ShowIdle", 12) + "tap GoGameButton\nwait-log Loading\\snew\\sscene:\\sPage2Scene 15\n"));
    // Out of view while the page loads, as the title's page has gone inactive.
    eng::SceneObject* title = game.Object("All");
    ASSERT_TRUE(title);
    EXPECT_LE(title->Position().y, -29.0f);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait-log Loading\\sscene\\sPage2Scene\\sfailed 5\n"));
    title = game.Object("All");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Position(), (eng::Vec3{0, 0, 0}));
}

TEST(BrokenScene, FinishingThePageBeforeItKeepsTheSaveOnThatPage) {
    fs::path data = TempFolder("broken-page1");
    BrokenRun run = PlayOn(data, "Page1Scene", ReadWalkthrough("Page1.txt"));
    EXPECT_EQ(run.status, 2);
    double failed = run.trace.LogTime(FAILED + "1");
    ASSERT_GE(failed, 0);
    std::vector<int> points = SavedPoints(run.trace);
    ASSERT_GE(points.size(), 2u);
    // Saved as 20 on the way out, as a crash in the load must not lose the
    // page; back to 11 once the load has failed.
    EXPECT_EQ(points[points.size() - 2], 20);
    EXPECT_EQ(points.back(), 11);
    EXPECT_NEAR(run.trace.All("save").back()["t"].get<double>(), failed, 1e-9);
    EXPECT_EQ(SavedPoint(data), 11);
}

} // namespace
