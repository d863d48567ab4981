// Page 4, played headless on the bundled assets: the office fades in, the
// boss speaks after the opening's first cycle, a tap anywhere brings the
// closing card, and the game returns to the title screen without a loading
// indicator and without touching the saved position.
// The pictures of Adrian that page 4 and the title draw by themselves keep
// the line weight the pages draw him with.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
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
    eng::Ref<eng::MovieClip> office = game.Get<eng::MovieClip>("MainGAF");
    ASSERT_TRUE(overlay && text && office);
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
    // The card's page has gone inactive, the office is still loaded for this
    // frame: it is out of view, not shown bare between the white and the title.
    ASSERT_TRUE(office);
    EXPECT_LE(office->Owner()->Position().y, -29.0f);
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

// ---- The shared characters keep their line weights ----

// A character picture is drawn 100 viewBox units to its figure's width, so its
// outline is as heavy as the figure is wide: world units per viewBox unit.
double ViewBoxWidth(const std::string& picture) {
    std::ifstream in(fs::path(ADRIAN_ASSETS) / "images" / picture);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch view;
    std::string svg = text.str();
    if (!std::regex_search(svg, view, std::regex(R"(viewBox="\s*[-\d.]+\s+[-\d.]+\s+([\d.]+))"))) return 0;
    return std::stod(view[1]);
}

json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

// The heaviest line any clip draws Adrian with, on any page.
double HeaviestClipLine() {
    double heaviest = 0;
    for (auto& entry : fs::directory_iterator(fs::path(ADRIAN_ASSETS) / "clips")) {
        json clip = ReadJson(entry.path());
        if (!clip.is_object() || !clip.contains("sequences")) continue;
        for (auto& sequence : clip["sequences"]) {
            std::string pose = sequence.value("pose", "");
            if (pose.rfind("characters/adrian", 0) != 0) continue;
            json figure = sequence.contains("figure") ? sequence["figure"] : clip.value("figure", json::array());
            double view = ViewBoxWidth(pose);
            if (figure.size() == 2 && view > 0) heaviest = std::max(heaviest, figure[0].get<double>() / view);
        }
    }
    return heaviest;
}

// Every picture of Adrian a scene draws by itself, with its drawn width.
void AdrianPictures(const json& object, std::vector<std::pair<std::string, double>>& found) {
    for (auto& component : object.value("components", json::array()))
        if (component.value("type", "") == "SpriteImage" &&
            component.value("sprite", "").rfind("characters/adrian", 0) == 0)
            found.emplace_back(component["sprite"].get<std::string>(), component["size"][0].get<double>());
    for (auto& child : object.value("children", json::array())) AdrianPictures(child, found);
}

class Page04Figures : public testing::TestWithParam<const char*> {};

TEST_P(Page04Figures, AdrianIsDrawnNoHeavierThanOnThePages) {
    double heaviest = HeaviestClipLine();
    ASSERT_GT(heaviest, 0) << "no clip draws Adrian";
    json scene = ReadJson(fs::path(ADRIAN_ASSETS) / "scenes" / (std::string(GetParam()) + ".json"));
    ASSERT_TRUE(scene.is_object());
    std::vector<std::pair<std::string, double>> pictures;
    for (auto& object : scene["objects"]) AdrianPictures(object, pictures);
    ASSERT_FALSE(pictures.empty()) << GetParam() << " draws no Adrian of its own";
    for (auto& [picture, width] : pictures) {
        double view = ViewBoxWidth(picture);
        ASSERT_GT(view, 0) << picture;
        // A tenth over the heaviest is still the same weight to the eye.
        EXPECT_LE(width / view, heaviest * 1.1)
            << picture << " drawn " << width << " wide: its outline is heavier than on any page";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Page04Figures, testing::Values("Page4Scene", "MainScreenScene"));

} // namespace
