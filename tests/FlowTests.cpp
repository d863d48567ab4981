// The screen flow, the page framework and the overlay, driven through the
// headless game over tiny fixture pages.
#include <gtest/gtest.h>

#include <cmath>

#include "FlowTestSupport.h"
#include "LiveGameTestSupport.h"
#include "flow/ScreensManager.h"

using flowtest::Play;
using flowtest::TempFolder;
using nlohmann::json;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// The default allows one frame of difference, since an event can land on the next frame; tests
// that expect two things in the same frame pass 1e-6 instead.
bool Near(double a, double b, double tolerance = FRAME + 1e-6) { return std::fabs(a - b) <= tolerance; }

// Captures by value because the predicate outlives the strings passed in. Both keys are looked up
// unchecked, so it suits clip records, which carry them.
auto Clip(const std::string& object, const std::string& event) {
    return [=](const json& r) { return r["object"] == object && r["event"] == event; };
}

// Gives -1 when nothing matched, which cannot be mistaken for a real time, as the trace starts at
// 0.
double FirstTime(const std::vector<json>& records) { return records.empty() ? -1 : records.front()["t"].get<double>(); }

double LoadDone(const flowtest::Run& run, const std::string& scene) {
    return FirstTime(run.All("scene_load", [&](const json& r) { return r["event"] == "done" && r["scene"] == scene; }));
}

// The pause panel stops the game clock once and starts it again: the run has
// just these two time-scale records, in this order.
void ExpectClockStoppedAndRestarted(const flowtest::Run& run) {
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    auto scales = run.All("time_scale");
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0]["value"], 0);
    EXPECT_EQ(scales[1]["value"], 1);
}

} // namespace

// Plays twice on one data folder: the first run finds no save and writes one at time 0, the second
// finds it and writes nothing.
TEST(ScreenFlow, FirstStartRunsTheFirstScenesPageInPlaceAndSavesOnce) {
    auto data = TempFolder("flow-data");
    auto run = Play("wait 0.5\n", data);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.LogTime("ScreenManager - Initialize"), 0);
    auto saves = run.All("save");
    ASSERT_EQ(saves.size(), 1u) << "the first run writes the save file at once";
    EXPECT_EQ(saves[0]["t"], 0);
    EXPECT_EQ(saves[0]["isFirstTime"], false);
    // The page registers 0.1 s after the start, and with one screen expected the manager starts it
    // in that same frame, hence the tight tolerance on both lines.
    EXPECT_TRUE(Near(run.LogTime("screens inited: 1 out of 1"), 0.1, 1e-6));
    EXPECT_TRUE(Near(run.LogTime("Starting screen: 0"), 0.1, 1e-6));
    auto screens = run.All("screen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]["index"], 0);
    EXPECT_EQ(screens[0]["section"], 0);
    EXPECT_TRUE(run.All("scene_load", [](const json& r) { return r["event"] == "start"; }).empty())
        << "the first scene is started without a load";
    EXPECT_GE(run.LogTime("fixture page 0 started at section 0"), 0);

    auto again = Play("wait 0.5\n", data);
    EXPECT_TRUE(again.All("save").empty()) << "only the very first run saves at start";
}

// Follows one switch in order: the request shows the white indicator in its own frame, the load is
// done a frame later and hides it, and the next page starts 0.1 s after that.
TEST(ScreenFlow, FinishRequestLoadsTheNextSceneBehindTheWhiteLoadingIndicator) {
    auto run = Play("wait 0.5\ntap UIFinish\nwait 1\n", TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    double request = run.LogTime("Loading new scene: Page1Scene");
    ASSERT_GT(request, 0.5);
    EXPECT_GE(run.LogTime("Screen 1 finished, Total game play time: 0 sec "), 0);
    auto loading = run.All("clip", Clip("LoadingGAF", "play"));
    ASSERT_FALSE(loading.empty()) << "no loading indicator";
    EXPECT_TRUE(Near(loading[0]["t"].get<double>(), request, 1e-6));
    EXPECT_EQ(loading[0]["sequence"], "White");
    double loaded = LoadDone(run, "Page1Scene");
    // Allows 2 ms around exactly one frame, so a load done in the request's own frame fails, as
    // does one that takes two frames.
    EXPECT_TRUE(Near(loaded, request + FRAME, 0.002)) << "the load is done on the next frame";
    EXPECT_TRUE(Near(FirstTime(run.All("clip", Clip("LoadingGAF", "hidden"))), loaded, 1e-6));
    EXPECT_TRUE(Near(run.LogTime("Starting screen: 1"), loaded + 0.1));
    EXPECT_TRUE(run.All("clip", Clip("SavingGAF", "play")).empty()) << "the main screen does not save";
    // The save still holds the point from the first start, because finishing the main screen did
    // not move it.
    EXPECT_EQ(run.LastSave()["lastSavingPoint"], 0);
}

// Starts on page 1 and finishes into page 2. The saved point 20 stands for page 2 at section 0, in
// the same scheme in which its checkpoint 1 is 21.
TEST(ScreenFlow, SavingSwitchStartsTheNextPageWithTheSavingIconForTwoSeconds) {
    auto run = Play("wait 0.5\ntap UIFinish\nwait 3\n", TempFolder("flow-data"), "Page1Scene");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.LastSave()["lastSavingPoint"], 20);
    auto screens = run.All("screen");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]["index"], 2);
    EXPECT_EQ(screens[1]["section"], 0);
    double start = screens[1]["t"].get<double>();
    EXPECT_TRUE(Near(FirstTime(run.All("clip", Clip("SavingGAF", "play"))), start, 1e-6));
    // The script waits 3 s after the tap so that the icon's whole 2 s, counted from the start of
    // the new screen, fit into the run.
    EXPECT_TRUE(Near(FirstTime(run.All("clip", Clip("SavingGAF", "hidden"))), start + 2.0));
}

TEST(ScreenFlow, PageThatRegistersDuringTheLoadStartsWhenTheLoadEnds) {
    // Page 2 of the fixtures registers while its scene is being made; page 1
    // registers 0.1 s after the load. Each starts exactly once.
    auto run = Play("wait 0.5\ntap UIFinish\nwait 1\n", TempFolder("flow-data"), "Page1Scene");
    ASSERT_EQ(run.status, 0);
    double loaded = LoadDone(run, "Page2Scene");
    double started = run.LogTime("Starting screen: 2");
    EXPECT_TRUE(Near(started, loaded, 1e-6)) << "started at the end of the load's frame";
    // Registration and the end of the load both lead towards a start, so the count guards against
    // starting the page twice.
    EXPECT_EQ(run.LogCount("Starting screen: 2"), 1);
    // The search begins just before the load's end, which passes over the same message from the
    // start of page 1.
    EXPECT_TRUE(Near(run.LogTime("All screens are initialized (1), preparing new scene", loaded - 1e-6), loaded, 1e-6))
        << "registered in the frame of the load, before the load reported its end";
}

// Leaves page 1 through the pause panel. The clock must run again by the end, since the main
// screen's own start is looked for after the switch.
TEST(ScreenFlow, MainMenuButtonGoesBackWithoutLoadingIconOrSavingThePosition) {
    auto run = Play("wait 0.5\ntap PauseButton\nwait 0.2\ntap MainMenuButton\nwait 1\n", TempFolder("flow-data"),
                    "Page1Scene");
    ASSERT_EQ(run.status, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectClockStoppedAndRestarted(run));
    EXPECT_GE(run.LogTime("Loading new scene: MainScreenScene"), 0);
    EXPECT_TRUE(run.All("clip", Clip("LoadingGAF", "play")).empty());
    EXPECT_TRUE(run.All("clip", Clip("SavingGAF", "play")).empty());
    // Both saves keep the position at 0: the one at the first start and the one the switch writes,
    // although the player was on page 1.
    EXPECT_EQ(run.All("save").size(), 2u) << "first-run save and the rewrite at the switch";
    EXPECT_EQ(run.LastSave()["lastSavingPoint"], 0);
    EXPECT_GE(run.LogTime("Starting screen: 0"), 0);
}

// On the main screen the button has no other scene to go to, so the screen restarts where it is.
// The second back key shows that the restart left the panel closed and ready to open.
TEST(Overlay, BackKeyOpensThePanelAgainAfterItsMainMenuButtonRestartedTheMainScreenInPlace) {
    auto run = Play("wait 0.5\nback\nwait 0.2\ntap MainMenuButton\nwait 0.5\nback\nwait 0.2\n", TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.LogCount("Starting screen: 0"), 2);
    EXPECT_TRUE(run.All("scene_load", [](const json& r) { return r["event"] == "start"; }).empty())
        << "the main screen starts again without a load";
    std::vector<double> scales;
    for (auto& r : run.All("time_scale")) scales.push_back(r["value"].get<double>());
    // Compares the whole list, so an extra or missing change of the clock fails too: stopped by
    // the first back key, started by the button, stopped by the second.
    EXPECT_EQ(scales, (std::vector<double>{0, 1, 0})) << "the second back key pauses again";
    // Three inputs work the panel here, yet just two button clicks are expected to sound.
    EXPECT_EQ(run.All("sound", [](const json& r) { return r["clip"] == "ButtonClick" && r["op"] == "play"; }).size(),
              2u);
}

// The sound loops so that it is still playing when the panel opens; its channel must pause and
// resume in the same frames in which the clock stops and starts.
TEST(Overlay, BackKeyOpensAndClosesThePausePanel) {
    auto run = Play("wait 0.5\ntap UISound\nwait 0.2\nback\nwait 2\nback\nwait 0.5\n", TempFolder("flow-data"),
                    "Page1Scene");
    ASSERT_EQ(run.status, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectClockStoppedAndRestarted(run));
    auto scales = run.All("time_scale");
    double opened = scales[0]["t"].get<double>(), closed = scales[1]["t"].get<double>();
    auto ops = [&](const std::string& op) {
        // UISound plays through PlaySound2, and its records carry the name of this channel.
        return run.All("sound", [&](const json& r) { return r["op"] == op && r["channel"] == "soundsChannel2"; });
    };
    EXPECT_TRUE(Near(FirstTime(ops("pause")), opened, 1e-6));
    EXPECT_TRUE(Near(FirstTime(ops("resume")), closed, 1e-6));
    auto click = run.All("sound", [](const json& r) { return r["clip"] == "ButtonClick"; });
    ASSERT_FALSE(click.empty());
    EXPECT_TRUE(Near(click[0]["t"].get<double>(), opened, 1e-6));
    // The game clock stands still while the panel is open: the looping
    // sound's channel keeps its paused state and nothing else moves on.
    EXPECT_TRUE(ops("stop").empty());
}

TEST(ScreenFlow, AppPauseAddsThePlayTimeAndSaves) {
    auto run = Play("wait 12.5\npause\nwait 3\nresume\nwait 1\npause\n", TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    auto saves = run.All("save");
    // One save at the first start and one for each of the two app pauses.
    ASSERT_EQ(saves.size(), 3u);
    // The first pause comes after 12.5 s of play. The 3 s suspended are left out and 1 s more is
    // played, which makes 13.5 at the second; its tolerance is doubled because the total covers
    // two stretches.
    EXPECT_NEAR(saves[1]["totalGameTimePlayed"].get<double>(), 12.5, 0.02);
    EXPECT_NEAR(saves[2]["totalGameTimePlayed"].get<double>(), 13.5, 0.04) << "the suspended time does not count";
    EXPECT_GE(run.LogTime("Total game time for now: 12.5"), 0);
}

// Page 1 leads to page 2, whose next scene, Page3Scene, the fixtures lack. The refused switch must
// leave page 2 working.
TEST(ScreenFlow, MissingSceneKeepsTheCurrentScreenRunning) {
    auto run = Play("wait 0.5\ntap UIFinish\nwait 0.5\ntap UIFinish\nwait 0.5\ntap UIFlow\nwait 0.2\n",
                    TempFolder("flow-data"), "Page1Scene");
    ASSERT_EQ(run.status, 0);
    double error = run.LogTime("Scene Page3Scene is not in the assets; staying on screen 2");
    ASSERT_GT(error, 0);
    // The search starts at the refusal, so a press has to come after it to count.
    EXPECT_GT(run.LogTime("fixture press UIFlow", error), error) << "the page still answers taps";
    // Page 1 and page 2 each started once; the refused switch adds no third record and does not
    // restart page 2.
    EXPECT_EQ(run.All("screen").size(), 2u);
}

// Guards the order inside a switch: if the new position were saved before the scene is known to
// exist, the save would point to page 3 and the next start could not open it.
TEST(ScreenFlow, FinishTowardsAMissingSceneKeepsTheSaveOnThePageThatExists) {
    // Page 1 saves 20 on its way to page 2; page 2 saves its checkpoint (21)
    // and asks for page 3, which the fixtures lack.
    auto run = Play("wait 0.5\ntap UIFinish\nwait 0.5\ntap UICheckpoint\nwait 0.5\ntap UIFinish\nwait 0.5\n",
                    TempFolder("flow-data"), "Page1Scene");
    ASSERT_EQ(run.status, 0);
    double refused = run.LogTime("Scene Page3Scene is not in the assets; staying on screen 2");
    ASSERT_GT(refused, 0);
    auto saves = run.All("save");
    ASSERT_FALSE(saves.empty());
    // The refusal writes a save in its own frame, with the position left at the checkpoint.
    EXPECT_NEAR(saves.back()["t"].get<double>(), refused, 1e-6) << "the play time is still saved";
    EXPECT_EQ(saves.back()["lastSavingPoint"], 21);
    // Reads the point back from the data folder as well, so the file must agree with the trace.
    EXPECT_EQ(livegame::SavedPoint(run.data), 21);
}

// UIBadNext asks for screen 7. The manager must refuse the index, and the later press of UIFlow
// shows that the page is still alive.
TEST(ScreenFlow, ScreenIndexOutsideTheGameIsRefused) {
    auto run = Play("wait 0.5\ntap UIBadNext\nwait 0.2\ntap UIFlow\nwait 0.2\n", TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    EXPECT_GT(run.LogTime("There is no screen 7; staying on screen 0"), 0);
    EXPECT_GT(run.LogTime("fixture press UIFlow"), 0);
}

// 0.125 is 12.5 hundredths, a tie that goes to the even 12, and 0.375 is 37.5, which goes to 38.
// Rounding halves up would give 0.13 for the first.
TEST(ScreenFlow, PlayTimeIsRoundedToHundredthsWithTiesToEven) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{0.125f, 0.12f}, Case{0.375f, 0.38f}, Case{12.5f, 12.5f}, Case{1.005f, 1.0f}, Case{0, 0}})
        EXPECT_FLOAT_EQ(ScreensManager::RoundToHundredths(c.in), c.out) << c.in;
}

// Four taps in one run: a bare spot of the background, two hot spots, and the child X, which is
// switched off so that the tap reaches the background. Two of the four are therefore bad clicks.
TEST(PageFramework, TapsAreCountedAndRoutedToBadOrGoodMarkers) {
    auto run = Play("wait 0.5\ntap-at 960 100\ntap UIFlow\ntap DTDecor\ntap X\nwait 0.2\nquit\n", TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    // rfind with position 0 matches just at the start of the text, so it works as a prefix test.
    auto clicks = run.All("log", [](const json& r) { return r["text"].get<std::string>().rfind("UI Click: ", 0) == 0; });
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[0]["text"], "UI Click: BackgroundImage");
    EXPECT_EQ(run.LogCount("Bad UI click"), 2) << "the switched-off one-letter child leaves the background under it";
    EXPECT_GE(run.LogTime("fixture press UIFlow"), 0);
    EXPECT_GE(run.LogTime("fixture press DTDecor"), 0);
    // Each bad click sounds once, so this number has to match the count of bad clicks above.
    EXPECT_EQ(run.All("sound", [](const json& r) { return r["clip"] == "BadUIClick" && r["op"] == "play"; }).size(), 2u);
}

// UIBusy starts an animation that nothing in the script ends. Of the three taps after it, the hot
// spot and the background are dropped without even a bad click, and the decoration still gets
// through.
TEST(PageFramework, DuringAnAnimationOnlyDecorationsReceiveTaps) {
    auto run = Play("wait 0.5\ntap UIBusy\ntap UIFlow\ntap-at 960 100\ntap DTDecor\nwait 0.2\n", TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.LogCount("UI Click: "), 2) << "the animation tap and the decoration";
    EXPECT_EQ(run.LogCount("fixture press UIFlow"), 0);
    EXPECT_EQ(run.LogCount("Bad UI click"), 0);
    EXPECT_EQ(run.LogCount("fixture press DTDecor"), 1);
}

// The fixture marks an animation as running and then asks its table for a row it lacks. Without a
// release on that path the page would ignore the later tap on UIFlow.
TEST(PageFramework, ARowMissingFromAPageTableIsAnErrorAndThePageTakesTapsAgain) {
    auto run = Play("wait 0.5\ntap UIMissingRow\nwait 0.2\ntap UIFlow\nwait 0.2\nquit\n", TempFolder("flow-data"));
    auto errors = run.All("log", [](const json& r) { return r["level"] == "error"; });
    // Exactly one error in the whole run, so neither the failed lookup nor what follows it may
    // report a second.
    ASSERT_EQ(errors.size(), 1u);
    // The message names the page, the table and the row, which is enough to find the gap in the
    // data.
    EXPECT_EQ(errors[0]["text"], "FixturePage0: the table STEPS has no row for Bow");
    // The step's own line comes after the null check, so its absence shows that the step was given
    // up.
    EXPECT_EQ(run.LogCount("fixture step"), 0);
    EXPECT_GE(run.LogTime("fixture press UIFlow"), 0) << "the page is not left deaf";
}

// Uses one data folder for two runs: in the first the checkpoint lies ahead of the save and is
// written, in the second the save is put on page 3 and the same action on page 1 must leave it
// alone.
TEST(PageFramework, CheckpointSavesOnlyWhenThePageIsNotBehindTheSave) {
    auto data = TempFolder("flow-data");
    // Page 1 finishes (saved 20), page 2 saves its checkpoint: 21 with the icon.
    auto ahead = Play("wait 0.5\ntap UIFinish\nwait 3\ntap UICheckpoint\nwait 0.5\n", data, "Page1Scene");
    ASSERT_EQ(ahead.status, 0);
    EXPECT_EQ(ahead.LastSave()["lastSavingPoint"], 21);
    auto timings = ahead.All("analytics", [](const json& r) { return r["name"] == "ScreenTime"; });
    ASSERT_FALSE(timings.empty());
    // The time is reported under section 0, where the page was when it reached checkpoint 1.
    EXPECT_EQ(timings.back()["params"]["section"]["value"], 0);
    EXPECT_EQ(timings.back()["params"]["name"]["value"], "FixturePage2");
    // The wait of 3 s lets the first icon finish its 2 s, so the checkpoint has to play it anew.
    EXPECT_EQ(ahead.All("clip", Clip("SavingGAF", "play")).size(), 2u) << "at the page's start and at the checkpoint";

    // With a save on page 3 a checkpoint on page 1 saves nothing.
    livegame::WriteSave(data, 30);
    auto behind = Play("wait 0.5\ntap UICheckpoint\nwait 0.5\n", data, "Page1Scene");
    // The folder already holds a save, so there is no first-start save either and the list must be
    // empty.
    EXPECT_TRUE(behind.All("save").empty());
    EXPECT_TRUE(behind.All("clip", Clip("SavingGAF", "play")).empty());
    // The timing is still reported, so measuring a section does not depend on whether the
    // checkpoint is saved.
    EXPECT_FALSE(behind.All("analytics", [](const json& r) { return r["name"] == "ScreenTime"; }).empty());
}

// Taps the milestone twice before a restart and once after it. The second tap adds nothing, and
// the restart forgets what was sent, which makes two events from three taps.
TEST(PageFramework, MilestoneIsSentOncePerRunOfTheApp) {
    auto run = Play("wait 0.5\ntap UIFlow\ntap UIFlow\nwait 0.2\nrestart\nwait 0.5\ntap UIFlow\nwait 0.2\n",
                    TempFolder("flow-data"));
    ASSERT_EQ(run.status, 0);
    auto flows = run.All("analytics", [](const json& r) { return r["name"] == "GameFlow"; });
    ASSERT_EQ(flows.size(), 2u) << "once before and once after the restart";
    EXPECT_EQ(flows[0]["params"]["eventId"]["value"], 5);
    // The log line goes with the sending, so it too appears twice and not three times.
    EXPECT_EQ(run.LogCount("First time with this flow (screen index: 0, eventId: 5)"), 2);
}
