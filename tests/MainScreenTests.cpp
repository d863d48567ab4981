// The title screen, played headless on the bundled assets: the logos or the
// fade-in, the caption and reset button by the saved position, the break and
// the title, the introduction and its skip, the reset, the page picker, and
// a saved page that cannot be shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "app/App.h"
#include "platform/Audio.h"
#include "platform/Localization.h"
#include "platform/PointerRouter.h"
#include "platform/Ui.h"
#include "presentation/SpeechBoxManager.h"

namespace {

using namespace livegame;

const char* const WAIT_IDLE = "wait-log to:\\sShowIdle 12\n";
const char* const WAIT_INTRO = "wait-log to:\\sShowIntro 30\n";

// The bundled pack with the title's scene alone: no saved page can be shown.
fs::path TitleOnlyAssets() {
    const fs::path bundled = ADRIAN_ASSETS;
    fs::path assets = TempFolder("title-only");
    for (const char* folder : {"clips", "localization", "sounds", "templates"})
        fs::create_directory_symlink(bundled / folder, assets / folder);
    fs::create_directories(assets / "scenes");
    fs::copy_file(bundled / "scenes" / "MainScreenScene.json", assets / "scenes" / "MainScreenScene.json");
    return assets;
}

// Plays `script` headless on `assets` with the save in `data`, with any
// further command-line options.
Trace PlayOn(const fs::path& assets, const fs::path& data, const std::string& script,
             const std::vector<std::string>& options = {}) {
    fs::path work = TempFolder("run");
    std::ofstream(work / "script.txt") << script;
    std::vector<std::string> args{"adrian",     "--headless",   "--script", (work / "script.txt").string(),
                                  "--trace",    (work / "trace.jsonl").string(),
                                  "--data-dir", data.string(),  "--assets", assets.string(),
                                  "--seed",     "1"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(RunApp(int(argv.size()), argv.data()), 0);
    return Trace::Read(work / "trace.jsonl");
}

// The page picker is kept for developers: these games start as after F1.
void DeveloperView(LiveGame& game) { game.World().SetDeveloperView(true); }

// ---- The real binary, end to end ----

TEST(MainScreenBinary, AFreshInstallShowsTheLogosThenPlaysTheIntroductionIntoPageOne) {
    fs::path work = TempFolder("binary");
    fs::path data = work / "data";
    fs::create_directories(data);
    std::ofstream(work / "script.txt") << WAIT_IDLE << "tap GoGameButton\n"
                                       << "wait-log Page\\schanged\\sfrom:\\s0\\sto:\\s1 40\nwait 2\n";
    std::string command = std::string(ADRIAN_BINARY) + " --headless --script " + (work / "script.txt").string() +
                          " --trace " + (work / "trace.jsonl").string() + " --data-dir " + data.string() +
                          " --seed 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Trace trace = Trace::Read(work / "trace.jsonl");

    EXPECT_GE(trace.LogTime("There is not saves page - show play button"), 0);
    EXPECT_EQ(trace.LogCount("There is a saves page"), 0);
    EXPECT_EQ(trace.LogCount("to: FadeIn"), 0);

    // The states in their order, each once.
    const char* const states[] = {"from: None to: ShowLogos",         "from: ShowLogos to: ShowIdle",
                                  "from: ShowIdle to: ShowBreakAnimation", "from: ShowBreakAnimation to: RemoveLogo",
                                  "from: RemoveLogo to: ShowTitle",    "from: ShowTitle to: ShowIntro"};
    double previous = 0;
    std::vector<double> at;
    for (const char* state : states) {
        double t = trace.LogTime(std::string("Screen state ") + state, previous);
        EXPECT_GE(t, previous) << state;
        EXPECT_EQ(trace.LogCount(std::string("Screen state ") + state), 1) << state;
        at.push_back(t);
        previous = t;
    }
    // Logos 9 s; title 2.5 s; the introduction 14.4 s and its white-out 1 s.
    EXPECT_NEAR(at[1] - at[0], 9.0, 3 * FRAME);
    EXPECT_NEAR(at[5] - at[4], 2.5, 3 * FRAME);
    double request = trace.LogTime("Page changed from: 0 to: 1");
    EXPECT_NEAR(request - at[5], 15.4, 3 * FRAME);
    ExpectPageRequested(trace, 1);

    // The break and the logo on the title art, the break's sound at 0.3.
    auto clipPlays = trace.All("clip", [](const json& r) { return r["object"] == "BreakingGAF" && r["event"] == "play"; });
    std::vector<std::string> sequences;
    for (auto& r : clipPlays) sequences.push_back(r["sequence"]);
    EXPECT_EQ(sequences, (std::vector<std::string>{"Idle", "Play", "Logo"}));
    auto breakSound = trace.All("sound", [](const json& r) { return r["clip"] == "00SplashPlay" && r["op"] == "play"; });
    ASSERT_EQ(breakSound.size(), 1u);
    EXPECT_EQ(breakSound[0]["channel"], "soundsChannel2");
    EXPECT_NEAR(breakSound[0]["volume"].get<double>(), 0.3, 1e-3);
    EXPECT_NEAR(breakSound[0]["t"].get<double>(), at[2], 1e-9);
    // The music stops with the logo; the intro music and the thunder follow.
    EXPECT_NEAR(trace.SoundTime("backgroundMusicChannel", "stop", "", at[3]), at[3], 1e-9);
    EXPECT_NEAR(trace.SoundTime("soundsChannel2", "play", "IntroAnimation"), at[5], 1e-9);
    EXPECT_NEAR(trace.SoundTime("soundsChannel", "one_shot", "Thunder"), at[5] + 2.0, 2 * FRAME);

    // The three narration lines, the second 3 s after the first, the third at 9.9 s.
    auto lines = trace.All("log", [](const json& r) { return r["text"] == "Speech queue size is 1"; });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]["t"].get<double>() - at[5], 2.4, 2 * FRAME);
    // The third waits for the second's fade-out if that is still under way.
    EXPECT_GE(lines[2]["t"].get<double>() - at[5], 9.9 - FRAME);
    EXPECT_LE(lines[2]["t"].get<double>() - at[5], 9.9 + 0.25 + 3 * FRAME);

    // Nothing of this changes the saved position.
    for (auto& save : trace.All("save")) EXPECT_EQ(save["lastSavingPoint"], 0);
}

// ---- Caption and reset button by the saved position ----

struct SavedCase {
    int lastSavingPoint;
    const char* captionTerm;
    bool resetOffered;
    const char* logLine;
};

class MainScreenSaved : public testing::TestWithParam<SavedCase> {};

TEST_P(MainScreenSaved, CaptionAndResetButtonFollowTheSavedPosition) {
    const SavedCase& c = GetParam();
    fs::path data = TempFolder("saved");
    if (c.lastSavingPoint != 0) {
        ASSERT_NO_FATAL_FAILURE(WriteSave(data, c.lastSavingPoint));
    }
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) + "wait 1\n"));

    auto* caption = game.Get<eng::TextLabel>("GoGameText");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text(), eng::Localization::Get(c.captionTerm));
    EXPECT_NE(caption->Text(), c.captionTerm) << "the caption shows its raw term";
    EXPECT_FLOAT_EQ(caption->GetColor().a, 1.0f);

    EXPECT_EQ(game.Active("ResetProgressButtonImage"), c.resetOffered);
    if (c.resetOffered) {
        auto* image = game.Get<eng::UiImage>("ResetProgressButtonImage");
        auto* button = game.Get<eng::Button>("ResetProgressButtonImage");
        ASSERT_TRUE(image && button);
        EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);
        EXPECT_TRUE(button->mInteractable);
    }
    EXPECT_GE(game.ReadTrace().LogTime(c.logLine), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MainScreenSaved,
    testing::Values(SavedCase{0, "main_page_play", false, "There is not saves page - show play button"},
                    SavedCase{10, "main_page_continue", false, "There is a saves page - show continue button"},
                    SavedCase{12, "main_page_continue", true, "There is a saves page - show continue button"},
                    SavedCase{31, "main_page_continue", true, "There is a saves page - show continue button"},
                    SavedCase{40, "main_page_continue", true, "There is a saves page - show continue button"}));

TEST(MainScreen, TheResetButtonFadesInAQuarterSecondAfterThePlayButton) {
    fs::path data = TempFolder("quarter");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait-log to:\\sShowLogos 2\n"));
    // Held across frames, so each frame makes sure that they are still there.
    eng::Ref<eng::UiImage> play = game.Get<eng::UiImage>("GoGameButton");
    eng::Ref<eng::UiImage> reset = game.Get<eng::UiImage>("ResetProgressButtonImage");
    ASSERT_TRUE(play && reset);
    double playShown = -1, resetShown = -1;
    for (int frame = 0; frame < 60 * 12 && resetShown < 0; ++frame) {
        ASSERT_NO_FATAL_FAILURE(game.Frame());
        ASSERT_TRUE(play && reset) << "the title screen went at " << game.Time();
        if (playShown < 0 && play->GetColor().a > 0) playShown = game.Time();
        if (resetShown < 0 && reset->GetColor().a > 0) resetShown = game.Time();
        // Neither shows through the black during the logos.
        if (playShown < 0) {
            EXPECT_FLOAT_EQ(reset->GetColor().a, 0.0f);
        }
    }
    ASSERT_GE(playShown, 0);
    ASSERT_GE(resetShown, 0);
    EXPECT_NEAR(resetShown - playShown, 0.25, 1.5 * FRAME);
}

// ---- Play, continue, reset ----

struct ContinueCase {
    int lastSavingPoint;
    int page;
    int section;
};

class MainScreenContinue : public testing::TestWithParam<ContinueCase> {};

TEST_P(MainScreenContinue, ASavedPositionGoesStraightToItsPageAtItsSection) {
    const ContinueCase& c = GetParam();
    fs::path data = TempFolder("continue");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, c.lastSavingPoint));
    LiveGame game(data);
    const std::string page = std::to_string(c.page);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) +
                                      "tap GoGameButton\nwait-log Page\\schanged\\sfrom:\\s0\\sto:\\s" + page +
                                      " 10\nwait 2\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("to: ShowIntro"), 0);
    double title = trace.LogTime("to: ShowTitle");
    EXPECT_NEAR(trace.LogTime("Page changed from: 0 to: " + page) - title, 2.5, 3 * FRAME);
    EXPECT_GE(trace.LogTime("Loading new scene: Page" + page + "Scene"), 0);
    auto started = trace.All("screen", [&](const json& r) { return r["index"] == c.page; });
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["section"], c.section);
    EXPECT_EQ(SavedPoint(data), c.lastSavingPoint);
}

INSTANTIATE_TEST_SUITE_P(Positions, MainScreenContinue,
                         testing::Values(ContinueCase{20, 2, 0}, ContinueCase{21, 2, 1}, ContinueCase{31, 3, 1},
                                         ContinueCase{40, 4, 0}));

struct RefusedCase {
    int lastSavingPoint;
    const char* refusal;
};

class MainScreenRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(MainScreenRefused, ContinueTowardsAPageThatCannotBeShownOffersThePlayButtonAgain) {
    const RefusedCase& c = GetParam();
    fs::path data = TempFolder("refused");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, c.lastSavingPoint));
    const std::string playThenIdle = std::string("tap GoGameButton\n") + WAIT_IDLE + "wait 1\n";
    Trace trace = PlayOn(TitleOnlyAssets(), data, WAIT_IDLE + playThenIdle + playThenIdle);

    auto refusals = trace.All("log", [&](const json& r) { return r["text"] == c.refusal; });
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(trace.LogCount("Press postion: "), 2) << "the second tap reached the button";
    EXPECT_EQ(trace.LogCount("Screen state from: ShowTitle to: ShowIdle"), 2);
    EXPECT_EQ(trace.LogCount("to: ShowIntro"), 0);
    // The logo stopped the music; it plays again as the button comes back.
    for (auto& refusal : refusals) {
        double t = refusal["t"].get<double>();
        EXPECT_NEAR(trace.SoundTime("backgroundMusicChannel", "play", "", t), t, 1e-9) << t;
    }
    EXPECT_EQ(SavedPoint(data), c.lastSavingPoint);
}

INSTANTIATE_TEST_SUITE_P(Saves, MainScreenRefused,
                         testing::Values(RefusedCase{20, "Scene Page2Scene is not in the assets; staying on screen 0"},
                                         RefusedCase{70, "There is no screen 7; staying on screen 0"}));

TEST(MainScreen, TheFadedResetButtonCannotEraseTheProgressBeingContinued) {
    fs::path data = TempFolder("stray");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) +
                                      "wait 1\ntap GoGameButton\nwait 1\ntap ResetProgressButtonImage\n" +
                                      "wait-log Page\\schanged\\sfrom:\\s0\\sto:\\s3 10\n"));
    EXPECT_EQ(SavedPoint(data), 31);
    EXPECT_EQ(game.ReadTrace().LogCount("to: ShowIntro"), 0);
}

TEST(MainScreen, ResetThenPlayForgetsThePositionAndPlaysTheIntroduction) {
    fs::path data = TempFolder("reset");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) + "wait 1\ntap ResetProgressButtonImage\n"));
    EXPECT_EQ(SavedPoint(data), 0);
    Trace trace = game.ReadTrace();
    auto saves = trace.All("save");
    ASSERT_FALSE(saves.empty());
    EXPECT_EQ(saves.back()["lastSavingPoint"], 0);
    EXPECT_EQ(saves.back()["isFirstTime"], false);

    // The caption fades out and back in as the play line; the button goes.
    auto* caption = game.Get<eng::TextLabel>("GoGameText");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text(), eng::Localization::Get("main_page_continue"));
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.55\n"));
    caption = game.Get<eng::TextLabel>("GoGameText");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text(), eng::Localization::Get("main_page_play"));
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.6\n"));
    caption = game.Get<eng::TextLabel>("GoGameText");
    auto* image = game.Get<eng::UiImage>("ResetProgressButtonImage");
    auto* button = game.Get<eng::Button>("ResetProgressButtonImage");
    ASSERT_TRUE(caption && image && button);
    EXPECT_FLOAT_EQ(caption->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f);
    EXPECT_FALSE(button->mInteractable);

    ASSERT_NO_FATAL_FAILURE(game.Play(std::string("tap GoGameButton\n") + WAIT_INTRO + "wait 16\n"));
    trace = game.ReadTrace();
    ExpectPageRequested(trace, 1);
    EXPECT_EQ(trace.LogCount("Page changed from: 0 to: 3"), 0);
}

TEST(MainScreen, TapsOnThePlayButtonCountOnlyWhileItWaits) {
    fs::path data = TempFolder("taps");
    LiveGame game(data);
    // During the logos the black overlay takes the tap.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 2\ntap GoGameButton\nwait 4\ntap GoGameButton\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("Press postion: "), 0);
    EXPECT_EQ(trace.LogCount("to: ShowBreakAnimation"), 0);
    // Waiting: the first tap starts the break; a second one finds the state moved on.
    ASSERT_NO_FATAL_FAILURE(
        game.Play(std::string(WAIT_IDLE) + "tap GoGameButton\nwait 0.2\ntap GoGameButton\nwait 1\n"));
    trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("Press postion: "), 1);
    EXPECT_EQ(trace.LogCount("to: ShowBreakAnimation"), 1);
}

TEST(MainScreen, ThePlayTapShowsTheScreensOwnMarkerWhereTheFingerWas) {
    fs::path data = TempFolder("marker");
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) + "tap-at 1000 240\nwait 0.6\n"));
    auto* marker = game.Get<eng::UiImage>("GoodUiClickImage");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->Enabled());
    eng::CanvasPlacement placement;
    ASSERT_TRUE(eng::PlaceOnCanvas(*marker->Owner(), placement));
    EXPECT_NEAR(placement.pivot.x, 1000, 1);
    EXPECT_NEAR(placement.pivot.y, 240, 1);
    EXPECT_FLOAT_EQ(marker->Owner()->LocalScale().x, 1.0f);
    EXPECT_GE(game.ReadTrace().LogTime("Press postion: (1000.0, 240.0)"), 0);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.3\n"));
    marker = game.Get<eng::UiImage>("GoodUiClickImage");
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->GetColor().a, 0.0f);
    EXPECT_TRUE(marker->Enabled());
}

// ---- The introduction's lines are the storyteller's ----

struct NarrationCase {
    double at;  // seconds into the introduction
    const char* box;
    const char* term;
};

class MainScreenNarration : public testing::TestWithParam<NarrationCase> {};

TEST_P(MainScreenNarration, EachLineShowsInANarrationBoxWithoutATail) {
    const NarrationCase& line = GetParam();
    fs::path data = TempFolder("narration");
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) + "tap GoGameButton\n" + WAIT_INTRO));
    ASSERT_NO_FATAL_FAILURE(game.Play("wait " + std::to_string(line.at) + "\n"));
    auto* box = game.Get<SpeechBoxManager>(line.box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->SpeechTextState(), SpeechTextStateEnum::Shown);
    ASSERT_FALSE(box->SpeechBubbleTexts().empty());
    const SpeechBubbleTextVO& shown = box->SpeechBubbleTexts().front();
    EXPECT_EQ(shown.speechText, line.term);
    EXPECT_TRUE(shown.narration) << line.term << " is drawn as someone's speech";
    eng::SceneObject* tail = box->Owner()->Find("SpeechBoxTail");
    auto* tailImage = tail ? tail->GetComponent<eng::UiImage>() : nullptr;
    if (tailImage) {
        EXPECT_FLOAT_EQ(tailImage->GetColor().a, 0.0f) << line.term << " has a tail";
    }
}

// Each line well inside its showing: the first from 2.4 s, the second from
// 5.4 s, the third from 9.9 s.
INSTANTIATE_TEST_SUITE_P(Lines, MainScreenNarration,
                         testing::Values(NarrationCase{3.5, "SpeechBox1", "intro_page_text1"},
                                         NarrationCase{7.0, "SpeechBox2", "intro_page_text2"},
                                         NarrationCase{11.5, "SpeechBox2", "intro_page_text3"}));

// ---- Skipping the introduction ----

class MainScreenSkip : public testing::TestWithParam<double> {};

TEST_P(MainScreenSkip, SkippingEndsTheIntroductionOnceAndLeavesForPageOneASecondLater) {
    const double skipAt = GetParam();
    fs::path data = TempFolder("skip");
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) + "tap GoGameButton\n" + WAIT_INTRO));
    double intro = game.ReadTrace().LogTime("to: ShowIntro");
    ASSERT_NO_FATAL_FAILURE(game.Play("wait " + std::to_string(skipAt) + "\ntap IntroSkipButton\n"));
    double tapped = game.Time();

    // Both narration boxes vanish at once.
    auto* box1 = game.Get<SpeechBoxManager>("SpeechBox1");
    auto* box2 = game.Get<SpeechBoxManager>("SpeechBox2");
    ASSERT_TRUE(box1 && box2);
    for (auto* box : {box1, box2}) {
        EXPECT_EQ(box->SpeechTextState(), SpeechTextStateEnum::NotActive);
        eng::SceneObject* bubble = box->Owner()->Find("SpeechBoxImage");
        auto* image = bubble ? bubble->GetComponent<eng::UiImage>() : nullptr;
        ASSERT_NE(image, nullptr) << box->Owner()->Name() << " has no SpeechBoxImage";
        EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f);
    }
    auto* skip = game.Get<eng::Button>("IntroSkipButton");
    auto* sound = game.Get<eng::AudioChannel>("soundsChannel2");
    ASSERT_TRUE(skip && sound);
    EXPECT_FALSE(skip->mInteractable);
    // The intro's sound ends with the skip; too late to skip, it runs on, as long as the introduction.
    bool routineStillRan = skipAt < 14.4 - FRAME;
    EXPECT_EQ(sound->IsPlaying(), !routineStillRan);
    if (routineStillRan) {
        // The picture whitens for a second before page 1 is asked for.
        ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.9\n"));
        EXPECT_EQ(game.ReadTrace().LogCount("Page changed from: 0 to: 1"), 0);
        auto* lightning = game.Get<eng::SpriteImage>("IntroductionLightning");
        ASSERT_NE(lightning, nullptr);
        EXPECT_GT(lightning->GetColor().a, 0.8f);
    }
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 5\n"));
    Trace trace = game.ReadTrace();

    double request = trace.LogTime("Page changed from: 0 to: 1");
    ExpectPageRequested(trace, 1);
    if (routineStillRan) {
        EXPECT_NEAR(request - tapped, 1.0, 2 * FRAME);
    } else {
        // Too late to skip: the introduction's own white-out runs to its end.
        EXPECT_NEAR(request - intro, 15.4, 3 * FRAME);
    }
    // No narration line comes after the skip (page 1 may speak once it runs).
    double nextLine = trace.LogTime("Speech queue size is", tapped + FRAME);
    EXPECT_TRUE(nextLine < 0 || nextLine > request) << nextLine;
}

// Before the skip button shows, during the lightning, with both boxes busy,
// with the third line fading in, just before and just after the routine's end.
INSTANTIATE_TEST_SUITE_P(Moments, MainScreenSkip, testing::Values(0.3, 2.05, 2.5, 6.0, 9.95, 14.3, 14.6));

TEST(MainScreen, ASecondSkipIsIgnored) {
    fs::path data = TempFolder("skip2");
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(WAIT_IDLE) + "tap GoGameButton\n" + WAIT_INTRO +
                                      "wait 3\ntap IntroSkipButton\nwait 0.2\ntap IntroSkipButton\nwait 3\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("Page changed from: 0 to: 1"), 1);
    EXPECT_EQ(trace.LogCount("Screen 1 finished"), 1);
}

// ---- The developer page picker ----

TEST(MainScreen, TheMainMenuButtonBeforeTheTitlesPageRegistersStartsTheTitleOnceItDoes) {
    fs::path data = TempFolder("menu-early");
    LiveGame game(data);
    DeveloperView(game);
    // Page 1, then back to the title; its scene is loaded but its page has
    // not registered yet when the panel's main-menu button is pressed again.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1\ntap DTDevMenuButton\ntap DevPage1\nwait 4\nback\ntap MainMenuButton\n"
                                      "back\ntap MainMenuButton\nwait 3\n"));
    Trace trace = game.ReadTrace();
    double refused = trace.LogTime("Screen 0 waits for its page");
    ASSERT_GT(refused, 0);
    auto titles = trace.All("screen", [&](const json& r) { return r["index"] == 0 && r["t"].get<double>() > refused; });
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_LT(titles[0]["t"].get<double>() - refused, 0.2);
    EXPECT_GT(trace.LogTime("Screen state from: FadeIn to: ShowIdle", refused), refused);
}

TEST(MainScreen, LeavingDuringTheLogosNeverCallsBackIntoTheGoneTitleScreen) {
    fs::path data = TempFolder("leave");
    LiveGame game(data);
    DeveloperView(game);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1\ntap DTDevMenuButton\ntap DevPage4\nwait 10\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("to: ShowIdle"), 0);
    EXPECT_GE(trace.LogTime("to: ShowPanelsEnterEffectPart1"), 0);
}

TEST(MainScreen, ThePagePickerOpensInAnyStateAndLeavesTheSavedPositionAlone) {
    fs::path data = TempFolder("picker");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    LiveGame game(data);
    DeveloperView(game);
    EXPECT_FALSE(game.Active("DevMenuCanvas"));
    // During the logos.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1\ntap DTDevMenuButton\n"));
    EXPECT_TRUE(game.Active("DevMenuCanvas"));
    ASSERT_NO_FATAL_FAILURE(game.Play("tap DevPage4\nwait-log Page\\schanged\\sfrom:\\s0\\sto:\\s4 2\nwait 1\n"));
    Trace trace = game.ReadTrace();
    ExpectPageRequested(trace, 4);
    for (auto& save : trace.All("save")) EXPECT_EQ(save["lastSavingPoint"], 31);
    EXPECT_EQ(SavedPoint(data), 31);
    auto started = trace.All("screen", [](const json& r) { return r["index"] == 4; });
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["section"], 0);
}

// A player never meets the picker: a tap where it sits reaches what lies under
// it (the black of the logos, later nothing at all). With --developer
// it opens the page menu, and an entry leaves for its page.
struct PickerCase {
    const char* name;
    bool developer;
    double at;
    const char* hit;  // null: nothing takes the tap
};

class MainScreenPicker : public testing::TestWithParam<PickerCase> {};

TEST_P(MainScreenPicker, OnlyTheDeveloperViewShowsThePageMenu) {
    const PickerCase& row = GetParam();
    fs::path data = TempFolder("picker-view");
    std::vector<std::string> options;
    if (row.developer) options.push_back("--developer");
    std::string script = "wait " + std::to_string(row.at) + "\ntap DTDevMenuButton\nwait 0.1\n";
    if (row.developer) script += "tap DevPage2\nwait-log Page\\schanged\\sfrom:\\s0\\sto:\\s2 3\n";
    Trace trace = PlayOn(ADRIAN_ASSETS, data, script, options);

    auto taps = trace.All("tap");
    ASSERT_FALSE(taps.empty());
    EXPECT_EQ(taps[0]["hit"], row.hit ? json(row.hit) : json(nullptr));
    if (row.developer) {
        ExpectPageRequested(trace, 2);
    } else {
        EXPECT_EQ(trace.LogCount("Page changed from: 0"), 0);
        EXPECT_EQ(trace.LogCount("UI Click: DTDevMenuButton"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, MainScreenPicker,
    testing::Values(PickerCase{"PlayerDuringTheLogos", false, 1.0, "BlackLogosOverlay"},
                    PickerCase{"PlayerAtThePlayButton", false, 10.0, nullptr},
                    PickerCase{"DeveloperDuringTheLogos", true, 1.0, "DTDevMenuButton"},
                    PickerCase{"DeveloperAtThePlayButton", true, 10.0, "DTDevMenuButton"}),
    [](const auto& param) { return std::string(param.param.name); });

// The taps a random player or the F1 outlines know of follow the view: the
// picker is among them only while the developer view is on.
TEST(MainScreen, ThePickerTakesTapsOnlyWhileTheDeveloperViewIsOn) {
    fs::path data = TempFolder("picker-receivers");
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(WAIT_IDLE));
    auto offersPicker = [&game] {
        for (eng::UiImage* image : eng::TapReceivers(game.World()))
            if (image->Owner()->Name() == "DTDevMenuButton") return true;
        return false;
    };
    EXPECT_FALSE(offersPicker());
    DeveloperView(game);
    EXPECT_TRUE(offersPicker());
    game.World().SetDeveloperView(false);
    EXPECT_FALSE(offersPicker());
    ASSERT_NO_FATAL_FAILURE(game.Play("tap DTDevMenuButton\nwait 0.1\n"));
    EXPECT_FALSE(game.Active("DevMenuCanvas"));
}

// ---- The logos and the broken glass ----

// Each studio's name is part of its logo: through the whole 9 s the lettering
// is exactly as opaque as the picture it sits on.
TEST(MainScreen, EachLogoAndItsNameFadeTogether) {
    fs::path data = TempFolder("logos");
    LiveGame game(data);
    eng::Ref<eng::UiImage> tarvel = game.Get<eng::UiImage>("TarvelLogo");
    eng::Ref<eng::TextLabel> tarvelName = game.Get<eng::TextLabel>("TarvelLogoLettering");
    eng::Ref<eng::UiImage> quibrone = game.Get<eng::UiImage>("QuibroneLogo");
    eng::Ref<eng::TextLabel> quibroneName = game.Get<eng::TextLabel>("QuibroneLogoLettering");
    ASSERT_TRUE(tarvel && tarvelName && quibrone && quibroneName);
    float tarvelPeak = 0, quibronePeak = 0;
    while (game.Time() < 9.5) {
        ASSERT_NO_FATAL_FAILURE(game.Frame());
        ASSERT_TRUE(tarvel && tarvelName && quibrone && quibroneName);
        EXPECT_NEAR(tarvelName->GetColor().a, tarvel->GetColor().a, 1e-5) << "at " << game.Time();
        EXPECT_NEAR(quibroneName->GetColor().a, quibrone->GetColor().a, 1e-5) << "at " << game.Time();
        // One logo at a time.
        EXPECT_TRUE(tarvel->GetColor().a == 0 || quibrone->GetColor().a == 0) << "at " << game.Time();
        tarvelPeak = std::max(tarvelPeak, tarvel->GetColor().a);
        quibronePeak = std::max(quibronePeak, quibrone->GetColor().a);
    }
    EXPECT_FLOAT_EQ(tarvelPeak, 1.0f);
    EXPECT_FLOAT_EQ(quibronePeak, 1.0f);
    EXPECT_FLOAT_EQ(tarvelName->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(quibroneName->GetColor().a, 0.0f);
}

// The glass bursts out with the title logo, falls and fades while it plays,
// and is gone by the time the title lines change; the states keep their times.
TEST(MainScreen, TheBrokenGlassFallsAndFadesWhileTheLogoPlays) {
    fs::path data = TempFolder("glass");
    LiveGame game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(WAIT_IDLE));
    eng::SceneObject* shards = game.Object("TitleShards");
    ASSERT_TRUE(shards);
    EXPECT_FALSE(shards->ActiveSelf()) << "glass before the window breaks";
    std::vector<std::string> names;
    std::vector<eng::Vec3> starts;
    for (eng::SceneObject* shard : shards->Children()) {
        names.push_back(shard->Name());
        starts.push_back(shard->LocalPosition());
    }
    ASSERT_FALSE(names.empty());

    ASSERT_NO_FATAL_FAILURE(game.Play("tap GoGameButton\nwait-log to:\\sRemoveLogo 5\n"));
    EXPECT_TRUE(game.Active("TitleShards"));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_NEAR(game.Position(names[i]).y, starts[i].y, 0.05) << names[i];
        EXPECT_NEAR(game.Get<eng::SpriteImage>(names[i])->GetColor().a, 1.0f, 0.05f) << names[i];
    }
    double removed = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.RunTo(removed + 0.76));
    std::vector<float> halfway;
    for (size_t i = 0; i < names.size(); ++i) {
        halfway.push_back(game.Position(names[i]).y);
        EXPECT_LT(halfway[i], starts[i].y - 0.3) << names[i] << " hangs in the air";
        float alpha = game.Get<eng::SpriteImage>(names[i])->GetColor().a;
        EXPECT_GT(alpha, 0.1f) << names[i];
        EXPECT_LT(alpha, 0.95f) << names[i];
    }
    ASSERT_NO_FATAL_FAILURE(game.Play("wait-log to:\\sShowTitle 3\nwait 0.1\n"));
    for (size_t i = 0; i < names.size(); ++i) {
        // Faster and faster: the second half of the fall is the longer one.
        EXPECT_GT(halfway[i] - game.Position(names[i]).y, starts[i].y - halfway[i]) << names[i];
        EXPECT_FLOAT_EQ(game.Get<eng::SpriteImage>(names[i])->GetColor().a, 0.0f) << names[i];
    }
    Trace trace = game.ReadTrace();
    // The logo keeps its length: from the first of its 38 frames to the last, at 25 a second.
    EXPECT_NEAR(StateTime(trace, "ShowTitle") - StateTime(trace, "RemoveLogo"), 37.0 / 25.0, 2 * FRAME);
}

} // namespace
