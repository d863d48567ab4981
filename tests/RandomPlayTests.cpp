// The random player's stuck-page check: a page whose own tap targets take no
// tap is reported, though the overlay's pause button and the page's
// background still answer; the bundled page, played with the same input, is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ShellTestSupport.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const char* STUCK_FAULT = "no hot spot to tap on Page2Scene";

// Every image of the object and below it stops taking taps, but the background.
void MakeDeaf(json& object) {
    if (object.contains("components"))
        for (auto& c : object["components"])
            if (c["type"] == "UiImage" && object["name"] != "BackgroundImage") c["taps"] = false;
    if (object.contains("children"))
        for (auto& child : object["children"]) MakeDeaf(child);
}

void DeafenPage2(const fs::path& pack) {
    fs::path file = pack / "scenes/Page2Scene.json";
    json scene = json::parse(std::ifstream(file));
    for (auto& root : scene["objects"]) MakeDeaf(root);
    std::ofstream(file, std::ios::binary) << scene.dump(1);
}

struct Case {
    const char* name;
    std::function<void(const fs::path& pack)> mutate;
    int status;
    bool stuck;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case CASES[] = {
    {"DeafPage", DeafenPage2, 1, true},
    {"BundledPage", [](const fs::path&) {}, 0, false},
};

class RandomPlayStuckPage : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        mWork = fs::temp_directory_path() / ("adrian-randomplay-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(mWork);
        fs::create_directories(mWork);
        fs::copy(ADRIAN_ASSETS, mWork / "pack", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(mWork); }
    fs::path mWork;
};

// Long runs from the page's start: the random player leaves a page that takes
// nothing through the pause panel's main menu, so its idle time adds up over visits.
TEST_P(RandomPlayStuckPage, ReportsOnlyThePageThatTakesNoTap) {
    const Case& c = GetParam();
    c.mutate(mWork / "pack");
    ShellRun run = RunShell("timeout 120 python3 '" + std::string(ADRIAN_TOOLS) + "/randomplay/randomplay.py' --adrian '" +
                            ADRIAN_BINARY + "' --assets '" + (mWork / "pack").string() +
                            "' --scene Page2Scene --no-walkthrough --runs 6 --seed 1 --commands 1000 --jobs 2 --keep '" +
                            (mWork / "faults").string() + "'");
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.find(STUCK_FAULT) != std::string::npos, c.stuck) << run.output;
    EXPECT_NE(run.output.find("runs: 6"), std::string::npos) << run.output;
    // The stuck page is the run's only fault.
    for (size_t at = run.output.find("fault: "); at != std::string::npos; at = run.output.find("fault: ", at + 1))
        EXPECT_NE(run.output.substr(at, run.output.find('\n', at) - at).find(STUCK_FAULT), std::string::npos)
            << run.output;
}

INSTANTIATE_TEST_SUITE_P(Packs, RandomPlayStuckPage, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
