// A new screen is a folder, a scene and one row: a small sixth screen, its
// page written here and its scene and lines added to a copy of the bundled
// pack, is played through the real screen flow from the title's developer
// picker and back, saves at its section, and is continued from the title.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FlowTestSupport.h"
#include "LiveGameTestSupport.h"
#include "app/App.h"
#include "flow/PageTables.h"
#include "flow/StatePageScript.h"
#include "platform/Fields.h"
#include "platform/World.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Page05States {
    enum class SCREEN_STATE { None = 0, BellWaits = 1, BellRung = 2, Leaving = 3 };
    static constexpr SCREEN_STATE LAST = SCREEN_STATE::Leaving;
    // The names follow the enum's values, 0 to 3. A new state needs its name at the matching
    // place, and LAST has to move to it.
    static constexpr std::array NAMES{"None", "BellWaits", "BellRung", "Leaving"};
};

// The hall: the bell is rung (the page's checkpoint), then the door leads
// back to the title.
class Page05Script : public StatePageScript<Page05States> {
    ENG_COMPONENT(Page05Script)
public:
    using S = SCREEN_STATE;
    // Both pointers stay null until Bind connects them to objects of the scene. The page doesn't
    // own them.
    eng::SceneObject* mUIBell = nullptr;
    eng::SceneObject* mUIDoor = nullptr;

    static AssetNeeds Needs() { return {}; }

    void Bind(eng::Fields& f) override {
        f.Object("mUIBell", mUIBell);
        f.Object("mUIDoor", mUIDoor);
    }
    void OnCreate() override {
        InitBaseScript();
        StartCommon();
    }
    void OnStartScreen() override {
        HandleMarksOnUI();
        // Section 1 is what RingBell saves. A continued game therefore starts with the door open
        // to taps and needs no second ring, while any other section starts at the bell.
        SetState(mPageCurrentSection == 1 ? S::BellRung : S::BellWaits);
    }
    void OnUIPress(eng::SceneObject* ui) override {
        // The table is shared by all instances, so it names the hot spots by member pointer and
        // gets the page as an argument. The lambda captures nothing, which lets it serve as a
        // plain constant here.
        static constexpr TapRoute<Page05Script> TAPS[] = {
            {.hotSpot = &Page05Script::mUIBell, .when = nullptr, .action = [](Page05Script& p) { p.RingBell(); }},
            {.hotSpot = &Page05Script::mUIDoor, .when = nullptr, .action = Go<S::Leaving>},
        };
        RouteTap(*this, std::span<const TapRoute<Page05Script>>(TAPS), ui);
    }

private:
    void RingBell() {
        // The number has to agree with the one OnStartScreen compares against. Saved on screen 5
        // it appears as the saving point 51.
        SaveCheckpoint(1);
        SetState(S::BellRung);
    }
    bool EnterState(S state) override {
        // Marks are cleared before the new state enables its own object, so the bell is no longer
        // marked once the door is.
        TurnOffAllMarks();
        switch (state) {
        case S::BellWaits: EnableUI(mUIBell); break;
        case S::BellRung: EnableUI(mUIDoor); break;
        case S::Leaving: SendScreenFinishedEvent(false, 0, false, true); break;
        case S::None: break;
        }
        return true;
    }
};

// The index must be the next free one after the game's own screens 0 to 4. The page type names the
// same class that registerPage registers.
ScreenRow SixthScreen() {
    return {.screen = 5,
            .scene = "Page5Scene",
            .soundFolder = "Page05",
            .pageType = Page05Script::TYPE_NAME,
            .menuTerm = "dev_menu_page5",
            .registerPage = [](eng::ComponentRegistry& registry) { registry.Register<Page05Script>(); },
            .needs = &Page05Script::Needs};
}

// The bundled pack, with the sixth screen's scene, lines and music added.
fs::path PackWithASixthScreen() {
    // The pack is built by the first call and reused by the later ones in this process. A second
    // build would fail, because the links and copied files would already exist.
    static fs::path pack;
    if (!pack.empty()) return pack;
    pack = RunTempFolder("sixth-pack");
    const fs::path bundled = ADRIAN_ASSETS;
    const fs::path fixture = fs::path(ADRIAN_TEST_FIXTURES) / "sixth";
    // Folders that stay as they are can be links. Scenes and localization get new files, so they
    // are copied; writing through a link would change the bundled pack itself.
    for (const char* folder : {"clips", "images", "templates"}) fs::create_directory_symlink(bundled / folder, pack / folder);
    for (const char* folder : {"scenes", "localization"}) fs::copy(bundled / folder, pack / folder, fs::copy_options::recursive);
    fs::create_directories(pack / "sounds");
    // The sounds folder is a real one that holds links to the bundled subfolders, so that Page05
    // can be added beside them without copying the audio.
    for (const auto& folder : fs::directory_iterator(bundled / "sounds"))
        if (folder.is_directory()) fs::create_directory_symlink(folder.path(), pack / "sounds" / folder.path().filename());
    fs::copy_file(fixture / "scenes" / "Page5Scene.json", pack / "scenes" / "Page5Scene.json");
    for (const char* lines : {"English.page05.json", "Spanish.page05.json"})
        fs::copy_file(fixture / lines, pack / "localization" / lines);
    fs::create_directories(pack / "sounds" / "Page05");
    flowtest::WriteWav(pack / "sounds" / "Page05" / "background_music.wav", 2.0f);
    return pack;
}

struct SixthRun {
    int status = -1;
    std::vector<json> trace;
    std::string output;

    std::vector<json> All(const std::string& type) const {
        std::vector<json> records;
        for (const json& r : trace)
            if (r.value("type", "") == type) records.push_back(r);
        return records;
    }
    // The indexes in the order the screens started, repeats included, so a trip from the title to
    // the page and back reads 0, 5, 0.
    std::vector<int> ScreensStarted() const {
        std::vector<int> screens;
        for (const json& r : All("screen")) screens.push_back(r["index"].get<int>());
        return screens;
    }
};

SixthRun PlaySixth(const fs::path& data, const std::string& script, std::vector<std::string> more = {}) {
    fs::path work = TempFolder("sixth-run");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game reads it.
    std::ofstream(work / "script.txt") << script;
    std::vector<std::string> args{"adrian",   "--headless", "--script", (work / "script.txt").string(),
                                  "--trace",  (work / "trace.jsonl").string(), "--data-dir", data.string(),
                                  "--assets", PackWithASixthScreen().string(), "--seed", "5"};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, so the extra arguments are added before this
    // loop and the vector must not change after it.
    for (auto& a : args) argv.push_back(a.data());
    SixthRun run;
    std::ostringstream output;
    // Standard output is caught for the runs that print a list or a report, then given back to
    // cout before any expectation is checked.
    std::streambuf* kept = std::cout.rdbuf(output.rdbuf());
    run.status = RunApp(int(argv.size()), argv.data(), {}, {SixthScreen()});
    std::cout.rdbuf(kept);
    run.output = output.str();
    // The tests after this one play the game's own screens.
    std::string error;
    UseScreens(ScreensCatalogue(), error);
    // A run that wrote no trace leaves the stream unreadable, the loop ends at once and the record
    // list stays empty.
    std::ifstream in(work / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) run.trace.push_back(json::parse(line));
    return run;
}

} // namespace

TEST(SixthScreen, OneRowMakesAScreenThatTheTitleOpensThatSavesItsSectionAndThatContinueResumes) {
    fs::path data = TempFolder("sixth-data");
    // In the wait-log lines \s takes the place of each space in the message, since a plain space
    // separates the pattern from the number after it. The $ keeps "screen: 5" from matching a
    // longer number.
    SixthRun first = PlaySixth(data,
                         "wait 1\ntap DTDevMenuButton\ntap DevPage5\n"
                         "wait-log Starting\\sscreen:\\s5$ 10\ntap UIBell\nwait 0.5\ntap UIDoor\n"
                         "wait-log Page\\schanged\\sfrom:\\s5\\sto:\\s0 5\nwait 2\n",
                         {"--developer"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.ScreensStarted(), (std::vector<int>{0, 5, 0}));
    ASSERT_FALSE(first.All("save").empty());
    EXPECT_EQ(first.All("save").back()["lastSavingPoint"], 51) << "the bell is the sixth screen's section 1";
    EXPECT_EQ(livegame::SavedPoint(data), 51);

    // A player's run: the title's play button continues at the saved section.
    SixthRun second = PlaySixth(data, "wait-log to:\\sShowIdle$ 12\ntap GoGameButton\n"
                                "wait-log Starting\\sscreen:\\s5$ 40\ntap UIDoor\n"
                                "wait-log Page\\schanged\\sfrom:\\s5\\sto:\\s0 5\nwait 1\n");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.ScreensStarted(), (std::vector<int>{0, 5, 0}));
    auto resumed = second.All("screen");
    // Guards the index below: entry 0 is the title and entry 1 the resumed page. The script taps
    // the door without ringing the bell, which works only because section 1 starts in BellRung.
    ASSERT_GE(resumed.size(), 2u);
    EXPECT_EQ(resumed[1]["section"], 1);
}

TEST(SixthScreen, TheAssetCheckAndTheScreenListKnowTheNewRow) {
    fs::path data = TempFolder("sixth-data");
    SixthRun check = PlaySixth(data, "", {"--check-assets"});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("nothing is missing"), std::string::npos) << check.output;

    SixthRun list = PlaySixth(data, "", {"--list-screens"});
    ASSERT_EQ(list.status, 0);
    std::istringstream lines(list.output);
    std::vector<json> screens;
    for (std::string line; std::getline(lines, line);) screens.push_back(json::parse(line));
    // The game's own five screens and the added one, one JSON object per line of output.
    ASSERT_EQ(screens.size(), 6u);
    EXPECT_EQ(screens[5], (json{{"screen", 5}, {"scene", "Page5Scene"}, {"soundFolder", "Page05"},
                                {"page", "Page05Script"}, {"pagesInScene", 1}}));
}

TEST(SixthScreen, RowsOutOfOrderOrRepeatingASceneAreRefused) {
    struct Case {
        const char* name;
        ScreenRow row;
        const char* error;
    };
    // Each row is faulty in one respect: an index of 7 where 5 comes next, the scene of screen 1
    // used again, or no sound folder.
    const Case CASES[] = {
        {"IndexNotNext", {.screen = 7, .scene = "Page7Scene", .soundFolder = "Page07", .pageType = "Page07Script"},
         "screen row 5 (Page7Scene) has the index 7"},
        {"SceneOfPage1", {.screen = 5, .scene = "Page1Scene", .soundFolder = "Page05", .pageType = "Page05Script"},
         "screen row 5 (Page1Scene) repeats the scene of screen 1"},
        {"NoSoundFolder", {.screen = 5, .scene = "Page5Scene", .pageType = "Page05Script"},
         "screen row 5 (Page5Scene) needs a scene, a sound folder and a page type"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the catalogue, so a refused row doesn't carry over
        // into the next.
        std::vector<ScreenRow> rows = ScreensCatalogue();
        rows.push_back(c.row);
        std::string error;
        EXPECT_FALSE(UseScreens(rows, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(GameScreens().size(), ScreensCatalogue().size()) << "the table is left as it was";
    }
}
