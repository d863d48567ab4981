// The title's page picker in the real window: a player never sees it; F1 and
// --developer show it, drawn as the game's own blue button.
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

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The windowed binary on a virtual display (Xvfb where there is one, else
// SDL's offscreen video); its exit status, its errors in `errors`.
int RunWindowed(const std::vector<std::string>& arguments, const fs::path& work, std::string& errors) {
    std::string command = std::system("command -v xvfb-run >/dev/null 2>&1") == 0
                              ? "xvfb-run -a -s '-screen 0 1920x1080x24' "
                              : "SDL_VIDEODRIVER=offscreen ";
    command += Quoted(ADRIAN_BINARY);
    for (auto& a : arguments) command += " " + Quoted(a);
    command += " 2>" + Quoted((work / "stderr.txt").string());
    int status = -1;
    // Two xvfb-runs starting together may pick the same display; the loser retries.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(work / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        errors = text.str();
        if (errors.find("Xvfb failed to start") == std::string::npos) break;
    }
    return status;
}

// How many sampled pixels of a region of the 1920 × 1080 reference screen
// (origin bottom left) are near `r, g, b`, on a screenshot of any 16:9 size.
int CountNear(const fs::path& png, float x0, float y0, float x1, float y1, int r, int g, int b) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!s) return -1;
    int n = 0;
    for (float y = y0; y < y1; y += 2)
        for (float x = x0; x < x1; x += 2) {
            int px = int(x * float(s->w) / 1920.0f), py = s->h - 1 - int(y * float(s->h) / 1080.0f);
            const auto* p = static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 3;
            n += std::abs(p[0] - r) <= 30 && std::abs(p[1] - g) <= 30 && std::abs(p[2] - b) <= 30;
        }
    SDL_FreeSurface(s);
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

} // namespace

#endif
