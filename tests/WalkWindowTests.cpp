// Adrian's walk drawn in an offscreen window: his legs change as he goes,
// and one stride on he stands as he stood, a stride further along.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OffscreenDisplay.h"
#include "TempFolders.h"
#include "platform/Audio.h"
#include "platform/World.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// A hundred pixels a world unit: five units of height in 500 pixels.
constexpr int WIDTH = 1000, HEIGHT = 500;
constexpr int BACKGROUND = 128;
constexpr int FPS = 32;

// The pack's eight pictures of his walk, a stride of 1.6 figure widths, and a
// clip that takes him 8 units (five strides) in 200 frames: 4 pixels a frame,
// a stride every 40 frames, a picture every 5. At 32 frames a second, a step
// of the world is a frame exactly.
fs::path WalkingAssets() {
    fs::path assets = TempFolder("walk-window") / "assets";
    fs::path characters = assets / "images" / "characters";
    fs::create_directories(characters);
    std::vector<std::string> pictures;
    for (int i = 1; i <= 8; ++i) {
        std::string name = i == 1 ? "adrian_walk.svg" : "adrian_walk_" + std::to_string(i) + ".svg";
        fs::copy_file(fs::path(ADRIAN_ASSETS) / "images" / "characters" / name, characters / name);
        pictures.push_back(name);
    }
    std::ofstream(characters / "cycles.json")
        << json{{"cycles", {{"adrian_walk.svg", {{"walk", {{"stride", 1.6}, {"pictures", pictures}}}}}}}}.dump();
    fs::create_directories(assets / "clips");
    std::ofstream(assets / "clips" / "Walker.json")
        << json{{"fps", FPS},
                {"size", {10, 3}},
                {"figure", {1, 2}},
                {"places", {{"A", {1, 0.2}}, {"B", {9, 0.2}}}},
                {"sequences",
                 {{{"name", "Walk"}, {"first", 0}, {"last", 200}, {"from", "A"}, {"to", "B"},
                   {"pose", "characters/adrian_walk.svg"}}}}}
               .dump();
    fs::create_directories(assets / "scenes");
    double grey = BACKGROUND / 255.0;
    std::ofstream(assets / "scenes" / "Walk.json")
        << json{{"objects",
                 {{{"name", "Main Camera"},
                   {"position", {0, 0, -10}},
                   {"components",
                    {{{"type", "Camera"}, {"orthographicSize", 2.5}, {"background", {grey, grey, grey, 1}}}}}},
                  {{"name", "Adrian"},
                   {"components",
                    {{{"type", "MovieClip"}, {"clip", "Walker"}, {"sequence", "Walk"}, {"wrap", "Once"}}}}}}}}
               .dump();
    return assets;
}

struct Photo {
    std::vector<uint8_t> rgb;
    int At(int x, int y, int channel) const { return rgb[(size_t(y) * WIDTH + size_t(x)) * 3 + size_t(channel)]; }
    bool Background(int x, int y) const {
        for (int c = 0; c < 3; ++c)
            if (std::abs(At(x, y, c) - BACKGROUND) > 6) return false;
        return true;
    }
};

struct Span {
    int x0 = WIDTH, y0 = HEIGHT, x1 = -1, y1 = -1;
};

// Where the figure is drawn: every pixel that is not the background.
Span FigureIn(const Photo& photo) {
    Span s;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (!photo.Background(x, y)) {
                s.x0 = std::min(s.x0, x);
                s.x1 = std::max(s.x1, x);
                s.y0 = std::min(s.y0, y);
                s.y1 = std::max(s.y1, y);
            }
    return s;
}

class WalkWindow : public OffscreenDisplay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(WIDTH, HEIGHT));
        std::string error;
        mWorld = std::make_unique<eng::World>(eng::WorldSettings{WalkingAssets(), {float(WIDTH), float(HEIGHT)}},
                                              mSilence, *mMeasurer);
        ASSERT_TRUE(mWorld->LoadFirstScene("Walk", error)) << error;
    }

    void TearDown() override {
        mWorld.reset();
        CloseDisplay();
    }

    // The walk at `frame`, drawn once every picture it shows has its raster.
    Photo AtFrame(int frame) {
        auto* clip = mWorld->FindAny("Adrian")->GetComponent<eng::MovieClip>();
        clip->Play("Walk");
        for (int i = 0; i < frame; ++i) mWorld->Step(1.0f / FPS);
        clip->Pause();
        EXPECT_EQ(clip->CurrentFrame(), frame);
        for (int draws = 0; draws < 100; ++draws) {
            mPainter->Draw(*mWorld);
            mPainter->EndFrame();
            if (mPainter->PicturesSettled()) break;
        }
        mPainter->Draw(*mWorld);
        Photo photo;
        photo.rgb.resize(size_t(WIDTH) * HEIGHT * 3);
        SDL_RenderReadPixels(mWindow->Renderer(), nullptr, SDL_PIXELFORMAT_RGB24, photo.rgb.data(), WIDTH * 3);
        mPainter->EndFrame();
        return photo;
    }

    std::unique_ptr<eng::World> mWorld;
};

// The share of the legs' pixels (the lower two fifths of the figure at
// `legs`, in `a`) that differ in `b` drawn `shift` pixels further right.
double LegsDiffer(const Photo& a, const Photo& b, const Span& legs, int shift) {
    int top = legs.y1 - (legs.y1 - legs.y0) * 2 / 5, differing = 0, all = 0;
    for (int y = top; y <= legs.y1; ++y)
        for (int x = std::max(0, legs.x0 - 20); x <= std::min(WIDTH - 1 - shift, legs.x1 + 20); ++x) {
            if (a.Background(x, y) && b.Background(x + shift, y)) continue;
            ++all;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(a.At(x, y, c) - b.At(x + shift, y, c));
            differing += d > 60;
        }
    return all ? double(differing) / all : 0;
}

TEST_F(WalkWindow, HisLegsChangeAsHeGoesAndAStrideOnHeStandsAsHeStood) {
    Photo striding = AtFrame(20);  // the far foot strikes the floor, the legs apart
    Photo passing = AtFrame(30);   // 40 pixels on, a leg passing the other
    Photo again = AtFrame(60);     // one stride, 160 pixels, on from the first
    Span legs = FigureIn(striding);
    ASSERT_GT(legs.x1, legs.x0) << "no figure drawn";
    EXPECT_GT(legs.y1 - legs.y0, 150);
    EXPECT_GT(LegsDiffer(striding, passing, legs, 40), 0.15);
    EXPECT_LT(LegsDiffer(striding, again, legs, 160), 0.02);
}

} // namespace

#endif
