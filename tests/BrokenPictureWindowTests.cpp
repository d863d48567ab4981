// Pictures the window cannot use: whatever is in a picture's place (a FIFO,
// a link to a device, a PNG whose header claims more pixels than a phone
// holds), the window never blocks on it or decodes it, draws the page without
// it and says once which file it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "TempFolders.h"
#include "WindowRunSupport.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace windowrun;

struct PictureRow {
    const char* name;
    std::function<void(const fs::path& pack)> breakIt;
    const char* warning;
};

void Fifo(const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
}

void LinkToZero(const fs::path& file) {
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
}

// Page 1's pause button becomes a PNG of 16384 × 16384 pixels (by its header).
void HugePauseButton(const fs::path& pack) {
    fs::path overlay = pack / "templates" / "GameMenuCanvas.json";
    std::ifstream in(overlay);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "overlay/pause_button.svg";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "overlay/huge.png");
    std::ofstream(overlay) << text;
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 29);
    std::ofstream(pack / "images" / "overlay" / "huge.png", std::ios::binary) << png << std::string(64, '\0');
}

const PictureRow ROWS[] = {
    {"Fifo", [](const fs::path& p) { Fifo(p / "images" / "overlay" / "pause_button.svg"); },
     "pause_button.svg is not a regular file"},
    {"LinkToADevice", [](const fs::path& p) { LinkToZero(p / "images" / "overlay" / "pause_button.svg"); },
     "pause_button.svg is not a regular file"},
    {"PngLargerThanAPhoneHolds", HugePauseButton, "huge.png is 16384 x 16384 pixels, more than 4096 a side"},
};

class BrokenPictureWindow : public ::testing::TestWithParam<PictureRow> {};

TEST_P(BrokenPictureWindow, IsSaidOnceAndThePageIsDrawnWithoutIt) {
    const PictureRow& row = GetParam();
    fs::path work = TempFolder(std::string("broken-picture-") + row.name);
    fs::copy(ADRIAN_ASSETS, work / "pack", fs::copy_options::recursive);
    row.breakIt(work / "pack");
    // The overlay's pause button shows once the page has started.
    std::ofstream(work / "script.txt") << "wait-log to:\\sStartIdle$ 30\nwait 1\nscreenshot "
                                       << (work / "page.png").string() << "\n";
    std::string errors;
    int status = RunWindowed({"--scene", "Page1Scene", "--window", "640x360", "--assets", (work / "pack").string(),
                              "--data-dir", (work / "data").string(), "--script", (work / "script.txt").string(),
                              "--trace", (work / "trace.jsonl").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_TRUE(fs::exists(work / "page.png"));
    int warnings = 0;
    std::ifstream trace(work / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        json record = json::parse(line);
        if (record["type"] == "log" && record["level"] == "warning" &&
            record["text"].get<std::string>().find(row.warning) != std::string::npos)
            ++warnings;
    }
    EXPECT_EQ(warnings, 1) << "one warning with: " << row.warning;
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenPictureWindow, ::testing::ValuesIn(ROWS),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
