// The engine's services: the debug log and its capture, localisation, the
// analytics file, the data folder's device id and the random generator.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Trace.h"

namespace {

using namespace enginetest;
using eng::LogLevel;

// Two captures are alive at once, so the lines logged in the block reach both. The inner one gets
// three; the outer one gets those and the line logged after the block, four in all.
TEST(EngineLog, CaptureHoldsEveryLineWithItsLevelWhileItLives) {
    eng::Log::Message("before the capture");
    eng::LogCapture outer;
    {
        eng::LogCapture inner;
        eng::Log::Message("Screen state from: None to: StartIdle");
        eng::Log::Warning("Sound Cat_Jump could not be read");
        eng::Log::Error("Scene 'Page9Scene' could not be loaded");
        ASSERT_EQ(inner.Lines().size(), 3u);
        EXPECT_EQ(inner.Lines()[1].level, LogLevel::Warning);
        EXPECT_TRUE(inner.Contains("to: StartIdle"));
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "Page9Scene"));
        EXPECT_FALSE(inner.Contains(LogLevel::Message, "Page9Scene"));
        EXPECT_FALSE(inner.Contains("before the capture"));
        // The phrase stands in the warning ("could not be read") and in the error ("could not be
        // loaded"), so the count runs across levels.
        EXPECT_EQ(inner.Count("could not be"), 2);
        // Clearing drops the inner capture's own lines alone. The outer one still counts them at
        // the end.
        inner.Clear();
        EXPECT_TRUE(inner.Lines().empty());
    }
    eng::Log::Message("after the inner capture");
    EXPECT_EQ(outer.Lines().size(), 4u);
    EXPECT_STREQ(eng::LogLevelName(LogLevel::Warning), "warning");
}

TEST(EngineLog, SinkMayRemoveItselfWhileALineIsWritten) {
    int calls = 0;
    // Declared before the lambda, which holds it by reference. The sink reads it during the first
    // message, when AddSink has already returned and the real id is in place.
    int id = 0;
    id = eng::Log::AddSink([&](LogLevel, const std::string&) {
        ++calls;
        // The removal happens inside the log's own call to the sink, so writing a line has to
        // survive its list of sinks changing under it. The second message then finds no sink and
        // the count stays at 1.
        eng::Log::RemoveSink(id);
    });
    eng::Log::Message("one");
    eng::Log::Message("two");
    EXPECT_EQ(calls, 1);
}

// The localisation table is static and outlasts a test. Each test fills a temporary folder with
// tables and loads one from there, which replaces what the table held.
class EngineLocalization : public ::testing::Test {
protected:
    void TearDown() override {
        // Leave an empty table behind for whoever comes next.
        WriteText(folder / "Blank.json", "{}");
        eng::Localization::Load(folder.string(), "Blank");
    }
    fs::path folder = TempFolder("localization");
};

// A language is its main file plus parts named after it, such as English.page01.json. Where both
// hold a term the part wins, as page_01_A_01 shows.
TEST_F(EngineLocalization, TableWithItsPartsGivesTextsAndAMissingTermReadsAsItself) {
    WriteText(folder / "English.json", R"({"menu_continue": "Continue", "page_01_A_01": "old text"})");
    WriteText(folder / "English.page01.json", R"({"page_01_A_01": "Five more minutes...", "page_01_A_02": "Zzz"})");
    WriteText(folder / "French.json", R"({"menu_continue": "Continuer"})");
    std::string error;
    ASSERT_TRUE(eng::Localization::Load(folder.string(), "English", &error)) << error;
    EXPECT_EQ(eng::Localization::Get("menu_continue"), "Continue");
    EXPECT_EQ(eng::Localization::Get("page_01_A_02"), "Zzz");
    EXPECT_EQ(eng::Localization::Get("page_01_A_01"), "Five more minutes...");
    EXPECT_TRUE(eng::Localization::Has("page_01_A_02"));
    EXPECT_FALSE(eng::Localization::Has("page_09_Z_99"));
    EXPECT_EQ(eng::Localization::Get("page_09_Z_99"), "page_09_Z_99");
    // Four entries in the two English files share one key, which leaves three terms. The French
    // file lies in the same folder and adds nothing.
    EXPECT_EQ(eng::Localization::Table().size(), 3u);
}

// The rows fail in four ways: no file at all, JSON cut short, a value that is a number instead of
// a text, and a good main file with a broken part.
TEST_F(EngineLocalization, BrokenTablesFailWithTheFileAndKeepTheLoadedTable) {
    WriteText(folder / "English.json", R"({"menu_continue": "Continue"})");
    ASSERT_TRUE(eng::Localization::Load(folder.string(), "English"));
    struct Row {
        const char* language;
        const char* file;
        const char* text;
    };
    for (const Row& row : {Row{"German", nullptr, nullptr}, Row{"Dutch", "Dutch.json", "{\"a\": "},
                           Row{"Czech", "Czech.json", "{\"a\": 3}"}, Row{"Welsh", "Welsh.page01.json", "[1"}}) {
        SCOPED_TRACE(row.language);
        if (row.file) WriteText(folder / row.file, row.text);
        // Welsh needs a readable main file, or the load would fail for want of that and never show
        // that a broken part is enough.
        if (std::string(row.language) == "Welsh") WriteText(folder / "Welsh.json", "{}");
        std::string error;
        EXPECT_FALSE(eng::Localization::Load(folder.string(), row.language, &error));
        EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
        // Checked after each failed load: a load must not touch the current table until the new
        // one has been read in full.
        EXPECT_EQ(eng::Localization::Get("menu_continue"), "Continue");
    }
}

// The type written for a parameter follows its C++ type: a double becomes "float", an int "int"
// and an int64_t "long".
TEST(EngineAnalytics, EachEventIsOneJsonLineWithTypedParametersInTheirOrder) {
    fs::path file = TempFolder("analytics") / "analytics.jsonl";
    eng::Analytics::SetOutputFile(file.string());
    eng::Analytics::SetUserId("0123456789abcdef0123456789abcdef");
    eng::Analytics::LogEvent("ScreenStart", {{"screen", "Page1Scene"}, {"index", 1}});
    // The cast comes before the shift because 1 << 40 does not fit an int. The result,
    // 1099511627776, is also too big for 32 bits, so a narrowed value would show.
    eng::Analytics::LogEvent("ScreenTime", {{"seconds", 12.5}, {"first", true}, {"count", int64_t(1) << 40}});
    eng::Analytics::LogEvent("ScreenClicks", {});
    eng::Analytics::SetOutputFile("");
    // Logged after the output was changed, so it must leave no line in the file: four events are
    // logged and three are read back.
    eng::Analytics::LogEvent("NotWritten", {{"x", 1}});

    using ordered = nlohmann::ordered_json;
    std::istringstream lines(ReadText(file));
    std::vector<ordered> events;
    for (std::string line; std::getline(lines, line);) events.push_back(ordered::parse(line));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "ScreenStart");
    EXPECT_EQ(events[0]["user"], "0123456789abcdef0123456789abcdef");
    // Parsed as ordered_json, which keeps the written order of keys. Plain json would sort them
    // and put "index" before "screen", hiding a wrong order.
    EXPECT_EQ(events[0]["params"].dump(),
              R"({"screen":{"type":"string","value":"Page1Scene"},"index":{"type":"int","value":1}})");
    EXPECT_EQ(events[1]["params"].dump(), R"({"seconds":{"type":"float","value":12.5},)"
                                          R"("first":{"type":"bool","value":true},)"
                                          R"("count":{"type":"long","value":1099511627776}})");
    EXPECT_TRUE(events[2]["params"].empty());
    EXPECT_GT(events[0]["time_ms"].get<int64_t>(), 0);
    // Equality is allowed since two events can fall in the same millisecond.
    EXPECT_LE(events[0]["time_ms"].get<int64_t>(), events[1]["time_ms"].get<int64_t>());
    eng::Analytics::SetUserId("");
}

// The data folder's path is static, so each test ends by pointing it at a folder of its own, away
// from the one it filled.
class EngineDataFolder : public ::testing::Test {
protected:
    void TearDown() override { eng::DataFolder::SetPath(TempFolder("data-after")); }
};

TEST_F(EngineDataFolder, DeviceIdIsMadeOnceAndKeptAcrossRestarts) {
    fs::path data = TempFolder("data") / "nested" / "adrian";
    eng::DataFolder::SetPath(data);
    // Setting the path is enough to create the folder, with its missing parents, before an id is
    // asked for.
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(eng::DataFolder::Path(), data);
    const std::string id = eng::DataFolder::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(eng::DataFolder::DeviceId(), id);
    // The file ends in a newline which is no part of the id, so reading it back has to leave that
    // out.
    EXPECT_EQ(ReadText(data / "device_id"), id + "\n");
    // A restart on the same folder reads the kept id.
    eng::DataFolder::SetPath(data);
    EXPECT_EQ(eng::DataFolder::DeviceId(), id);
    // Another folder, another device.
    eng::DataFolder::SetPath(TempFolder("other-data"));
    EXPECT_NE(eng::DataFolder::DeviceId(), id);
}

// The kept text is neither 32 characters long nor made of hex digits. It must be replaced both in
// memory and on disk, or the next start would meet it again.
TEST_F(EngineDataFolder, DamagedDeviceIdIsMadeAnew) {
    fs::path data = TempFolder("damaged");
    WriteText(data / "device_id", "not an id\n");
    eng::DataFolder::SetPath(data);
    const std::string id = eng::DataFolder::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(ReadText(data / "device_id"), id + "\n");
}

TEST(EngineDataFolderDefault, DefaultFolderFollowsTheDesktopConventions) {
    fs::path path = eng::DataFolder::DefaultPath();
    EXPECT_EQ(path.filename(), "adrian");
    // Where the variable is unset or empty, the folder's last name is the one thing checked.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        EXPECT_EQ(path, fs::path(xdg) / "adrian");
    }
}

// A forced seed overrides later calls of Seed, so it is lifted after each test to let the next one
// seed for itself.
class EngineRandom : public ::testing::Test {
protected:
    void TearDown() override { eng::Random::ForceSeed(std::nullopt); }
};

TEST_F(EngineRandom, WholeNumbersComeFromAHalfOpenRange) {
    eng::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        int n = eng::Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(eng::Random::Range(4, 5), 4);
    // An empty range gives its lower bound, and so does a reversed one: 9 to 2 gives 9.
    EXPECT_EQ(eng::Random::Range(6, 6), 6);
    EXPECT_EQ(eng::Random::Range(9, 2), 9);
    EXPECT_GE(eng::Random::Range(-5, -3), -5);
}

TEST_F(EngineRandom, RealsComeFromAClosedRange) {
    eng::Random::Seed(11);
    // Both start outside the range on the far side, so the first draw replaces them.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        float x = eng::Random::Range(2.0f, 4.0f);
        ASSERT_GE(x, 2.0f);
        ASSERT_LE(x, 4.0f);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    // The outer hundredth is 1/200 of a span of 2, so about 25 of the 5000 draws should land at
    // each end.
    EXPECT_LT(lowest, 2.01f);
    EXPECT_GT(highest, 3.99f);
    EXPECT_EQ(eng::Random::Range(1.5f, 1.5f), 1.5f);
}

TEST_F(EngineRandom, ForcedSeedRepeatsEveryRunWhateverTheGameSeeds) {
    // Alternates real and whole numbers, so both forms of Range must draw from the seeded sequence
    // for two runs to match.
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i) v.push_back(i % 2 ? float(eng::Random::Range(0, 1000)) : eng::Random::Range(0.0f, 1.0f));
        return v;
    };
    eng::Random::ForceSeed(42);
    auto first = draw();
    // Forcing the same seed again starts its sequence over; without that the second run would go
    // on from the twentieth draw.
    eng::Random::ForceSeed(42);
    eng::Random::Seed(123456);  // the game seeds with the clock; the forced seed wins
    EXPECT_EQ(draw(), first);
    eng::Random::ForceSeed(std::nullopt);
    eng::Random::Seed(5);
    auto five = draw();
    eng::Random::Seed(5);
    EXPECT_EQ(draw(), five);
    // The two sequences differ, which shows that Seed counts again once the forced seed is lifted.
    EXPECT_NE(five, first);
}

TEST(EngineTrace, IsOffWithoutASinkAndReachesTheSinkWithout) {
    EXPECT_FALSE(eng::Trace::Enabled());
    std::vector<std::string> seen;
    // The sink writes to a local vector by reference, so it has to be taken off before the test
    // returns.
    eng::Trace::SetSink([&](const std::string& type, const json& fields) { seen.push_back(type + fields.dump()); });
    EXPECT_TRUE(eng::Trace::Enabled());
    eng::Trace::Emit("tap", {{"hit", "UICatA"}});
    eng::Trace::SetSink(nullptr);
    eng::Trace::Emit("tap", {{"hit", "UICatB"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"tap{\"hit\":\"UICatA\"}"}));
}

} // namespace
