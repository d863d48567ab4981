// Page 4, played headless on the bundled assets: the office fades in, the
// boss speaks after the opening's first cycle, a tap anywhere brings the
// closing card, and the game returns to the title screen without a loading
// indicator and without touching the saved position.
#include <gtest/gtest.h>

#include <string>

#include "LiveGameTestSupport.h"
#include "platform/Localization.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"

namespace {

using namespace livegame;

// From the title screen's page picker into page 4; the picker takes taps only
// in the developer view, which these games start in.
const char* const OPEN_PAGE_4 =
    "wait 0.5\ntap DTDevMenuButton\ntap DevPage4\nwait-log to:\\sShowPanelsEnterEffectPart1 5\n";

TEST(Page04, TheBossSpeaksOnlyAfterTheOpeningsFirstCycle) {
    fs::path data = TempFolder("p4-boss");
    LiveGame game(data);
    game.World().SetDeveloperView(true);
    ASSERT_NO_FATAL_FAILURE(game.Play(OPEN_PAGE_4));
    // Held across frames, so each step makes sure that they are still there.
    eng::Ref<eng::MovieClip> clip = game.Get<eng::MovieClip>("MainGAF");
    eng::Ref<eng::TextLabel> boss = game.Get<eng::TextLabel>("BossText");
    eng::Ref<eng::TextLabel> card = game.Get<eng::TextLabel>("ToBeContinuedText");
    ASSERT_TRUE(clip && boss && card);
    EXPECT_EQ(clip->SequenceName(), "Play");
    EXPECT_EQ(clip->GetWrapMode(), eng::WrapMode::Loop);
    EXPECT_TRUE(card->Enabled());
    EXPECT_FLOAT_EQ(card->GetColor().a, 0.0f);
    EXPECT_NE(boss->Text(), "page_04_boss_line");

    double entered = game.Time();
    while (clip->SequenceName() == "Play" && game.Time() < entered + 10) {
        EXPECT_FLOAT_EQ(boss->GetColor().a, 0.0f) << "at " << game.Time();
        ASSERT_NO_FATAL_FAILURE(game.Frame());
        ASSERT_TRUE(clip && boss) << "page 4 went at " << game.Time();
    }
    ASSERT_EQ(clip->SequenceName(), "Text");
    EXPECT_EQ(clip->GetWrapMode(), eng::WrapMode::Once);
    // One cycle of the opening: 50 frames at 25 a second.
    EXPECT_NEAR(game.Time() - entered, 2.0, 2 * FRAME);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1.05\n"));
    ASSERT_TRUE(clip && boss);
    EXPECT_FLOAT_EQ(boss->GetColor().a, 1.0f);

    // When the line's sequence ends the picture idles and the whole screen takes a tap.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait-log to:\\sWaitForUserInput 3\n"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->SequenceName(), "Idle");
    EXPECT_TRUE(clip->IsPlaying());
    EXPECT_TRUE(game.Active("UIAllScreen"));
    // The ends of the idle's cycles move nothing.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 3\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("to: WaitForUserInput"), 1);
    EXPECT_EQ(ClipPlays(trace, "MainGAF", "Text").size(), 1u);
}

TEST(Page04, NoTapReachesThePageBeforeItWaitsForOne) {
    fs::path data = TempFolder("p4-early");
    LiveGame game(data);
    game.World().SetDeveloperView(true);
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string(OPEN_PAGE_4) + "tap-at 960 540\nwait 1\ntap-at 400 300\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("to: ShowToBeContinued"), 0);
    EXPECT_EQ(trace.LogCount("UI Click: UIAllScreen"), 0);
    EXPECT_FALSE(game.Active("UIAllScreen"));
}

TEST(Page04, TheClosingCardRunsItsFullTimeAndReturnsToTheTitleWithTheFadeIn) {
    fs::path data = TempFolder("p4-card");
    LiveGame game(data);
    game.World().SetDeveloperView(true);
    ASSERT_NO_FATAL_FAILURE(
        game.Play(std::string(OPEN_PAGE_4) + "wait-log to:\\sWaitForUserInput 6\ntap UIAllScreen\n"));
    double card = game.Time();
    // Held across steps, so each step makes sure that they are still there.
    eng::Ref<eng::UiImage> overlay = game.Get<eng::UiImage>("BlackOverlay");
    eng::Ref<eng::TextLabel> text = game.Get<eng::TextLabel>("ToBeContinuedText");
    ASSERT_TRUE(overlay && text);
    EXPECT_NE(text->Text(), "page_04_to_be_continued");
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1.05\n"));
    ASSERT_TRUE(overlay && text);
    EXPECT_EQ(overlay->GetColor(), (eng::Color{0, 0, 0, 1}));
    EXPECT_EQ(text->GetColor(), (eng::Color{1, 1, 1, 1}));
    // A tap during the card changes nothing; the card ends on white as the title is asked for.
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIAllScreen\n"));
    while (game.ReadTrace().LogCount("Page changed from: 4 to: 0") == 0 && game.Time() < card + 5)
        ASSERT_NO_FATAL_FAILURE(game.Frame());
    ASSERT_TRUE(overlay && text);
    EXPECT_EQ(overlay->GetColor(), (eng::Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(text->GetColor().a, 0.0f);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait-log to:\\sShowIdle 6\n"));

    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("to: ShowToBeContinued"), 1);
    double back = trace.LogTime("Page changed from: 4 to: 0");
    EXPECT_NEAR(back - card, 3.5, 3 * FRAME);
    EXPECT_GE(trace.LogTime("Loading new scene: MainScreenScene", back), 0);
    // No loading indicator on the way back.
    EXPECT_TRUE(trace.All("clip", [back](const json& r) {
                         return r["object"] == "LoadingGAF" && r["event"] == "play" && r["t"].get<double>() >= back;
                     }).empty());
    // The title screen shows again with the 2 s fade, not the logos.
    double fadeIn = trace.LogTime("Screen state from: None to: FadeIn", back);
    ASSERT_GE(fadeIn, 0);
    EXPECT_EQ(trace.LogCount("to: ShowLogos"), 1);
    EXPECT_NEAR(trace.LogTime("from: FadeIn to: ShowIdle", fadeIn) - fadeIn, 2.0, 3 * FRAME);
    // Page 4 never changes the saved position.
    for (auto& save : trace.All("save")) EXPECT_EQ(save["lastSavingPoint"], 0);
}

TEST(Page04, WithTheStoryAtPageFourTheTitleOffersToContinueThereAgain) {
    fs::path data = TempFolder("p4-again");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 40));
    LiveGame game(data);
    const std::string playToPage4AndBack =
        "wait-log to:\\sShowIdle 12\ntap GoGameButton\nwait-log to:\\sShowPanelsEnterEffectPart1 10\n"
        "wait-log to:\\sWaitForUserInput 6\ntap UIAllScreen\nwait-log to:\\sFadeIn 6\n";
    ASSERT_NO_FATAL_FAILURE(game.Play(playToPage4AndBack));
    // A tap during the title's fade-in is taken by the black overlay.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.5\ntap GoGameButton\nwait-log to:\\sShowIdle 3\n"));
    EXPECT_EQ(game.ReadTrace().LogCount("Press postion: "), 1);
    auto* caption = game.Get<eng::TextLabel>("GoGameText");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text(), eng::Localization::Get("main_page_continue"));
    ASSERT_NO_FATAL_FAILURE(game.Play("tap GoGameButton\nwait-log to:\\sShowPanelsEnterEffectPart1 10\n"));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("Page changed from: 0 to: 4"), 2);
    EXPECT_EQ(trace.LogCount("to: ShowIntro"), 0);
    EXPECT_EQ(SavedPoint(data), 40);
}

} // namespace
