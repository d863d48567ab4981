// The title screen in the real window: a player never sees the page picker
// (F1 and --developer show it, drawn as the game's own blue button), and the
// introduction shows the flooded street its narration speaks of.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolders.h"
#include "WindowRunSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace windowrun;

// How many sampled pixels of a region of the 1920 × 1080 reference screen
// (origin bottom left) are near `r, g, b`, on a screenshot of any 16:9 size.
int CountNear(const fs::path& png, float x0, float y0, float x1, float y1, int r, int g, int b) {
    Photo photo;
    if (!Photo::Load(png, photo)) return -1;
    int n = 0;
    for (float y = y0; y < y1; y += 2)
        for (float x = x0; x < x1; x += 2) n += Near(photo.AtReference(x, y), {r, g, b}, 30);
    return n;
}

// The picker sits at the bottom left, reference x 24..324, y 24..74; its face
// is the blue of the game's buttons. The probe keeps below the F1 overlay's
// name tag, on either side of the caption; the strip to its right is the
// title's own art, never that blue.
struct Strip {
    float x0, x1;
};
const Strip PICKER_FACE{40, 310};
const Strip BESIDE_IT{360, 630};
constexpr float FACE_Y0 = 30, FACE_Y1 = 46;
constexpr int BUTTON_BLUE[3] = {0x3f, 0x72, 0xb8};

int BlueIn(const fs::path& png, Strip strip) {
    return CountNear(png, strip.x0, FACE_Y0, strip.x1, FACE_Y1, BUTTON_BLUE[0], BUTTON_BLUE[1], BUTTON_BLUE[2]);
}

TEST(TitleWindow, ThePagePickerIsDrawnOnlyInTheDeveloperView) {
    fs::path work = TempFolder("title-picker");
    // The logos' black stands behind the picker during the first second.
    std::ofstream(work / "player.txt") << "wait 0.5\nscreenshot " << (work / "player.png").string()
                                       << "\ndebug-overlay\nscreenshot " << (work / "f1.png").string()
                                       << "\nquit\n";
    std::ofstream(work / "developer.txt") << "wait 0.5\nscreenshot " << (work / "developer.png").string()
                                          << "\nquit\n";
    std::string errors;
    ASSERT_EQ(RunWindowed({"--window", "1280x720", "--data-dir", (work / "data-player").string(), "--script",
                           (work / "player.txt").string()},
                          work, errors),
              0)
        << errors;
    ASSERT_EQ(RunWindowed({"--developer", "--window", "1280x720", "--data-dir", (work / "data-developer").string(),
                           "--script", (work / "developer.txt").string()},
                          work, errors),
              0)
        << errors;
    IMG_Init(IMG_INIT_PNG);
    const int samples = int((PICKER_FACE.x1 - PICKER_FACE.x0) / 2 * (FACE_Y1 - FACE_Y0) / 2);
    EXPECT_EQ(BlueIn(work / "player.png", PICKER_FACE), 0) << "a player sees the page picker";
    for (const char* view : {"f1.png", "developer.png"}) {
        EXPECT_GT(BlueIn(work / view, PICKER_FACE), samples / 2) << view << ": no picker";
        EXPECT_EQ(BlueIn(work / view, BESIDE_IT), 0) << view;
    }
    EXPECT_EQ(BlueIn(work / "player.png", BESIDE_IT), 0);
}

// "High above the flooded streets": six seconds into the introduction, while
// that line shows, the street between the towers is under water, the dark and
// light blue of the pack's water, from the bottom of the screen to well above
// it (reference y 10..200, clear of the towers on either side).
TEST(TitleWindow, TheIntroductionShowsTheFloodedStreet) {
    fs::path work = TempFolder("title-flood");
    std::ofstream(work / "intro.txt") << "wait-log to:\\sShowIdle$ 12\ntap GoGameButton\nwait-log to:\\sShowIntro$ 12\n"
                                      << "wait 6\nscreenshot " << (work / "street.png").string() << "\nquit\n";
    std::string errors;
    ASSERT_EQ(RunWindowed({"--window", "1280x720", "--data-dir", (work / "data").string(), "--script",
                           (work / "intro.txt").string()},
                          work, errors),
              0)
        << errors;
    IMG_Init(IMG_INIT_PNG);
    constexpr float X0 = 600, X1 = 1400, Y0 = 10, Y1 = 200;
    const int samples = int((X1 - X0) / 2 * (Y1 - Y0) / 2);
    int water = CountNear(work / "street.png", X0, Y0, X1, Y1, 0x2f, 0x74, 0xa8) +
                CountNear(work / "street.png", X0, Y0, X1, Y1, 0x5a, 0xa9, 0xdd);
    EXPECT_GT(water, samples * 7 / 10) << "the street under the house is not flooded";
}

} // namespace

#endif
