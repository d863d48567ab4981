// Play analytics: each event's name, parameters, their types and the log
// line, as written to the analytics file of the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "TempFolders.h"
#include "analytics/AnalyticsUtils.h"
#include "core/PlayerDataVO.h"
#include "core/Singleton.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each test its own temporary folder, fresh singletons and an analytics file to read back.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = TempFolder("analytics");
        fs::create_directories(mRoot / "assets");
        eng::Log::SetEcho(false);
        // Must come before Instance() below, so that no AnalyticsUtils from an earlier test is
        // carried over.
        SingletonRegistry::ResetAll();
        // The folder is set before Initialize, because the id that events carry as their user is
        // kept in it.
        eng::DataFolder::SetPath(mRoot / "data");
        eng::Analytics::SetOutputFile((mRoot / "data" / "analytics.jsonl").string());
        mWorld = std::make_unique<eng::World>(eng::WorldSettings{mRoot / "assets", {1920, 1080}}, mDevice, mText);
        analytics = AnalyticsUtils::Instance();
        analytics->Initialize();
        // Started last, so lines logged during the set-up are not in the capture.
        mLog = std::make_unique<eng::LogCapture>();
    }

    void TearDown() override {
        mLog.reset();
        mWorld.reset();
        eng::Analytics::SetOutputFile("");
    }

    // Reads the whole file again at each call, one JSON value per line in the order written. A
    // file that does not exist yet gives an empty list, and a line that is not valid JSON throws
    // and so fails the test.
    std::vector<json> Events() const {
        std::vector<json> out;
        std::ifstream in(mRoot / "data" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }

    fs::path mRoot;
    // The world is built with the device and the measurer, so they are declared before it: members
    // are destroyed in reverse order, and these two must outlive it.
    eng::AudioDevice mDevice;
    eng::TextMeasurer mText;
    std::unique_ptr<eng::World> mWorld;
    std::unique_ptr<eng::LogCapture> mLog;
    AnalyticsUtils* analytics = nullptr;
};

// The inner pairs start with strings, so the json library builds an object from them, such as
// {"type": "int", "value": 11}.
json Param(const char* type, json value) { return {{"type", type}, {"value", std::move(value)}}; }

struct EventRow {
    const char* what;
    std::function<void(AnalyticsUtils&)> send;
    const char* name;
    json params;
    const char* logLine;  // empty: the event logs nothing
};

TEST_F(AnalyticsTest, EachEventCarriesItsNameParametersAndTypes) {
    // The row of 5000000000 seconds is beyond 4294967295, the largest unsigned 32-bit number. A
    // time cut to 32 bits on its way to the file would come back as 705032704 and fail.
    const EventRow rows[] = {
        {"screen start", [](AnalyticsUtils& a) { a.SendScreenEvent("Page1"); }, "ScreenStart",
         {{"name", Param("string", "Page1")}}, "Screen event for : Page1"},
        {"section time", [](AnalyticsUtils& a) { a.SendScreenTiming("Page2", 0, 59); }, "ScreenTime",
         {{"name", Param("string", "Page2")}, {"section", Param("int", 0)}, {"time", Param("long", 59)}},
         "Section 0 for screen Page2 took 59 sec"},
        {"section time beyond 32 bits", [](AnalyticsUtils& a) { a.SendScreenTiming("Page3", 1, 5000000000L); },
         "ScreenTime",
         {{"name", Param("string", "Page3")}, {"section", Param("int", 1)}, {"time", Param("long", 5000000000L)}},
         "Section 1 for screen Page3 took 5000000000 sec"},
        {"milestone", [](AnalyticsUtils& a) { a.SendGameFlow("Page1", AnalyticsUtils::FLOW__PAGE1__TOOK_BALL); },
         "GameFlow",
         {{"name", Param("string", "Page1")}, {"eventId", Param("int", 11)}, {"param", Param("long", 0)}}, ""},
        {"milestone with a value", [](AnalyticsUtils& a) { a.SendGameFlow("Page3", 19, 7); }, "GameFlow",
         {{"name", Param("string", "Page3")}, {"eventId", Param("int", 19)}, {"param", Param("long", 7)}}, ""},
        {"taps", [](AnalyticsUtils& a) { a.SendScreenClicks("Page2", 42); }, "ScreenClicks",
         {{"name", Param("string", "Page2")}, {"clicks", Param("int", 42)}}, ""},
        {"button", [](AnalyticsUtils& a) { a.SendButtonClicked("MainScreen", AnalyticsUtils::BUTTON__PLAY); },
         "ButtonClick", {{"name", Param("string", "MainScreen")}, {"button", Param("string", "play")}}, ""},
        {"riddle solved",
         [](AnalyticsUtils& a) { a.SendRiddleSuccessStatus(AnalyticsUtils::RIDDLE__SCREEN3_MACHINE, true); },
         "ButtonClick", {{"riddleName", Param("string", "screen3_machine")}, {"success", Param("bool", true)}}, ""},
        {"riddle failed",
         [](AnalyticsUtils& a) { a.SendRiddleSuccessStatus(AnalyticsUtils::RIDDLE__SCREEN3_MACHINE, false); },
         "ButtonClick", {{"riddleName", Param("string", "screen3_machine")}, {"success", Param("bool", false)}}, ""},
    };
    for (auto& row : rows) {
        // Comparing the count before and after shows that the call wrote exactly one event, which
        // is then the last in the file. The assertion also keeps back() from being called on an
        // empty list.
        size_t before = Events().size();
        mLog->Clear();
        row.send(*analytics);
        auto events = Events();
        ASSERT_EQ(events.size(), before + 1) << row.what;
        const json& event = events.back();
        EXPECT_EQ(event["name"], row.name) << row.what;
        // JSON numbers do not tell int from long, so the type string beside each value is what
        // catches a changed type.
        EXPECT_EQ(event["params"], row.params) << row.what;
        if (*row.logLine) {
            // Asserted rather than expected, because the next checks read element 0.
            ASSERT_EQ(mLog->Lines().size(), 1u) << row.what;
            EXPECT_EQ(mLog->Lines()[0].level, eng::LogLevel::Message) << row.what;
            EXPECT_EQ(mLog->Lines()[0].text, row.logLine) << row.what;
        } else {
            EXPECT_TRUE(mLog->Lines().empty()) << row.what;
        }
    }
}

TEST_F(AnalyticsTest, EventsCarryTheDeviceIdAsTheUser) {
    const std::string& id = eng::DataFolder::DeviceId();
    EXPECT_EQ(eng::Analytics::UserId(), id);
    // Read from the disk as well, since the file is what a later run has to go by.
    std::ifstream kept(mRoot / "data" / "device_id");
    std::string stored;
    std::getline(kept, stored);
    EXPECT_EQ(stored, id);

    analytics->SendScreenEvent("Page4");
    EXPECT_EQ(Events().back()["user"], id);
}

TEST_F(AnalyticsTest, TheUserIdStaysTheSameAcrossRunsOnOneDataFolder) {
    std::string first = eng::Analytics::UserId();
    // Dropping the world and the singletons stands for the end of one run, and what follows for
    // the start of the next.
    mWorld.reset();
    SingletonRegistry::ResetAll();
    // Overwrites the id held in memory, so the match at the end has to come from Initialize
    // setting it again.
    eng::Analytics::SetUserId("");
    eng::DataFolder::SetPath(mRoot / "data");
    mWorld = std::make_unique<eng::World>(eng::WorldSettings{mRoot / "assets", {1920, 1080}}, mDevice, mText);
    AnalyticsUtils::Instance()->Initialize();
    EXPECT_EQ(eng::Analytics::UserId(), first);
}

// The data folder's own files are written only inside it: a link in the
// place of the device id or of the analytics log is never followed, and a
// FIFO there never blocks. A log that cannot be written is reported once.
struct FolderFileRow {
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* file;
    bool fifo;  // else a link to a file outside the folder
};

class DataFolderFiles : public ::testing::TestWithParam<FolderFileRow> {};

// Puts the link or FIFO in place before the folder is set, then asks for the id and logs two
// events. The text outside must come through unchanged in each row.
TEST_P(DataFolderFiles, AreWrittenOnlyInsideTheFolder) {
    const FolderFileRow& row = GetParam();
    fs::path root = TempFolder("data-folder-files");
    fs::path data = root / "data", outside = root / "outside.txt";
    fs::create_directories(data);
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // anything could write through the link.
    std::ofstream(outside) << "not the game's\n";
    if (row.fifo) ASSERT_EQ(mkfifo((data / row.file).c_str(), 0600), 0);
    else fs::create_symlink(outside, data / row.file);
    // Opened before the folder and the output file are set, so a report made at either step is
    // counted too.
    eng::LogCapture log;
    eng::DataFolder::SetPath(data);
    eng::Analytics::SetOutputFile((data / "analytics.jsonl").string());
    const std::string& id = eng::DataFolder::DeviceId();
    eng::Analytics::LogEvent("first", {});
    eng::Analytics::LogEvent("second", {});
    eng::Analytics::SetOutputFile("");
    std::ifstream kept(outside);
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "not the game's\n");
    // An id is handed out in each row, even where a link stood in the place of its file.
    EXPECT_EQ(id.size(), 32u);
    if (std::string(row.file) == "device_id") {
        // symlink_status looks at the entry itself. Plain status would follow a link still
        // standing there and report its target as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "device_id"))) << "the id is kept in a file of its own";
    } else {
        // Both events meet the same blocked file, so a count of 2 would mean the report is
        // repeated for each event.
        EXPECT_EQ(log.Count("could not be written to"), 1) << "said once for both events";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DataFolderFiles,
                         ::testing::Values(FolderFileRow{"DeviceIdLinkedOut", "device_id", false},
                                           FolderFileRow{"AnalyticsLinkedOut", "analytics.jsonl", false},
                                           FolderFileRow{"AnalyticsFifo", "analytics.jsonl", true}),
                         [](const auto& each) { return std::string(each.param.name); });

// Opening a FIFO normally waits for the other end, and nothing here opens it, so a plain open of
// device_id would hang the test instead of failing a check.
TEST(DataFolderFile, AFifoInThePlaceOfTheDeviceIdIsReplacedWithoutBlocking) {
    fs::path data = TempFolder("device-id-fifo");
    ASSERT_EQ(mkfifo((data / "device_id").c_str(), 0600), 0);
    eng::DataFolder::SetPath(data);
    EXPECT_EQ(eng::DataFolder::DeviceId().size(), 32u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "device_id")));
}

// Milestone ids index the progress record's marks of one screen, so each page's
// ids must be distinct and below the marks kept per screen.
TEST(AnalyticsMilestones, EachPagesIdsAreDistinctAndFitTheProgressMarks) {
    const std::vector<std::vector<int>> pages = {
        {AnalyticsUtils::OPENING_SCREEN__NEW_GAME},
        {AnalyticsUtils::FLOW__PAGE1__START, AnalyticsUtils::FLOW__PAGE1__CAT_OUT_OF_WINDOW,
         AnalyticsUtils::FLOW__PAGE1__TOOK_BALL, AnalyticsUtils::FLOW__PAGE1__SHAKE_FAST,
         AnalyticsUtils::FLOW__PAGE1__DRANK_COFFEE, AnalyticsUtils::FLOW__PAGE1__TOOK_KEY,
         AnalyticsUtils::FLOW__PAGE1__GOT_OUT},
        {AnalyticsUtils::FLOW__PAGE2__START, AnalyticsUtils::FLOW__PAGE2__TOOK_BROOM,
         AnalyticsUtils::FLOW__PAGE2__TOOK_SCREWDRIVER, AnalyticsUtils::FLOW__PAGE2__TOOK_WHEEL,
         AnalyticsUtils::FLOW__PAGE2__WHEEL_IN_PLACE, AnalyticsUtils::FLOW__PAGE2__GO_OUT},
        {AnalyticsUtils::FLOW__PAGE3__START, AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_FIRST_TIME,
         AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_SECOND_TIME, AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_THIRD_TIME,
         AnalyticsUtils::FLOW__PAGE3__GOT_TO_MACHINE, AnalyticsUtils::FLOW__PAGE3__MACHINE_IS_ACTIVATED,
         AnalyticsUtils::FLOW__PAGE3__SOLVED_PUZZLE, AnalyticsUtils::FLOW__PAGE3__GOT_ON_TRAIN},
    };
    // The ids are pinned as numbers, so renumbering a constant fails here even if the ids stay
    // distinct. Page 3, for example, has 5 for its start, 8, 9 and 10 for the three kicks and 19
    // for the solved puzzle.
    const std::vector<std::vector<int>> expected = {
        {5}, {5, 8, 11, 14, 17, 20, 23}, {5, 8, 11, 14, 17, 20}, {5, 8, 9, 10, 13, 16, 19, 22}};
    EXPECT_EQ(pages, expected);
    for (auto& ids : pages) {
        // A set drops duplicates: ids 5, 8, 8 would leave 2 elements against 3.
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
        for (int id : ids) {
            EXPECT_GE(id, 0);
            // Ids count from zero, so the largest one here, 23, needs at least 24 marks per
            // screen.
            EXPECT_LT(id, PlayerDataVO::ELEMENTS_PER_LEVEL);
        }
    }
}

} // namespace
