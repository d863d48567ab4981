// Page 4 in the real window, reached as a player reaches it from a saved
// story: the office fades in from black as a whole, nothing of it showing
// bright before the rest, and is lit once the fade is over.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "LiveGameTestSupport.h"
#include "WindowRunSupport.h"

namespace {

using namespace windowrun;
using livegame::WriteSave;

// The brightest channel over the whole screenshot, sampled every 4 pixels; -1
// when it cannot be read.
int Brightest(const fs::path& png) {
    Photo photo;
    if (!Photo::Load(png, photo)) return -1;
    int brightest = 0;
    for (int y = 0; y < photo.height; y += 4)
        for (int x = 0; x < photo.width; x += 4) {
            Rgb p = photo.At(x, y);
            brightest = std::max({brightest, p.r, p.g, p.b});
        }
    return brightest;
}

TEST(Page04Window, TheOfficeFadesInFromBlackAsAWhole) {
    fs::path work = TempFolder("p4-window-fade");
    fs::path data = work / "data";
    fs::create_directories(data);
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 40));
    // Three frames into the page's one-second fade, and when it is over.
    std::ofstream(work / "page4.txt") << "wait-log to:\\sShowIdle$ 12\ntap GoGameButton\n"
                                      << "wait-log to:\\sShowPanelsEnterEffectPart1 20\nwait 0.05\nscreenshot "
                                      << (work / "dark.png").string() << "\nwait 1.5\nscreenshot "
                                      << (work / "lit.png").string() << "\nquit\n";
    std::string errors;
    ASSERT_EQ(RunWindowed({"--window", "1280x720", "--data-dir", data.string(), "--script",
                           (work / "page4.txt").string()},
                          work, errors),
              0)
        << errors;
    IMG_Init(IMG_INIT_PNG);
    // Still nearly black there, the office's white and paper stay below 80;
    // anything brighter is drawn over the fade.
    int dark = Brightest(work / "dark.png");
    ASSERT_GE(dark, 0);
    EXPECT_LT(dark, 80) << "something shows through page 4's fade-in";
    EXPECT_GT(Brightest(work / "lit.png"), 200) << "the office never lit up";
}

} // namespace

#endif
