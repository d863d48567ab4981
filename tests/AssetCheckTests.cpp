// `adrian --check-assets`: the bundled pack has everything the code asks
// for, and a broken pack has each of its gaps named.
#include <gtest/gtest.h>

#include <string>

#include "ShellTestSupport.h"

namespace {

ShellRun RunCheck(const std::string& extraArguments) {
    return RunShell(std::string(ADRIAN_BINARY) + " --check-assets " + extraArguments);
}

TEST(AssetCheck, TheBundledPackHasEverythingTheGameAsksFor) {
    ShellRun run = RunCheck("");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("nothing is missing"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("gap: "), std::string::npos) << run.output;
}

// The fixture pack is broken on purpose, one fault of each kind.
TEST(AssetCheck, ABrokenPackFailsAndNamesEveryGap) {
    ShellRun run = RunCheck("--assets " + std::string(ADRIAN_TEST_FIXTURES) + "/assetcheck");
    EXPECT_EQ(run.status, 1) << run.output;

    const char* const expected[] = {
        // Loading the scenes: bad sequence, missing clip file, bad property,
        // unresolved field, unbound button method.
        "scene BrokenScene, object 'All/Dancer', component MovieClip: clip FixtureOffice has no sequence \"Dance\"",
        "object 'All/Ghost', component MovieClip: clip file",
        "NoSuchClip.json is missing",
        "object 'All/Sign', component SpriteImage: property \"size\" must be [x, y]",
        "behaviour Page04Script on 'Page04', field mMainGAF: no object at path 'All/NoSuchObject'",
        "field mUIAllScreen: no object named 'UIAllScreen'",
        "component Button: no behaviour offers the method \"OnUINothing\"",
        // What a screen's scene must be for the screen flow and the players.
        "scene Page4Scene, object 'All/BossText': term \"fixture_boss_line\" has no English line",
        "scene Page4Scene: page object 'Page04' has no Canvas/BackgroundImage",
        // Pictures that do not parse, a sheet's missing image and mixed durations, a pose and a caption.
        "scene Page4Scene, object 'All/Board': picture \"broken.svg\" (",
        "broken.svg) does not parse: ",
        "scene Page4Scene, object 'All/Photo': picture \"notapng\": picture file ",
        "notapng.png is not a PNG",
        "scene Page4Scene, object 'All/Walker': clip FixtureSheet: its sheet fixture_sheet.json names the image "
        "\"fixture_sheet.png\", which is not in",
        "scene Page4Scene, object 'All/Walker': clip FixtureSheet: its sheet fixture_sheet.json mixes frame durations "
        "(100 to 150 ms)",
        "scene Page4Scene, object 'All/Poser': picture \"nopose.svg\" is not in",
        "scene Page4Scene, object 'All/Poser': clip FixturePoser, sequence 'Walk': term \"fixture_walk_caption\" has no "
        "English line",
        // The screens' needs: sequences, terms, sounds, missing scenes and templates.
        "scene Page4Scene (needed by Page04Script): clip FixtureOffice on 'All/MainGAF' has no sequence \"Text\"",
        "scene Page4Scene (needed by Page04Script): clip FixtureOffice on 'All/MainGAF' has no sequence \"Idle\"",
        "scene MainScreenScene (needed by MainScreenScript): the file",
        "scene MainScreenScene (needed by MainScreenScript): term \"intro_page_text3\" has no English line",
        "scene MainScreenScene (needed by MainScreenScript): sound \"Thunder\" is not in sounds/Splash or sounds/General",
        "template GameMenuCanvas (needed by GameMenuCanvasScript): sound \"ButtonClick\" cannot be read",
        "template GameMenuCanvas (needed by GameMenuCanvasScript): sound \"BadUIClick\" is not in sounds/General",
        "template GameMenuCanvas (needed by GameMenuCanvasScript): term \"ui_main_menu\" has no English line",
        "template LoadingIcon (needed by LoadingIconScript): the file",
        "template LoadingIcon (needed by LoadingIconScript): term \"ui_loading\" has no English line",
    };
    for (const char* gap : expected) EXPECT_NE(run.output.find(gap), std::string::npos) << gap << "\n" << run.output;

    // What the fixture does have is not reported.
    EXPECT_EQ(run.output.find("\"main_page_play\""), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("has no sequence \"Play\""), std::string::npos) << run.output;
}

TEST(AssetCheck, AMissingAssetFolderIsAFailureNotASilentPass) {
    ShellRun run = RunCheck("--assets /nonexistent/adrian-assets");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("localisation table"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("MainScreenScene.json is missing"), std::string::npos) << run.output;
}

} // namespace
