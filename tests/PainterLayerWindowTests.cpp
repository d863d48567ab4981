// The painter's still layer, through the real painter on SDL's software
// renderer: once a scene has been still a while its frames are copied from
// the layer (about one screen of pixels), and whatever then changes in it
// (a prop moving, hiding, taking another picture, fading; a canvas image, a
// text, the background) shows at once, each frame the very pixels a painter
// that never kept a layer draws.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OffscreenDisplay.h"
#include "TempFolders.h"
#include "WindowRunSupport.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/StaticLayer.h"

namespace {

namespace fs = std::filesystem;
using windowrun::Near;
using windowrun::Rgb;
using nlohmann::json;

constexpr int WIDTH = 960, HEIGHT = 540;  // 50 pixels a world unit
// Long enough for every quad to have settled, and to be in the layer.
constexpr int SETTLE_FRAMES = eng::sdl::StaticLayer::SETTLED_FRAMES + 5;

const Rgb BACKDROP{40, 70, 120}, RED{220, 30, 30}, GREEN{30, 200, 60}, BLUE{20, 40, 230};

void SavePicture(const fs::path& path, Rgb colour, int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255));
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
}

json Sprite(const std::string& name, float x, float y, json component) {
    component["type"] = "SpriteImage";
    return {{"name", name}, {"position", {x, y, 0}}, {"components", {component}}};
}

// A backdrop short of the screen's top and bottom (the background shows
// there), a haze over the whole screen, props on both, a mover under the
// green prop's drawing order (off until a test wants it), world text and a
// canvas panel.
fs::path WriteStillScene(const fs::path& work) {
    fs::path assets = work / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "images");
    SavePicture(assets / "images" / "backdrop.png", BACKDROP, 96, 48);
    SavePicture(assets / "images" / "red.png", RED, 16, 16);
    SavePicture(assets / "images" / "green.png", GREEN, 16, 16);
    SavePicture(assets / "images" / "blue.png", BLUE, 16, 16);
    json mover = Sprite("Mover", -8, 0, {{"sprite", "blue.png"}, {"size", {1, 1}}, {"drawOrder", 3}});
    mover["active"] = false;
    json objects = json::array(
        {{{"name", "Main Camera"},
          {"position", {0, 0, -10}},
          {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}, {"background", {0.1, 0.1, 0.1, 1}}}}}},
         Sprite("Backdrop", 0, 0, {{"sprite", "backdrop.png"}, {"size", {19.2, 9.6}}, {"drawOrder", 0}}),
         Sprite("Haze", 0, 0, {{"size", {19.2, 10.8}}, {"color", {1, 1, 1, 0.15}}, {"drawOrder", 1}}),
         Sprite("Red", -5, 0, {{"sprite", "red.png"}, {"size", {2, 2}}, {"drawOrder", 2}}),
         mover,
         Sprite("Green", 4, 0, {{"sprite", "green.png"}, {"size", {2, 2}}, {"drawOrder", 4}}),
         Sprite("Glass", 0, 2.5, {{"size", {3, 1.5}}, {"color", {1, 0.9, 0.2, 0.5}}, {"drawOrder", 5}}),
         {{"name", "Words"},
          {"position", {0, -3, 0}},
          {"components",
           {{{"type", "TextLabel"}, {"worldSpace", true}, {"worldSize", {6, 1}}, {"fontSize", 60},
             {"text", "Still words"}, {"color", {1, 1, 1, 1}}, {"drawOrder", 6}}}}},
         {{"name", "Canvas"},
          {"components", {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"match", 0}}}},
          {"children",
           {{{"name", "Panel"},
             {"rect", {{"anchor", {0, 0}}, {"pivot", {0, 0}}, {"position", {40, 40}}, {"size", {300, 160}}}},
             {"components", {{{"type", "UiImage"}, {"color", {0.2, 0.3, 0.9, 0.8}}}}}}}}}});
    std::ofstream(assets / "scenes" / "Still.json") << json{{"objects", objects}}.dump();
    return assets;
}

struct Frame {
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * WIDTH + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // A world point's pixel.
    Rgb AtWorld(float x, float y) const { return At(int(WIDTH / 2 + x * 50), int(HEIGHT / 2 - y * 50)); }
};

class PainterLayerWindowTest : public OffscreenDisplay {
public:
    eng::World& GameWorld() { return *mWorld; }
    eng::SceneObject& Object(const std::string& name) { return *mWorld->FindAny(name); }
    template <class T>
    T& ComponentOf(const std::string& name) {
        return *Object(name).GetComponent<T>();
    }

protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(WIDTH, HEIGHT));
        std::string error;
        mWorld = std::make_unique<eng::World>(
            eng::WorldSettings{WriteStillScene(TempFolder("still")), {float(WIDTH), float(HEIGHT)}}, mSilence,
            *mMeasurer);
        ASSERT_TRUE(mWorld->LoadFirstScene("Still", error)) << error;
    }

    void TearDown() override {
        mWorld.reset();
        CloseDisplay();
    }

    Frame Read() const {
        Frame f;
        f.rgb.resize(size_t(WIDTH) * HEIGHT * 3);
        SDL_RenderReadPixels(mWindow->Renderer(), nullptr, SDL_PIXELFORMAT_RGB24, f.rgb.data(), WIDTH * 3);
        return f;
    }
    // One frame of the painter under test, as presented.
    Frame Drawn() {
        mPainter->Draw(*mWorld);
        Frame f = Read();
        mPainter->EndFrame();
        return f;
    }
    // The same world drawn by a painter new to it, which has no layer yet.
    Frame DrawnAfresh() {
        eng::sdl::SdlPainter fresh(mWindow->Renderer(), *mFont);
        fresh.Draw(*mWorld);
        return Read();
    }
    void Settle() {
        for (int i = 0; i < SETTLE_FRAMES; ++i) Drawn();
    }

    std::unique_ptr<eng::World> mWorld;
};

// The pixels where two frames differ, and the first of them.
::testing::AssertionResult SamePixels(const Frame& drawn, const Frame& fresh) {
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (!(drawn.At(x, y) == fresh.At(x, y)) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ from a fresh painter's, the first at " << firstX
                                         << ", " << firstY << ": " << drawn.At(firstX, firstY) << " instead of "
                                         << fresh.At(firstX, firstY);
}

struct LayerChange {
    const char* name;
    std::function<void(PainterLayerWindowTest&)> change;
    // A world point whose colour the change shows, when it has one to check.
    float x = 0, y = 0;
    std::function<bool(Rgb)> shows;
};

void PrintTo(const LayerChange& row, std::ostream* out) { *out << row.name; }

class PainterLayerWindowChangeTest : public PainterLayerWindowTest, public ::testing::WithParamInterface<LayerChange> {};

TEST_P(PainterLayerWindowChangeTest, AChangeInTheStillSceneShowsInTheNextFrameAsAFreshPainterDrawsIt) {
    const LayerChange& row = GetParam();
    Frame first = Drawn();
    EXPECT_GT(mPainter->ScreensDrawn(), 1.5) << "a first frame draws each of its quads";
    Settle();
    Frame still = Drawn();
    // Copied from the layer, every pixel once.
    EXPECT_LE(mPainter->ScreensDrawn(), 1.01);
    EXPECT_TRUE(SamePixels(still, first));

    row.change(*this);
    Frame changed = Drawn();
    EXPECT_TRUE(SamePixels(changed, DrawnAfresh()));
    if (row.shows) {
        EXPECT_TRUE(row.shows(changed.AtWorld(row.x, row.y))) << changed.AtWorld(row.x, row.y);
    }
    EXPECT_FALSE(SamePixels(changed, still)) << "the change shows";

    // Still again: from a layer made anew, with the change in it.
    Settle();
    Frame again = Drawn();
    EXPECT_LE(mPainter->ScreensDrawn(), 1.01);
    EXPECT_TRUE(SamePixels(again, changed));
}

bool IsBackdropHazed(Rgb c) { return Near(c, {72, 98, 140}, 12); }

bool IsGreen(Rgb c) { return c.g > 150 && c.r < 100; }
bool IsBackgroundHazed(Rgb c) { return c.r > 140 && c.b > 140 && c.g < 80; }

INSTANTIATE_TEST_SUITE_P(
    Changes, PainterLayerWindowChangeTest,
    ::testing::Values(
        LayerChange{"APropMoves",
                    [](PainterLayerWindowTest& scene) { scene.Object("Red").SetLocalPosition({-2, 0, 0}); },
                    -5, 0, IsBackdropHazed},
        LayerChange{"APropHides",
                    [](PainterLayerWindowTest& scene) { scene.Object("Red").SetActive(false); },
                    -5, 0, IsBackdropHazed},
        LayerChange{"APropTakesAnotherPicture",
                    [](PainterLayerWindowTest& scene) { scene.ComponentOf<eng::SpriteImage>("Red").mSprite = "green.png"; },
                    -5, 0, IsGreen},
        LayerChange{"APropFades",
                    [](PainterLayerWindowTest& scene) { scene.ComponentOf<eng::SpriteImage>("Glass").mColor.a = 0.1f; },
                    0, 0, nullptr},
        LayerChange{"ACanvasImageTakesAnotherColour",
                    [](PainterLayerWindowTest& scene) {
                        scene.ComponentOf<eng::UiImage>("Panel").mColor = {0.9f, 0.1f, 0.1f, 0.8f};
                    },
                    0, 0, nullptr},
        LayerChange{"TheWordsChange",
                    [](PainterLayerWindowTest& scene) { scene.ComponentOf<eng::TextLabel>("Words").SetText("Other words"); },
                    0, 0, nullptr},
        LayerChange{"TheBackgroundChanges",
                    [](PainterLayerWindowTest& scene) {
                        scene.GameWorld().MainCamera()->mBackground = {0.6f, 0.1f, 0.6f, 1};
                    },
                    0, 5.3f, IsBackgroundHazed}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PainterLayerWindowTest, SomethingMovingUnderAStillPropIsDrawnUnderItFrameAfterFrame) {
    Settle();
    eng::SceneObject& mover = Object("Mover");
    mover.SetActive(true);
    // Across the screen, a tenth of a unit a frame: under the green prop at x 3..5.
    double leastScreens = 10;
    for (int frame = 0; frame <= 160; ++frame) {
        mover.SetLocalPosition({-8.0f + 0.1f * float(frame), 0, 0});
        Frame drawn = Drawn();
        leastScreens = std::min(leastScreens, double(mPainter->ScreensDrawn()));
        if (frame % 8 == 0) {
            ASSERT_TRUE(SamePixels(drawn, DrawnAfresh())) << "frame " << frame;
        }
        if (frame == 120) {
            EXPECT_PRED3(Near, drawn.AtWorld(4, 0), GREEN, 8) << "the still prop over the mover";
            EXPECT_PRED3(Near, drawn.AtWorld(3.9f, 0.4f), GREEN, 8);
        }
    }
    // While it moves, the rest comes from the layer: a screen and the mover's own pixels.
    EXPECT_LT(leastScreens, 1.1);
}

} // namespace

#endif
