// Page 1's opening lines in the real window under a virtual display, in
// Spanish: the long narration keeps every letter inside its bubble's
// margins, and the bubbles' rounded corners are drawn at their own size
// however wide the bubble grows. Also the comic lettering itself: found
// where Debian puts it, with every accented letter of both languages.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolders.h"
#include "WindowRunSupport.h"
#include "platform/sdl/SdlText.h"

namespace fs = std::filesystem;

namespace {

using namespace windowrun;

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr float PIXELS_PER_UNIT = float(WIDTH) / 1920.0f;

// Where page 1 places its opening lines (reference units, origin bottom
// left): the narration hangs from its left edge, the cat's owner's murmur
// from its right edge, both at their vertical middles.
constexpr float NARRATION_LEFT = 960 - 700, NARRATION_MIDDLE = 540 + 220;
constexpr float MURMUR_RIGHT = 960 + 723, MURMUR_MIDDLE = 540 - 171;
// The bubble picture's outline ends this far inside the box on the left and
// right (its shadow lies on the right); the template's text margin.
constexpr float OUTLINE_LEFT = 5, OUTLINE_RIGHT = 9, TEXT_MARGIN = 35;

// The bubble's paper.
bool White(const Photo& photo, int x, int y) {
    Rgb c = photo.At(x, y);
    return c.r >= 235 && c.g >= 235 && c.b >= 235;
}
// Ink: the letters (and the outline, which the probes keep clear of).
bool Inked(const Photo& photo, int x, int y) {
    Rgb c = photo.At(x, y);
    return std::min({c.r, c.g, c.b}) < 160;
}

int PixelX(float units) { return int(std::lround(units * PIXELS_PER_UNIT)); }
int PixelRow(float units) { return HEIGHT - 1 - int(std::lround(units * PIXELS_PER_UNIT)); }

// From `x` along `row` by `step` to the first pixel that is paper (or, with
// `paper` false, is not); -1 when none within `reach`.
int First(const Photo& photo, int x, int row, int step, int reach, bool paper = true) {
    for (int i = 0; i < reach; ++i, x += step)
        if (White(photo, x, row) == paper) return x;
    return -1;
}

// Ink pixels in the columns x0..x1 and rows y0..y1 (pixels, inclusive).
int InkIn(const Photo& photo, int x0, int x1, int y0, int y1) {
    int inked = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = x0; x <= x1; ++x) inked += Inked(photo, x, y);
    return inked;
}

// Ink pixels on rows y0..y1 between the paper's edge on that row (found
// from `outside` inwards, past the outline where the corners round it) and
// the column `margin`.
int InkInMargin(const Photo& photo, int outside, int margin, int y0, int y1) {
    int step = margin > outside ? 1 : -1;
    int inked = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        int edge = First(photo, outside, y, step, std::abs(margin - outside));
        if (edge < 0) continue;
        for (int x = edge + 2 * step; x != margin; x += step) inked += Inked(photo, x, y);
    }
    return inked;
}

TEST(BubbleWindow, ALongSpanishLineKeepsInsideItsMarginsAndTheCornersKeepTheirSize) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("bubble-window");
    std::ofstream script(work / "script.txt");
    // The murmur follows the narration by two seconds; a second later both show.
    script << "wait-log Speech\\squeue\\ssize\\sis\\s1 15\nwait 3\n"
           << "screenshot " << (work / "lines.png").string() << "\nquit\n";
    script.close();
    std::string errors;
    int status = RunWindowed({"--scene", "Page1Scene", "--window", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT),
                              "--language", "Spanish", "--data-dir", (work / "data").string(), "--script",
                              (work / "script.txt").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(errors.find("lettering"), std::string::npos) << "the comic lettering is installed: " << errors;
    Photo photo;
    ASSERT_TRUE(Photo::Load(work / "lines.png", photo)) << IMG_GetError();
    ASSERT_EQ(photo.width, WIDTH);

    // The narration's paper, found along its middle row from just inside its
    // left edge and from the empty right of the screen.
    int narrationRow = PixelRow(NARRATION_MIDDLE);
    ASSERT_TRUE(White(photo, PixelX(NARRATION_LEFT + 20), narrationRow)) << "no bubble at the narration's place";
    int leftPaper = First(photo, PixelX(NARRATION_LEFT + 20), narrationRow, -1, 40, false) + 1;
    int rightPaper = First(photo, WIDTH - 4, narrationRow, -1, WIDTH - leftPaper);
    ASSERT_GT(rightPaper, leftPaper + PixelX(600)) << "the long line's bubble is not wide";
    EXPECT_NEAR(leftPaper, PixelX(NARRATION_LEFT + OUTLINE_LEFT), 3) << "the bubble hangs from its left edge";

    // The text is there, and none of it in the margin bands beside the
    // outline, over the rows a line of it takes.
    int top = PixelRow(NARRATION_MIDDLE + 30), bottom = PixelRow(NARRATION_MIDDLE - 30);
    EXPECT_GT(InkIn(photo, leftPaper + PixelX(TEXT_MARGIN), rightPaper - PixelX(TEXT_MARGIN), top, bottom), 500)
        << "the line is not drawn";
    int leftBand = leftPaper + PixelX(TEXT_MARGIN - OUTLINE_LEFT);
    int rightBand = rightPaper - PixelX(TEXT_MARGIN - OUTLINE_RIGHT);
    EXPECT_EQ(InkInMargin(photo, leftPaper - 4, leftBand, top, bottom), 0) << "letters in the left margin";
    EXPECT_EQ(InkInMargin(photo, rightPaper + 4, rightBand, top, bottom), 0) << "letters in the right margin";

    // The murmur's bubble, far narrower, found from just inside its right edge.
    int murmurRow = PixelRow(MURMUR_MIDDLE);
    ASSERT_TRUE(White(photo, PixelX(MURMUR_RIGHT - 20), murmurRow)) << "no bubble at the murmur's place";
    int murmurPaper = First(photo, PixelX(MURMUR_RIGHT - 20), murmurRow, 1, 40, false) - 1;

    // How far in the paper starts on rows up the rounded corners, from the
    // paper's edge on the middle row: the same for every corner of every
    // bubble, the narrow and the wide.
    for (float up : {20.0f, 30.0f, 38.0f, 44.0f}) {
        SCOPED_TRACE("at " + std::to_string(int(up)) + " units above the middle");
        int dy = PixelX(up);
        int narrationLeft = First(photo, leftPaper - 4, narrationRow - dy, 1, 200) - leftPaper;
        int narrationRight = rightPaper - First(photo, rightPaper + 4, narrationRow - dy, -1, 200);
        int murmurRight = murmurPaper - First(photo, murmurPaper + 4, murmurRow - dy, -1, 200);
        EXPECT_NEAR(narrationLeft, narrationRight, 2) << "left and right corners differ";
        EXPECT_NEAR(narrationRight, murmurRight, 2) << "the wide bubble's corner is stretched";
        EXPECT_LE(narrationRight, PixelX(40)) << "the corner is wider than the picture's";
    }
}

TEST(BubbleLettering, ComicNeueLettersSpeechWithEveryAccentAndTheBodyFontStays) {
    std::string lettering = eng::sdl::FindLetteringFont();
    ASSERT_FALSE(lettering.empty()) << "fonts-comic-neue is not installed";
    EXPECT_EQ(fs::path(lettering).filename(), "ComicNeue-Regular.otf");
    std::string error;
    auto body = eng::sdl::SdlFont::Open(eng::sdl::FindDefaultFont(), error);
    ASSERT_TRUE(body) << error;
    EXPECT_EQ(&body->Face(eng::TextFace::Body), body.get());
    eng::sdl::SdlFont& comic = body->Face(eng::TextFace::Lettering);
    EXPECT_EQ(comic.Path(), lettering);
    EXPECT_EQ(&body->Face(eng::TextFace::Lettering), &comic) << "opened once";

    TTF_Font* face = comic.AtSize(40);
    ASSERT_NE(face, nullptr);
    for (Uint32 letter :
         {U'á', U'é', U'í', U'ó', U'ú', U'ü', U'ñ', U'Á', U'É', U'Í', U'Ó', U'Ú', U'Ñ', U'¿', U'¡', U'…', U'’'})
        EXPECT_TRUE(TTF_GlyphIsProvided32(face, letter)) << "no glyph for U+" << std::hex << letter;

    // Speech is measured in the lettering, everything else in the body font.
    eng::sdl::SdlTextMeasurer measurer(*body);
    const std::string line = "Es de día. La tormenta ha pasado";
    EXPECT_NE(measurer.Width(line, 38, eng::TextFace::Lettering), measurer.Width(line, 38, eng::TextFace::Body));
    EXPECT_FLOAT_EQ(measurer.Width(line, 38), measurer.Width(line, 38, eng::TextFace::Body));
}

} // namespace

#endif
