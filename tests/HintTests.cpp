// Hints for a player who is stuck, on page 1 played headless: three missed
// taps in a row or 20 s of waiting make the hot spots that take taps glow
// once, beside the page's own bad-click marker and the cat's arrow; the
// pause panel holds them back, and the player can switch them off for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "overlay/HintScript.h"
#include "persistence/PlayerSettings.h"
#include "platform/Localization.h"
#include "platform/Ui.h"
#include "presentation/AudioManager.h"
#include "screens/page01/Page01Script.h"

namespace {

using namespace livegame;

// Starts the live game straight on page 1, with its save and settings in the given folder.
struct Page1Game : PageGame<Page01Script> {
    explicit Page1Game(const fs::path& data) : PageGame(data, "Page1Scene") {}
};

// The cat sleeps on the cushion on the fridge, and the page waits for a tap.
const std::string START_IDLE = WaitState("StartIdle");
// The background takes the tap, which the page counts as a miss.
const std::string MISS = "tap BackgroundImage\n";
// Waits until the cat stands, so what follows meets the awake cat's spots and not those of the
// sleeping one.
const std::string WAKE_CAT = "tap UICatA\n" + WaitState("CatUpIdle");
const std::string OPEN_PANEL = "tap PauseButton\nwait 0.2\n";
const std::string CLOSE_PANEL = "tap ContinueButton\nwait 0.2\n";

// Leaves room for a couple of frames, since a state change, its log line and the hint's timer need
// not fall in the same frame.
constexpr double TOLERANCE = 2.5 * FRAME;
// The whole life of one glow; tests take points inside it from its three parts, so changed timings
// move the checks along.
constexpr double GLOW_SECONDS = HintScript::FADE_IN + HintScript::HOLD + HintScript::FADE_OUT;

std::string Repeat(const std::string& step, int n) {
    std::string script;
    for (int i = 0; i < n; ++i) script += step;
    return script;
}

// What a tap reaches on the page now, read off its canvas: every active
// image there that takes taps, but the background.
std::vector<std::string> SpotsTakingTaps(Page1Game& game) {
    // Asks the scene itself, so the hint's list is compared with a second, independent answer.
    // Call it before the step that should bring the hint, as the hint lists what takes taps at
    // that moment.
    std::vector<std::string> names;
    Page01Script* page = game.Page();
    eng::SceneObject* canvas = page ? page->Owner()->Find("Canvas") : nullptr;
    // ASSERT cannot be used in a function that returns a value, so a missing canvas is reported
    // here and an empty list goes back.
    EXPECT_NE(canvas, nullptr) << "page 1 has no canvas";
    if (!canvas) return names;
    for (auto* child : canvas->Children()) {
        auto* image = child->GetComponent<eng::UiImage>();
        // An image counts when its object is active together with its parents, the image is
        // enabled and it takes taps; lacking one of these keeps it out.
        if (child->Name() != "BackgroundImage" && child->ActiveInHierarchy() && image && image->Enabled() &&
            image->mReceivesTaps)
            names.push_back(child->Name());
    }
    return names;
}

std::vector<std::string> SpotsOf(const json& hint) {
    std::vector<std::string> names;
    for (auto& name : Field(hint, "spots")) names.push_back(name.get<std::string>());
    return names;
}

// An empty reason takes hints of both kinds.
std::vector<json> Hints(const Trace& trace, const std::string& reason = {}) {
    return trace.All("hint", [&](const json& r) { return reason.empty() || Field(r, "reason") == reason; });
}

// The overlay's glows: the template's and those made like it.
std::vector<eng::SceneObject*> Glows(LiveGame& game) {
    // Without the holder the list is empty, so tests that expect glows first check that some are
    // on show.
    eng::SceneObject* holder = game.Object("HintGlows");
    return holder ? holder->Children() : std::vector<eng::SceneObject*>{};
}

// Keeps the holder's order, which the glow test relies on to pair the glows with the names in the
// hint.
std::vector<eng::SceneObject*> GlowsOnShow(LiveGame& game) {
    std::vector<eng::SceneObject*> shown;
    for (auto* glow : Glows(game))
        if (glow->ActiveInHierarchy()) shown.push_back(glow);
    return shown;
}

// Gives -1 when there is no image, which fails a test for a visible glow instead of passing as
// transparent.
float TintAlpha(eng::SceneObject* glow) {
    auto* image = glow ? glow->GetComponent<eng::UiImage>() : nullptr;
    return image ? image->GetColor().a : -1.0f;
}

// A rectangle on the screen, in pixels.
struct ScreenBox {
    eng::Vec2 min, max;
};

// Turns both corners into screen pixels, so a glow and its spot can be compared even if they hang
// under different canvases.
ScreenBox OnScreen(const eng::SceneObject& object) {
    eng::CanvasPlacement at;
    eng::Canvas* canvas = nullptr;
    EXPECT_TRUE(eng::PlaceOnCanvas(object, at, &canvas) && canvas) << object.Name() << " is on no canvas";
    if (!canvas) return {};
    return {canvas->CanvasToScreen(at.Min()), canvas->CanvasToScreen(at.Max())};
}

// Read in binary so the text arrives as it was written; a missing file gives an empty string,
// which then fails to parse as an object.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string HintsLabel(LiveGame& game) {
    auto* label = game.Get<eng::TextLabel>("HintsButtonLabel");
    return label ? label->Text() : std::string();
}

// ---- Three missed taps in a row ----

struct MissCase {
    std::string name;
    // Played from the page's first wait; the last step is a missed tap.
    std::string before;
    // Whether the test's own last miss should bring a hint.
    bool hint;
};

class MissedTapsTest : public testing::TestWithParam<MissCase> {};

// Plays the case's steps, notes which spots take taps, then adds one more miss. The hint must come
// with that miss and name exactly those spots.
TEST_P(MissedTapsTest, TheThirdMissInARowLightsTheSpotsThatTakeTapsThen) {
    const MissCase& c = GetParam();
    Page1Game game(TempFolder("hint-miss"));
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + c.before));
    // Taken before the last miss because the hint is built in that moment.
    std::vector<std::string> reachable = SpotsTakingTaps(game);
    ASSERT_FALSE(reachable.empty());
    ASSERT_NO_FATAL_FAILURE(game.Play(MISS + "wait 0.2\n"));
    Trace trace = game.ReadTrace();

    std::vector<json> misses = trace.All("tap", [](const json& r) { return Field(r, "hit") == "BackgroundImage"; });
    ASSERT_FALSE(misses.empty());
    // The page's own answer to every miss stays: its marker and its sound.
    EXPECT_EQ(trace.LogCount("Bad UI click"), int(misses.size()));
    EXPECT_EQ(trace.All("sound", [](const json& r) {
                  return Field(r, "op") == "play" && Field(r, "clip") == AudioManager::Sound_general_BadUIClick;
              }).size(),
              misses.size());

    std::vector<json> hints = Hints(trace);
    // Stops here for the cases without a hint, since the checks below read the first one.
    if (!c.hint) {
        EXPECT_TRUE(hints.empty()) << hints.front().dump();
        return;
    }
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(Field(hints[0], "reason"), HintScript::REASON__MISSED_TAPS);
    EXPECT_EQ(Field(hints[0], "page"), "Page01");
    EXPECT_NEAR(TimeOf(hints[0]), TimeOf(misses.back()), 1e-6) << "the hint comes with the third miss";
    // Compares the order too, so the hint has to list its spots in the order of the canvas's
    // children.
    EXPECT_EQ(SpotsOf(hints[0]), reachable);
}

// The test adds one miss to each case. The first has 2 + 1 in a row and gets its hint. The second
// also has three in total, but the cat's tap between them leaves a row of one. The third has four
// misses, of which the last three are in a row; the last case stops at two.
INSTANTIATE_TEST_SUITE_P(
    Hints, MissedTapsTest,
    testing::Values(
        // Only the sleeping cat takes a tap.
        MissCase{"ThreeInARowWhileTheCatSleepsOnTheFridge", Repeat(MISS, 2), true},
        MissCase{"ATapOnTheCatBreaksTheRow", Repeat(MISS, 2) + WAKE_CAT, false},
        // The cat stands on the fridge and every other place of it takes a tap.
        MissCase{"ThreeAfterTheCatIsAwake", Repeat(MISS, 2) + WAKE_CAT + Repeat(MISS, 2), true},
        MissCase{"TwoMissesAreNoHint", MISS, false}),
    NameOf<MissCase>);

// Names the cat's spot outright, where the cases above compare the hint with a list read from the
// scene.
TEST(Hints, TheSleepingCatsSpotIsTheOneThatGlowsOnTheFridge) {
    Page1Game game(TempFolder("hint-cat"));
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + Repeat(MISS, 3) + "wait 0.1\n"));
    auto hint = First(Hints(game.ReadTrace()));
    ASSERT_TRUE(hint);
    std::vector<std::string> spots = SpotsOf(*hint);
    EXPECT_NE(std::find(spots.begin(), spots.end(), "UICatA"), spots.end());
}

// ---- Waiting ----

struct WaitCase {
    std::string name;
    // Played from the page's first wait; the hint is looked for after it.
    std::string steps;
};

class WaitingTest : public testing::TestWithParam<WaitCase> {};

// After the steps it waits 22 s: past the 20 s of the hint, and short enough that a second one
// does not fall into the run.
TEST_P(WaitingTest, TwentySecondsAfterThePageLastMovedOnTheSpotsGlow) {
    const WaitCase& c = GetParam();
    Page1Game game(TempFolder("hint-wait"));
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + c.steps));
    // Read before the long wait, so the page must offer the same spots when the hint comes.
    std::vector<std::string> reachable = SpotsTakingTaps(game);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 22\n"));
    Trace trace = game.ReadTrace();

    std::vector<json> hints = Hints(trace);
    ASSERT_EQ(hints.size(), 1u);
    // The page moves on with each change of state; the last one before the hint starts the wait.
    double movedOn = -1;
    // Finds the start of the wait by keeping the time of the latest state change that is not after
    // the hint; later changes are passed over.
    for (auto& r : trace.All("log")) {
        const json& text = Field(r, "text");
        if (text.is_string() && text.get<std::string>().starts_with("Screen state from:") &&
            TimeOf(r) <= TimeOf(hints[0]))
            movedOn = TimeOf(r);
    }
    ASSERT_GE(movedOn, 0);
    EXPECT_EQ(Field(hints[0], "reason"), HintScript::REASON__WAITING);
    // Measures from the page's last change of state and not from the last tap, which is what the
    // case with missed taps needs.
    EXPECT_NEAR(TimeOf(hints[0]) - movedOn, HintScript::WAIT_SECONDS, TOLERANCE);
    EXPECT_EQ(SpotsOf(hints[0]), reachable);
}

// In the second case two misses fall within the first 8 s: too few for a hint of their own, and
// the 20 s still count from the first wait. In the third, 12 s pass before the cat is woken, so a
// wait that did not start again would bring its hint about 8 s after the tap.
INSTANTIATE_TEST_SUITE_P(
    Hints, WaitingTest,
    testing::Values(WaitCase{"FromTheFirstWait", ""},
                    // Taps that hit nothing are no progress.
                    WaitCase{"MissedTapsLeaveTheWaitRunning", "wait 4\n" + MISS + "wait 4\n" + MISS},
                    // The tap on the cat and the states it leads to start the wait again.
                    WaitCase{"ATapOnTheCatStartsItAgain", "wait 12\n" + WAKE_CAT}),
    NameOf<WaitCase>);

// The page's own arrow comes at 30 s, between the hints at 20 and 40. It must neither be put off
// by the first hint nor start the wait for the second one again.
TEST(Hints, TheCatsOwnArrowStillComesAtThirtySecondsAndEveryTwentySecondsAHint) {
    Page1Game game(TempFolder("hint-arrow"));
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE));
    double idle = StateTime(game.ReadTrace(), "StartIdle");
    ASSERT_GE(idle, 0);
    // Runs to 41 s, one second past the second hint and well before a third.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(idle + 41));
    Trace trace = game.ReadTrace();
    auto arrow = First(ClipPlays(trace, "HintsArrowGAF", "Arrow_Down"));
    ASSERT_TRUE(arrow) << "the cat's arrow never came";
    EXPECT_NEAR(TimeOf(*arrow) - idle, 30, TOLERANCE);
    // Filtered by reason, so these are hints brought by waiting alone.
    std::vector<double> times = Times(Hints(trace, HintScript::REASON__WAITING));
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0] - idle, 20, TOLERANCE);
    EXPECT_NEAR(times[1] - idle, 40, TOLERANCE);
}

// ---- The glow ----

TEST(Hints, EachSpotGlowsOverItsRectangleForAboutASecondAndTakesNoTap) {
    // Follows one glow by halting the game at points counted from the hint: halfway through the
    // fade in, in the middle of the hold, halfway through the fade out and just after the end.
    Page1Game game(TempFolder("hint-glow"));
    // Two misses, the cat's tap, then three more: the tap breaks the first row, so the hint comes
    // with the last miss, when the awake cat offers several spots.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + Repeat(MISS, 2) + WAKE_CAT + Repeat(MISS, 3)));
    auto hint = Last(Hints(game.ReadTrace()));
    ASSERT_TRUE(hint);
    double shown = TimeOf(*hint);
    std::vector<std::string> spots = SpotsOf(*hint);
    ASSERT_GT(spots.size(), 1u) << "the standing cat offers its other places";

    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + HintScript::FADE_IN / 2));
    std::vector<eng::SceneObject*> glows = GlowsOnShow(game);
    ASSERT_EQ(glows.size(), spots.size());
    EXPECT_GT(TintAlpha(glows[0]), 0.0f);
    EXPECT_LT(TintAlpha(glows[0]), HintScript::TINT_ALPHA) << "fading in";

    // In the middle of the hold the tint is at its full value, so it can be compared exactly and
    // not just within bounds.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + HintScript::FADE_IN + HintScript::HOLD / 2));
    glows = GlowsOnShow(game);
    ASSERT_EQ(glows.size(), spots.size());
    for (size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE(spots[i]);
        EXPECT_FLOAT_EQ(TintAlpha(glows[i]), HintScript::TINT_ALPHA);
        eng::SceneObject* spot = game.Object(spots[i]);
        ASSERT_NE(spot, nullptr);
        // Glow and name share an index, so each glow is held against the spot it was made for,
        // within half a pixel at all four edges.
        ScreenBox glow = OnScreen(*glows[i]), under = OnScreen(*spot);
        EXPECT_NEAR(glow.min.x, under.min.x, 0.5f);
        EXPECT_NEAR(glow.min.y, under.min.y, 0.5f);
        EXPECT_NEAR(glow.max.x, under.max.x, 0.5f);
        EXPECT_NEAR(glow.max.y, under.max.y, 0.5f);
        std::vector<eng::UiImage*> images;
        glows[i]->GetComponentsInChildren(images);
        ASSERT_EQ(images.size(), 2u) << "a tint and its ring";
        // If the tint or its ring took taps, the glow would lie over the hot spot and catch the
        // very tap it invites.
        for (auto* image : images) EXPECT_FALSE(image->mReceivesTaps) << image->Owner()->Name();
    }

    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + GLOW_SECONDS - HintScript::FADE_OUT / 2));
    glows = GlowsOnShow(game);
    ASSERT_EQ(glows.size(), spots.size());
    EXPECT_LT(TintAlpha(glows[0]), HintScript::TINT_ALPHA) << "fading out";
    // Three frames past the end give the script time to switch its glows off.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + GLOW_SECONDS + 3 * FRAME));
    EXPECT_TRUE(GlowsOnShow(game).empty()) << "the glow is gone after about a second";
}

TEST(Hints, ATapThroughTheGlowDoesWhatItAlwaysDidAndEndsTheGlow) {
    Page1Game game(TempFolder("hint-through"));
    // 0.4 s after the third miss the glow is still up, which the next line makes sure of;
    // otherwise the tap would prove nothing about glows.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + Repeat(MISS, 3) + "wait 0.4\n"));
    ASSERT_FALSE(GlowsOnShow(game).empty());
    double tapped = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UICatA\nwait 0.1\n"));
    Trace trace = game.ReadTrace();
    auto tap = Last(trace.All("tap"));
    ASSERT_TRUE(tap);
    EXPECT_EQ(Field(*tap, "hit"), "UICatA");
    // Looks for the state from the moment of the tap, so it has to be this tap that woke the cat.
    EXPECT_GE(StateTime(trace, "CatUp", tapped), 0) << "the cat wakes";
    // Checked a mere 0.1 s after the tap, so the glow was ended by it and did not simply run out.
    EXPECT_TRUE(GlowsOnShow(game).empty());
}

// ---- The pause panel ----

TEST(Hints, ThePausePanelHoldsTheWaitAndNoHintComesWhileItIsOpen) {
    Page1Game game(TempFolder("hint-pause"));
    // 5 s of waiting, then 40 s with the panel open, twice what a hint needs if the panel did not
    // hold the wait.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + "wait 5\n" + OPEN_PANEL + "wait 40\n"));
    EXPECT_TRUE(Hints(game.ReadTrace()).empty()) << "a hint under the open panel";
    // With the 5 s from before, 16 s more pass the 20 s mark by about one second. A wait that
    // started from zero when the panel closed would bring no hint here.
    ASSERT_NO_FATAL_FAILURE(game.Play(CLOSE_PANEL + "wait 16\n"));
    Trace trace = game.ReadTrace();
    double idle = StateTime(trace, "StartIdle");
    auto tapOn = [&](const char* button) {
        return First(trace.All("tap", [button](const json& r) { return Field(r, "hit") == button; }));
    };
    auto paused = tapOn("PauseButton"), resumed = tapOn("ContinueButton");
    // Both taps are read through below, so a missing one has to stop the test.
    ASSERT_TRUE(paused && resumed);
    std::vector<json> hints = Hints(trace);
    ASSERT_EQ(hints.size(), 1u);
    // 20 s of the page's waiting: before the panel opened and after it closed.
    double waited = (TimeOf(*paused) - idle) + (TimeOf(hints[0]) - TimeOf(*resumed));
    // Roughly 5 s before the panel and 15 s after it; the time in between is left out of the sum.
    EXPECT_NEAR(waited, HintScript::WAIT_SECONDS, TOLERANCE);
}

TEST(Hints, TheOpenPanelPutsOutAGlowAtOnce) {
    Page1Game game(TempFolder("hint-pause-glow"));
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + Repeat(MISS, 3) + "wait 0.2\n"));
    ASSERT_FALSE(GlowsOnShow(game).empty());
    ASSERT_NO_FATAL_FAILURE(game.Play("tap PauseButton\n"));
    // One more frame lets the hint script see the open panel. A glow that merely faded out would
    // still be visible then.
    game.Frame();
    EXPECT_TRUE(GlowsOnShow(game).empty());
    // Two seconds under the panel are longer than a glow's life, so one that was only hidden would
    // show itself on closing.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 2\n" + CLOSE_PANEL));
    EXPECT_TRUE(GlowsOnShow(game).empty()) << "the glow does not come back";
    // The count stays at one, so closing the panel does not bring a new hint either.
    EXPECT_EQ(Hints(game.ReadTrace()).size(), 1u);
}

// ---- The setting ----

TEST(Hints, SwitchedOffInThePanelTheyStayOffAcrossARestartUntilSwitchedOn) {
    // The folder is kept in a variable because the test reads settings.json from it, and the
    // restarted game finds its setting there.
    fs::path data = TempFolder("hint-setting");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE));
    EXPECT_EQ(HintsLabel(game), "Hints: on");
    ASSERT_NO_FATAL_FAILURE(game.Play(OPEN_PANEL + "tap HintsButton\n"));
    EXPECT_EQ(HintsLabel(game), "Hints: off");
    // Tries both ways to a hint while the setting is off: three misses in a row and a wait of more
    // than 20 s.
    ASSERT_NO_FATAL_FAILURE(game.Play(CLOSE_PANEL + Repeat(MISS, 3) + "wait 25\n"));
    Trace trace = game.ReadTrace();
    EXPECT_TRUE(Hints(trace).empty());
    auto written = Last(trace.All("settings"));
    ASSERT_TRUE(written);
    EXPECT_EQ(Field(*written, "hints"), false);
    // Parsing without exceptions gives a discarded value for a missing or broken file, which the
    // check for an object turns into a plain failure.
    json file = json::parse(ReadText(data / "settings.json"), nullptr, false);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["player"]["hints"], false);

    ASSERT_NO_FATAL_FAILURE(game.Play("restart\n" + START_IDLE));
    double restarted = game.Time();
    // Checked before the panel is opened, so the label must take the stored setting at the start.
    EXPECT_EQ(HintsLabel(game), "Hints: off");
    ASSERT_NO_FATAL_FAILURE(game.Play(Repeat(MISS, 3) + "wait 21\n"));
    EXPECT_TRUE(Hints(game.ReadTrace()).empty());

    // Switching on works at once, without another restart: the next three misses bring the hint.
    ASSERT_NO_FATAL_FAILURE(game.Play(OPEN_PANEL + "tap HintsButton\n" + CLOSE_PANEL + Repeat(MISS, 3) + "wait 0.1\n"));
    EXPECT_EQ(HintsLabel(game), "Hints: on");
    std::vector<json> hints = Hints(game.ReadTrace());
    // One hint in the whole trace, so none was saved up while the setting was off.
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_GT(TimeOf(hints[0]), restarted);
    EXPECT_EQ(Field(hints[0], "reason"), HintScript::REASON__MISSED_TAPS);
    file = json::parse(ReadText(data / "settings.json"), nullptr, false);
    EXPECT_EQ(file["player"]["hints"], true);
}

class HintsLanguageTest : public testing::Test {
protected:
    void TearDown() override {
        // The next test's game loads its own language; the table is shared by the process.
        eng::Localization::Load((fs::path(ADRIAN_ASSETS) / "localization").string(), "English");
    }
};

// The first tap on the language button goes to Spanish and the second one back to English. The
// switch to off is made in between and must survive the change of language, so the last label is
// in English and says off.
TEST_F(HintsLanguageTest, TheLabelSpeaksTheLanguageOnShow) {
    Page1Game game(TempFolder("hint-language"));
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + OPEN_PANEL + "tap LanguageButton\n"));
    EXPECT_EQ(HintsLabel(game), "Pistas: activadas");
    ASSERT_NO_FATAL_FAILURE(game.Play("tap HintsButton\n"));
    EXPECT_EQ(HintsLabel(game), "Pistas: apagadas");
    ASSERT_NO_FATAL_FAILURE(game.Play("tap LanguageButton\n"));
    EXPECT_EQ(HintsLabel(game), "Hints: off");
}

// One settings file and what reading it should give; the test writes the player text as it stands
// into the file.
struct FileCase {
    std::string name;
    std::string player;  // the "player" object of settings.json
    bool hints;
    // Whether the reader should report the key as wrong, beside falling back to the default.
    bool problem;
};

class HintsSettingFileTest : public testing::TestWithParam<FileCase> {};

// Reads a file written by hand, then writes the result back and reads the raw JSON, so it covers
// both directions of the setting.
TEST_P(HintsSettingFileTest, ReadsTheKeyOrKeepsTheDefault) {
    const FileCase& c = GetParam();
    fs::path data = TempFolder("hint-file");
    // The "save" part is there to show that writing the player's settings leaves the rest of the
    // file as it was.
    std::ofstream(data / "settings.json") << R"({"player": )" << c.player << R"(, "save": {"salt": "x"}})";
    PlayerSettingsRead read = PlayerSettings::Read(data);
    EXPECT_EQ(read.settings.hints, c.hints);
    EXPECT_FALSE(read.settings.soundsEnabled) << "the other keys are read beside it";
    // A problem is reported once and has to name the key, so a player can find it in the file.
    ASSERT_EQ(read.playerProblems.size(), c.problem ? 1u : 0u);
    if (c.problem) {
        EXPECT_NE(read.playerProblems[0].find("\"player.hints\""), std::string::npos);
    }

    ASSERT_TRUE(PlayerSettings::WritePlayer(data, read.settings));
    json file = json::parse(ReadText(data / "settings.json"), nullptr, false);
    ASSERT_TRUE(file.is_object());
    // After a value of the wrong type the file now holds the default, so writing also replaces the
    // unusable value.
    EXPECT_EQ(file["player"]["hints"], c.hints);
    EXPECT_EQ(file["save"]["salt"], "x");
}

// A missing key gives the default, on, without a problem. A word or a number gives the same
// default with a problem: 0 is not taken for false, nor "off" for switched off.
INSTANTIATE_TEST_SUITE_P(
    Hints, HintsSettingFileTest,
    testing::Values(FileCase{"Off", R"({"soundsEnabled": false, "hints": false})", false, false},
                    FileCase{"On", R"({"soundsEnabled": false, "hints": true})", true, false},
                    FileCase{"NotThere", R"({"soundsEnabled": false})", true, false},
                    FileCase{"AWord", R"({"soundsEnabled": false, "hints": "off"})", true, true},
                    FileCase{"ANumber", R"({"soundsEnabled": false, "hints": 0})", true, true}),
    NameOf<FileCase>);

} // namespace
