// `cmake --install` into a fresh prefix: the installed game finds its own
// pack from any working folder, plays, and writes nothing under the prefix.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ShellTestSupport.h"
#include "TempFolders.h"
#include "platform/Audio.h"

namespace {

namespace fs = std::filesystem;


// Single quotes keep the shell from splitting a path at spaces or expanding it; the path itself
// must hold no single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Every file under `root` with its size and modification time.
std::map<std::string, std::string> Listing(const fs::path& root) {
    // Keys are paths relative to `root` in sorted order, so two listings compare with == whatever
    // order the folders are walked in. A 120-byte file reads like "120@<ticks>"; a folder has no
    // time, so it shows only by being there.
    std::map<std::string, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        std::string stamp = entry.is_regular_file()
                                ? std::to_string(entry.file_size()) + "@" +
                                      std::to_string(entry.last_write_time().time_since_epoch().count())
                                : "folder";
        files[fs::relative(entry.path(), root).string()] = stamp;
    }
    return files;
}

// The install runs once for the suite and its tests share the one prefix, so a test must leave the
// installed tree as it found it.
class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sRoot = RunTempFolder("install");
        sPrefix = sRoot / "prefix";
        // The result is kept, not asserted here: SetUp asserts it before each test, so a failed
        // install stops every test body and shows the output.
        sInstall = RunShell(std::string("'") + ADRIAN_CMAKE + "' --install '" + ADRIAN_BUILD_DIR + "' --prefix " +
                         Quoted(sPrefix));
    }

    void SetUp() override { ASSERT_EQ(sInstall.status, 0) << sInstall.output; }

    // The installed executable, started in a working folder of its own with
    // the per-user data folder in the temp tree too.
    static ShellRun Game(const std::string& arguments) {
        // The folder lies beside the prefix, not in it, so a pack found relative to the working
        // folder would not be the installed one.
        fs::path cwd = sRoot / "elsewhere";
        fs::create_directories(cwd);
        return RunShell("cd " + Quoted(cwd) + " && XDG_DATA_HOME=" + Quoted(sRoot / "xdg") + " " +
                     Quoted(sPrefix / "bin" / "adrian") + " " + arguments);
    }

    // Static because the suite's setup has no fixture object and each test gets a new one.
    static inline fs::path sRoot, sPrefix;
    static inline ShellRun sInstall;
};

TEST_F(Installed, TheTreeHoldsTheGameThePackWithItsSoundsTheMenuEntryAndTheNotes) {
    EXPECT_TRUE(fs::is_regular_file(sPrefix / "bin" / "adrian"));
    const fs::path pack = sPrefix / "share" / "adrian";
    // Plain existence is asked for because "templates" is a folder, not a file.
    for (const char* file : {"scenes/MainScreenScene.json", "scenes/Page1Scene.json", "templates",
                             "clips/Page1AdrianPanel1.json", "localization", "sounds/sounds.json"})
        EXPECT_TRUE(fs::exists(pack / file)) << file;

    // Every generated sound of the list, and no other.
    std::ifstream in(pack / "sounds" / "sounds.json");
    // The list maps a folder to an array of names without extension: {"a": ["b"]} stands for
    // sounds/a/b.ogg. A file that is missing or not JSON throws here and fails the test.
    const nlohmann::json list = nlohmann::json::parse(in);
    size_t listed = 0;
    for (auto& [folder, names] : list.items())
        for (auto& name : names) {
            ++listed;
            float seconds = 0;
            std::string error;
            const auto file = pack / "sounds" / folder / (name.get<std::string>() + ".ogg");
            EXPECT_TRUE(eng::ReadSoundDuration(file.string(), seconds, error)) << error;
            EXPECT_GT(seconds, 0.1f) << name;
        }
    // The loop above found each listed file, so equal counts leave no room for an extra one: 3
    // listed and 4 shipped fails. This needs every name to be listed once.
    size_t shipped = 0;
    for (auto& entry : fs::recursive_directory_iterator(pack / "sounds")) shipped += entry.path().extension() == ".ogg";
    EXPECT_EQ(shipped, listed);

    EXPECT_TRUE(fs::is_regular_file(sPrefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "adrian.svg"));
    EXPECT_TRUE(fs::is_regular_file(sPrefix / "share" / "doc" / "adrian" / "README.md"));
    EXPECT_TRUE(fs::is_regular_file(sPrefix / "share" / "doc" / "adrian" / "copyright"));
}

TEST_F(Installed, TheDesktopEntryIsValidAndStartsTheInstalledGameWithItsIcon) {
    const fs::path entry = sPrefix / "share" / "applications" / "adrian.desktop";
    ShellRun check = RunShell("desktop-file-validate " + Quoted(entry));
    EXPECT_EQ(check.status, 0) << check.output;
    // Silence is required as well, so a message printed with exit status 0 also fails.
    EXPECT_EQ(check.output, "");

    std::ifstream in(entry);
    std::map<std::string, std::string> keys;
    // Splits at the first '=', so a value may contain more of them; lines without one, such as
    // group headers, are skipped.
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    EXPECT_EQ(keys["Exec"], "adrian");
    // A missing key reads as an empty string, which makes this path the bin folder itself and
    // fails the check.
    EXPECT_TRUE(fs::is_regular_file(sPrefix / "bin" / keys["Exec"]));
    EXPECT_TRUE(fs::is_regular_file(sPrefix / "share" / "icons" / "hicolor" / "scalable" / "apps" /
                                    (keys["Icon"] + ".svg")));
}

TEST_F(Installed, FromAnotherFolderItChecksItsOwnPack) {
    ShellRun run = Game("--check-assets");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string pack = (sPrefix / "share" / "adrian").string();
    EXPECT_NE(run.output.find("Asset check of " + pack + ": nothing is missing"), std::string::npos) << run.output;
}

TEST_F(Installed, AssetsOnTheCommandLineStillWin) {
    const fs::path broken = fs::path(ADRIAN_TEST_FIXTURES) / "assetcheck";
    ShellRun run = Game("--check-assets --assets " + Quoted(broken));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Asset check of " + broken.string() + ":"), std::string::npos) << run.output;
}

TEST_F(Installed, ItPlaysFromTheTitleIntoPageOneAndWritesOnlyToItsDataFolder) {
    const auto before = Listing(sPrefix);
    const fs::path data = sRoot / "data";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game starts. Each \\s stands for a space inside the awaited text; the last number
    // is the timeout in seconds.
    std::ofstream(sRoot / "script.txt") << "wait-log to:\\sShowIdle 12\n"
                                        << "tap GoGameButton\n"
                                        << "wait-log Page\\schanged\\sfrom:\\s0\\sto:\\s1 40\n"
                                        << "wait 1\n";
    ShellRun run = Game("--headless --script " + Quoted(sRoot / "script.txt") + " --trace " +
                   Quoted(sRoot / "trace.jsonl") + " --data-dir " + Quoted(data) + " --seed 1");
    ASSERT_EQ(run.status, 0) << run.output;

    // The title's sounds were read from the installed pack.
    std::ifstream in(sRoot / "trace.jsonl");
    int sounds = 0, warnings = 0;
    for (std::string line; std::getline(in, line);) {
        const auto record = nlohmann::json::parse(line);
        const std::string type = record.value("type", "");
        sounds += type == "sound" && record.value("op", "") == "play" && record.contains("clip") &&
                  record["clip"].is_string();
        // A log record without a level counts as a warning too.
        warnings += type == "log" && record.value("level", "") != "message";
    }
    EXPECT_GT(sounds, 0);
    EXPECT_EQ(warnings, 0);

    EXPECT_TRUE(fs::is_regular_file(data / "analytics.jsonl"));
    EXPECT_TRUE(fs::is_regular_file(data / "device_id"));
    EXPECT_EQ(Listing(sPrefix), before);
    // Game creates this folder for each run, so it must exist but stay empty. Nothing here creates
    // "xdg": finding it would mean that a run wrote to the per-user folder.
    EXPECT_TRUE(fs::is_empty(sRoot / "elsewhere"));
    EXPECT_FALSE(fs::exists(sRoot / "xdg"));
}

} // namespace
