// Page 1's opening lines in the real window under a virtual display: the
// storyteller's long line in its own caption box, without a tail, keeping
// every letter of its Spanish inside its margins; Adrian's murmur in a bubble
// whose rounded corners keep their size and whose tail points at him, on
// whichever side of it he lies. The pause button and the saving indicator
// in their corner at 16:9 and at a phone's 19.5:9, the indicator fading in
// rather than showing at once. Also the comic lettering itself: found where
// Debian puts it, with every accented letter of both languages.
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
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
// The caption box's frame ends this far inside the box on the left and
// right (its shadow lies on the right); the template's text margin.
constexpr float CAPTION_FRAME_LEFT = 4.5f, CAPTION_FRAME_RIGHT = 8.5f, TEXT_MARGIN = 35;

using Paper = bool (*)(const Photo&, int, int);

// A bubble's paper.
bool White(const Photo& photo, int x, int y) {
    Rgb c = photo.At(x, y);
    return c.r >= 235 && c.g >= 235 && c.b >= 235;
}
// The caption box's paper colour.
bool Caption(const Photo& photo, int x, int y) { return Near(photo.At(x, y), {246, 239, 220}, 8); }
// Ink: the letters (and the outline, which the probes keep clear of).
bool Inked(const Photo& photo, int x, int y) {
    Rgb c = photo.At(x, y);
    return std::min({c.r, c.g, c.b}) < 160;
}

int PixelX(float units) { return int(std::lround(units * PIXELS_PER_UNIT)); }
int PixelRow(float units) { return HEIGHT - 1 - int(std::lround(units * PIXELS_PER_UNIT)); }

// From `x` along `row` by `step` to the first pixel that is paper (or, with
// `paper` false, is not); -1 when none within `reach`.
int First(const Photo& photo, int x, int row, int step, int reach, bool paper = true, Paper isPaper = White) {
    for (int i = 0; i < reach; ++i, x += step)
        if (isPaper(photo, x, row) == paper) return x;
    return -1;
}

// Ink pixels in the columns x0..x1 and rows y0..y1 (pixels, inclusive).
int InkIn(const Photo& photo, int x0, int x1, int y0, int y1) {
    int inked = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = x0; x <= x1; ++x) inked += Inked(photo, x, y);
    return inked;
}

// Paper pixels in the columns x0..x1 and rows y0..y1 (pixels, inclusive).
int PaperIn(const Photo& photo, int x0, int x1, int y0, int y1, Paper isPaper = White) {
    int paper = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = x0; x <= x1; ++x) paper += isPaper(photo, x, y);
    return paper;
}

// Ink pixels on rows y0..y1 between the paper's edge on that row (found
// from `outside` inwards, past the frame where corners round it) and the
// column `margin`.
int InkInMargin(const Photo& photo, int outside, int margin, int y0, int y1, Paper isPaper) {
    int step = margin > outside ? 1 : -1;
    int inked = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        int edge = First(photo, outside, y, step, std::abs(margin - outside), true, isPaper);
        if (edge < 0) continue;
        for (int x = edge + 2 * step; x != margin; x += step) inked += Inked(photo, x, y);
    }
    return inked;
}

TEST(BubbleWindow, TheStorytellersLongLineHasItsOwnLookNoTailAndKeepsInsideItsMargins) {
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
    // left edge and from the empty right of the screen: the caption box's
    // paper colour, not a bubble's white.
    int narrationRow = PixelRow(NARRATION_MIDDLE);
    int inside = PixelX(NARRATION_LEFT + 20);
    ASSERT_TRUE(Caption(photo, inside, narrationRow)) << "no caption box at the narration's place";
    int leftPaper = First(photo, inside, narrationRow, -1, 40, false, Caption) + 1;
    int rightPaper = First(photo, WIDTH - 4, narrationRow, -1, WIDTH - leftPaper, true, Caption);
    ASSERT_GT(rightPaper, leftPaper + PixelX(600)) << "the long line's box is not wide";
    EXPECT_NEAR(leftPaper, PixelX(NARRATION_LEFT + CAPTION_FRAME_LEFT), 3) << "the box hangs from its left edge";

    // The text is there, and none of it in the margin bands beside the
    // frame, over the rows a line of it takes.
    int top = PixelRow(NARRATION_MIDDLE + 30), bottom = PixelRow(NARRATION_MIDDLE - 30);
    EXPECT_GT(InkIn(photo, leftPaper + PixelX(TEXT_MARGIN), rightPaper - PixelX(TEXT_MARGIN), top, bottom), 500)
        << "the line is not drawn";
    int leftBand = leftPaper + PixelX(TEXT_MARGIN - CAPTION_FRAME_LEFT);
    int rightBand = rightPaper - PixelX(TEXT_MARGIN - CAPTION_FRAME_RIGHT);
    EXPECT_EQ(InkInMargin(photo, leftPaper - 4, leftBand, top, bottom, Caption), 0) << "letters in the left margin";
    EXPECT_EQ(InkInMargin(photo, rightPaper + 4, rightBand, top, bottom, Caption), 0) << "letters in the right margin";

    // A caption's corners are square: its paper reaches the frame near its top.
    int nearTop = narrationRow - PixelX(44);
    EXPECT_LE(First(photo, leftPaper - 4, nearTop, 1, 200, true, Caption) - leftPaper, 2);
    EXPECT_LE(rightPaper - First(photo, rightPaper + 4, nearTop, -1, 200, true, Caption), 2);
    // No tail, though the page names Adrian as the speaker of both boxes:
    // nothing of a bubble's white just below or above it.
    int below = PixelRow(NARRATION_MIDDLE - 55) + 3, above = PixelRow(NARRATION_MIDDLE + 55) - 3;
    EXPECT_EQ(PaperIn(photo, leftPaper, rightPaper, below, below + 10), 0) << "a tail under the caption";
    EXPECT_EQ(PaperIn(photo, leftPaper, rightPaper, above - 10, above), 0) << "a tail over the caption";

    // The murmur's bubble, found from just inside its right edge (Adrian's
    // side, and its tail, are on the left): white, and its rounded corners
    // at the picture's own size, however wide the bubble.
    int murmurRow = PixelRow(MURMUR_MIDDLE);
    ASSERT_TRUE(White(photo, PixelX(MURMUR_RIGHT - 20), murmurRow)) << "no bubble at the murmur's place";
    int murmurPaper = First(photo, PixelX(MURMUR_RIGHT - 20), murmurRow, 1, 40, false) - 1;
    int previous = 0;
    for (float up : {20.0f, 30.0f, 38.0f, 44.0f}) {
        SCOPED_TRACE("at " + std::to_string(int(up)) + " units above the middle");
        int dy = PixelX(up);
        int inset = murmurPaper - First(photo, murmurPaper + 4, murmurRow - dy, -1, 200);
        EXPECT_LE(inset, PixelX(40)) << "the corner is wider than the picture's";
        EXPECT_GE(inset, previous) << "the corner rounds inwards";
        previous = inset;
    }
    EXPECT_GE(previous, PixelX(8)) << "the bubble's corners are round";
}

// Page 1 with Adrian's clip moved far to one side of the murmur's bubble.
fs::path PackWithAdrianMoved(const fs::path& work, float shift) {
    fs::path pack = work / "pack";
    fs::path assets = ADRIAN_ASSETS;
    fs::create_directories(pack / "scenes");
    for (auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), pack / entry.path().filename());
    for (auto& entry : fs::directory_iterator(assets / "scenes"))
        if (entry.path().filename() != "Page1Scene.json")
            fs::create_symlink(entry.path(), pack / "scenes" / entry.path().filename());
    std::ifstream in(assets / "scenes" / "Page1Scene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    std::function<bool(nlohmann::json&)> move = [&](nlohmann::json& object) {
        if (object.value("name", "") == "Panel1AndrianGAF") {
            object["position"][0] = object["position"][0].get<float>() + shift;
            return true;
        }
        if (object.contains("children"))
            for (auto& child : object["children"])
                if (move(child)) return true;
        return false;
    };
    bool moved = false;
    for (auto& object : scene["objects"]) moved = moved || move(object);
    EXPECT_TRUE(moved) << "page 1 has no Panel1AndrianGAF";
    std::ofstream(pack / "scenes" / "Page1Scene.json") << scene.dump();
    return pack;
}

class BubbleTailWindowTest : public ::testing::TestWithParam<float> {};

TEST_P(BubbleTailWindowTest, TheMurmursTailPointsToTheSideAdrianIsOn) {
    IMG_Init(IMG_INIT_PNG);
    float shift = GetParam();
    fs::path work = TempFolder("bubble-tail-window");
    fs::path pack = PackWithAdrianMoved(work, shift);
    std::ofstream script(work / "script.txt");
    script << "wait-log Speech\\squeue\\ssize\\sis\\s1 15\nwait 3\n"
           << "screenshot " << (work / "murmur.png").string() << "\nquit\n";
    script.close();
    std::string errors;
    int status = RunWindowed({"--scene", "Page1Scene", "--window", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT),
                              "--assets", pack.string(), "--data-dir", (work / "data").string(), "--script",
                              (work / "script.txt").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    Photo photo;
    ASSERT_TRUE(Photo::Load(work / "murmur.png", photo)) << IMG_GetError();

    // The bubble's edges: its right edge where the page anchors it, its left
    // one found along a row above the tail, which leaves a side by its middle.
    int row = PixelRow(MURMUR_MIDDLE);
    int inside = PixelX(MURMUR_RIGHT - 20);
    ASSERT_TRUE(White(photo, inside, row)) << "no bubble at the murmur's place";
    int right = PixelX(MURMUR_RIGHT);
    int left = First(photo, inside, row - PixelX(30), -1, WIDTH, false);
    ASSERT_GT(left, 0);
    // The tail's white, in a band just past each side edge of the bubble
    // (past its outline and its shadow on the right).
    int reach = PixelX(30), rows = PixelX(12);
    int leftWhite = PaperIn(photo, left - PixelX(8) - reach, left - PixelX(8), row - rows, row + rows, White);
    int rightWhite = PaperIn(photo, right + PixelX(10), right + PixelX(10) + reach, row - rows, row + rows, White);
    bool adrianLeft = shift < 0;
    int towards = adrianLeft ? leftWhite : rightWhite, away = adrianLeft ? rightWhite : leftWhite;
    EXPECT_GT(towards, 40) << "no tail on Adrian's side";
    EXPECT_LT(away * 5, towards) << "a tail on the side away from Adrian";
}

INSTANTIATE_TEST_SUITE_P(Sides, BubbleTailWindowTest, ::testing::Values(-20.0f, 20.0f),
                         [](const auto& each) { return std::string(each.param < 0 ? "AdrianLeft" : "AdrianRight"); });

struct CornerRow {
    const char* name;
    int width, height;
};
void PrintTo(const CornerRow& row, std::ostream* out) { *out << row.width << "x" << row.height; }

class OverlayCornerWindowTest : public ::testing::TestWithParam<CornerRow> {};

// The pause button's blue and the saving disc's night blue.
bool PauseBlue(const Photo& photo, int x, int y) { return Near(photo.At(x, y), {63, 114, 184}, 6); }
bool SavingNight(const Photo& photo, int x, int y) { return Near(photo.At(x, y), {36, 48, 79}, 6); }

struct Found {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1, count = 0;
};
// Where a colour lies in the top right quarter of the screen (pixels, rows
// from the top): the columns and rows holding a few pixels of it, so that
// the odd edge pixel of another picture blending to it does not count.
template <class Pred>
Found FindInTopRight(const Photo& photo, Pred pred) {
    constexpr int LEAST = 4;
    std::vector<int> columns(size_t(photo.width)), rows(size_t(photo.height));
    Found f;
    for (int y = 0; y < photo.height / 4; ++y)
        for (int x = photo.width / 2; x < photo.width; ++x)
            if (pred(photo, x, y)) {
                ++columns[size_t(x)];
                ++rows[size_t(y)];
                ++f.count;
            }
    for (int x = 0; x < photo.width; ++x)
        if (columns[size_t(x)] >= LEAST) {
            if (f.x0 < 0) f.x0 = x;
            f.x1 = x;
        }
    for (int y = 0; y < photo.height; ++y)
        if (rows[size_t(y)] >= LEAST) {
            if (f.y0 < 0) f.y0 = y;
            f.y1 = y;
        }
    return f;
}

TEST_P(OverlayCornerWindowTest, ThePauseButtonAndTheSavingIndicatorKeepToTheirCorner) {
    IMG_Init(IMG_INIT_PNG);
    const CornerRow& row = GetParam();
    fs::path work = TempFolder("overlay-corner-window");
    std::ofstream script(work / "script.txt");
    // Page 3 to the ticket machine, where it saves: the saving indicator
    // shows, just begun and then a second later.
    script << "wait-log to:\\sAdrianIdle$ 20\n";
    for (const char* spot : {"UISign", "UISign", "UISign", "UIBanana", "UIPaper"})
        script << "tap " << spot << "\nwait-log to:\\sAdrianIdle$ 15\n";
    script << "tap UIAndrianD\nwait-log from:\\sAdrianGoToD\\sto:\\sAdrianIdle$ 15\nwait 0.1\n"
           << "screenshot " << (work / "begun.png").string() << "\nwait 0.9\n"
           << "screenshot " << (work / "shown.png").string() << "\nquit\n";
    script.close();
    std::string errors;
    int status = RunWindowed({"--scene", "Page3Scene", "--window", std::to_string(row.width) + "x" + std::to_string(row.height),
                              "--data-dir", (work / "data").string(), "--script", (work / "script.txt").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    Photo begun, shown;
    ASSERT_TRUE(Photo::Load(work / "begun.png", begun)) << IMG_GetError();
    ASSERT_TRUE(Photo::Load(work / "shown.png", shown)) << IMG_GetError();
    ASSERT_EQ(shown.width, row.width);

    // The overlay's corner: 380 × 150 units of the reference canvas at the
    // top right, a unit being the screen's height ÷ 1080 on screens wider
    // than 16:9 and its width ÷ 1920 on others.
    float unit = std::min(float(row.width) / 1920.0f, float(row.height) / 1080.0f);
    int cornerLeft = row.width - int(380 * unit), cornerBottom = int(150 * unit);
    Found pause = FindInTopRight(shown, PauseBlue);
    Found saving = FindInTopRight(shown, SavingNight);
    ASSERT_GT(pause.count, 200) << "no pause button";
    ASSERT_GT(saving.count, 200) << "no saving indicator";
    for (const Found* f : {&pause, &saving}) {
        EXPECT_GE(f->x0, cornerLeft);
        EXPECT_LT(f->x1, row.width);
        EXPECT_GE(f->y0, 0);
        EXPECT_LT(f->y1, cornerBottom);
    }
    EXPECT_LT(saving.x1, pause.x0) << "the saving indicator lies left of the pause button";
    EXPECT_GT(pause.x1, row.width - int(60 * unit)) << "the pause button is the rightmost";

    // A tenth of a second in, the indicator is still barely there.
    Found early = FindInTopRight(begun, SavingNight);
    EXPECT_LT(early.count, saving.count / 10) << "the saving indicator shows at full brightness at once";
}

const CornerRow CORNER_ROWS[] = {{"SixteenByNine", 1280, 720}, {"PhoneNineteenAndAHalfByNine", 1560, 720}};
INSTANTIATE_TEST_SUITE_P(Screens, OverlayCornerWindowTest, ::testing::ValuesIn(CORNER_ROWS),
                         [](const auto& each) { return std::string(each.param.name); });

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
