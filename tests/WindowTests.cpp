// The desktop window: the real binary photographed under a virtual display
// (scenes drawn, ordered, coloured and animated; scripted taps traced), the
// debug overlay's tap outlines, text measured by the real font, the sound
// voices' mixing and the mixer device's voices.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "OffscreenDisplay.h"
#include "TempFolders.h"
#include "WindowRunSupport.h"
#include "app/Options.h"
#include "app/WindowHost.h"
#include "platform/Component.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/MixerAudioDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlRasterWorker.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoundVoice.h"

namespace fs = std::filesystem;

namespace {

const fs::path WINDOW_FIXTURES = fs::path(ADRIAN_TEST_FIXTURES) / "window";

using windowrun::Near;
using windowrun::Rgb;

Rgb ByteColor(float r, float g, float b) {
    return {int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))};
}

// A screenshot, with how its colours spread.
struct Picture : windowrun::Photo {
    static bool Load(const fs::path& path, Picture& out) { return windowrun::Photo::Load(path, out); }

    // The share of pixels of the most common colour, and how many colours there are.
    std::pair<double, size_t> Spread() const {
        std::map<uint32_t, size_t> counts;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) ++counts[uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]];
        size_t most = 0;
        for (auto& [colour, n] : counts) most = std::max(most, n);
        return {double(most) / double(size_t(width) * size_t(height)), counts.size()};
    }
};

void SavePng(SDL_Surface* surface, const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(IMG_SavePNG(surface, path.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

void Fill(SDL_Surface* s, int x, int y, int w, int h, Rgb c) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, Uint8(c.r), Uint8(c.g), Uint8(c.b), 255));
}

const Rgb BADGE_PURPLE{128, 0, 200};
const Rgb FLAG_TEAL{0, 180, 180};

// The fixture pack with its pictures: a badge for a UI image and a flag's
// atlas of eight frames, a white bar moving across teal.
fs::path PrepareFixtureAssets(const fs::path& work) {
    fs::path assets = work / "assets";
    fs::copy(WINDOW_FIXTURES, assets, fs::copy_options::recursive);
    SDL_Surface* badge = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    Fill(badge, 0, 0, 64, 64, {255, 255, 255});
    Fill(badge, 4, 4, 56, 56, BADGE_PURPLE);
    Fill(badge, 28, 28, 8, 8, {255, 255, 255});
    SavePng(badge, assets / "images" / "badge.png");
    SDL_Surface* flag = SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int frame = 0; frame < 8; ++frame) {
        int x = (frame % 4) * 32, y = (frame / 4) * 32;
        Fill(flag, x, y, 32, 32, FLAG_TEAL);
        Fill(flag, x + 4 + frame * 3, y + 2, 4, 28, {255, 255, 255});
    }
    SavePng(flag, assets / "clips" / "Flag.png");
    return assets;
}

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    int status = -1;
    std::string errors;
};

bool HasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The windowed binary on a virtual display: Xvfb where there is one, else
// SDL's offscreen video.
RunResult RunWindowed(const std::vector<std::string>& arguments, const fs::path& work, bool display = true) {
    std::string command;
    if (display && HasXvfbRun()) command = "xvfb-run -a -s '-screen 0 1920x1080x24' ";
    else if (display) command = "SDL_VIDEODRIVER=offscreen ";
    command += Quoted(ADRIAN_BINARY);
    for (auto& a : arguments) command += " " + Quoted(a);
    command += " 2>" + Quoted((work / "stderr.txt").string());
    RunResult run;
    // Two xvfb-runs starting together may pick the same display; the loser retries.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(work / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        run.errors = text.str();
        if (run.errors.find("Xvfb failed to start") == std::string::npos) break;
    }
    return run;
}

// ---- Scenes photographed in the real window ----

// A point of a scene whose colour its art fixes, in reference canvas units.
struct Probe {
    const char* what;
    float x, y;
    Rgb colour;
};

// A region (reference units) whose drawing moves between the two photos.
struct Region {
    float x0, y0, x1, y1;
};

// A world object of the scene that fills a large part of the screen: where
// it is and what it looks like (its picture, or its placeholder's flat colour)
// come from the scene's file (and its clip's), so the check follows the art
// as it is tuned.
struct Area {
    const char* what;
    const char* object;
};

// The middle of the area (its outer fifth on each side left out, for
// outlines and captions) and what is drawn there: the picture rasterised at
// the reference size and tinted, or the placeholder's colour.
struct AreaArt {
    Region region;
    Rgb colour;
    Region box;                // the whole object, reference pixels
    std::vector<uint8_t> rgba; // the picture over `box`, rows from the top
    int width = 0, height = 0;

    // The expected colour at a reference point; false where the picture lets
    // what is behind it show.
    bool Expected(float x, float y, Rgb& out) const {
        if (rgba.empty()) {
            out = colour;
            return true;
        }
        int px = std::clamp(int((x - box.x0) / (box.x1 - box.x0) * float(width)), 0, width - 1);
        int py = std::clamp(int((box.y1 - y) / (box.y1 - box.y0) * float(height)), 0, height - 1);
        const uint8_t* at = &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
        if (at[3] < 255) return false;
        out = {colour.r * at[0] / 255, colour.g * at[1] / 255, colour.b * at[2] / 255};
        return true;
    }
};

struct ScenePhoto {
    const char* name;
    fs::path assets;  // empty: the fixture pack with its generated pictures
    std::string scene;
    std::string window;  // WxH
    std::vector<Probe> probes;
    std::vector<Region> animated;
    std::string tapTarget;  // tapped after the photos; the trace must show the hit
    double settle = 0.2;    // game seconds before the first photo
    double gap = 1;         // and between the two
    std::vector<Area> areas;
};

void PrintTo(const ScenePhoto& row, std::ostream* out) { *out << row.name; }

const Rgb SCENE_A_BACKGROUND = ByteColor(0.12f, 0.14f, 0.2f);
const Rgb SCENE_B_BACKGROUND = ByteColor(0.4f, 0.07f, 0.07f);

const fs::path GAME_ASSETS = ADRIAN_ASSETS;

// Each row is one scene of an asset pack: the fixture scenes with their
// generated pictures, then the game's own scenes.
const std::vector<ScenePhoto>& ScenePhotos() {
    static const std::vector<ScenePhoto> rows{
        {"FixtureSceneA",
         {},
         "WindowSceneA",
         "1280x720",
         {{"clip placeholder in the clip's tint", 250, 540, ByteColor(0.95f, 0.6f, 0.2f)},
          {"sprite placeholder in its colour", 1340, 800, ByteColor(0.9f, 0.1f, 0.1f)},
          {"higher drawing order on top, whatever the hierarchy", 1000, 240, ByteColor(1, 0.9f, 0.1f)},
          {"lower drawing order where nothing covers it", 890, 240, ByteColor(0.2f, 0.8f, 0.3f)},
          {"atlas frame instead of the placeholder", 1470, 320, FLAG_TEAL},
          {"UI image from its picture", 70, 70, BADGE_PURPLE},
          {"UI image in its colour", 830, 500, ByteColor(0.2f, 0.4f, 0.95f)},
          {"higher canvas sort order on top, though earlier in the scene", 1085, 540, {255, 0, 255}},
          {"inactive image not drawn", 1450, 420, SCENE_A_BACKGROUND},
          {"camera background", 1750, 420, SCENE_A_BACKGROUND}},
         {{160, 340, 560, 740}, {1460, 140, 1660, 340}},
         "UIButton",
         0.2,
         1,
         {}},
        {"FixtureSceneB",
         {},
         "WindowSceneB",
         "960x540",
         {{"clip placeholder in the clip's tint", 240, 540, ByteColor(0.6f, 0.8f, 0.3f)},
          {"turned sprite placeholder", 1340, 800, ByteColor(0.1f, 0.85f, 0.9f)},
          {"UI image anchored top right", 1640, 990, ByteColor(0.95f, 0.85f, 0.2f)},
          {"camera background", 1750, 420, SCENE_B_BACKGROUND}},
         {{210, 290, 510, 790}},
         "UIButton",
         0.2,
         1,
         {}},
        // The title screen, after the logos (9 s) and the title's fade-in (2 s):
        // Adrian's house, the rain running down its lit window.
        {"MainScreen",
         GAME_ASSETS,
         "MainScreenScene",
         "1280x720",
         {},
         {{440, 400, 1480, 930}},
         "GoGameButton",
         12,
         0.7,
         {{"Adrian's house over the city", "TitleAdrianHouse"}}},
        // The boss's office, a few seconds into the page.
        {"Page4",
         GAME_ASSETS,
         "Page4Scene",
         "1280x720",
         {},
         {{160, 90, 1760, 990}},
         "",
         3,
         0.7,
         {{"the office", "MainGAF"}, {"the boss", "Page4Boss"}, {"the boss's desk", "Page4Desk"}}},
    };
    return rows;
}

const ScenePhoto& ScenePhotoNamed(const std::string& name) {
    for (auto& row : ScenePhotos())
        if (row.name == name) return row;
    throw std::out_of_range("no scene photo " + name);
}

nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

Rgb JsonColour(const nlohmann::json& c) { return ByteColor(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()); }

// The object named `name` among `objects` and their children, with its
// parents' positions added to its own.
const nlohmann::json* FindSceneObject(const nlohmann::json& objects, const std::string& name, eng::Vec2& position) {
    for (auto& object : objects) {
        eng::Vec2 here = position;
        if (auto p = object.find("position"); p != object.end())
            here = here + eng::Vec2{(*p)[0].get<float>(), (*p)[1].get<float>()};
        if (object.value("name", "") == name) {
            position = here;
            return &object;
        }
        if (auto children = object.find("children"); children != object.end())
            if (auto* found = FindSceneObject(*children, name, here)) {
                position = here;
                return found;
            }
    }
    return nullptr;
}

// Where a world sprite's or clip's placeholder lies on the reference screen
// (camera at the origin, 100 pixels a unit) and its fill colour.
// The picture file under the pack's images, as the game names it.
fs::path PictureFile(const fs::path& assets, const std::string& name) {
    fs::path file = assets / "images" / name;
    if (!file.has_extension()) file += ".png";
    return file;
}

// A picture rasterised at `width` × `height` as the game draws it, in RGBA rows from the top.
void Rasterise(const fs::path& file, int width, int height, AreaArt& out) {
    SDL_Surface* surface = nullptr;
    if (file.extension() == ".svg") {
        surface = eng::sdl::RasteriseSvg("", file.string(), width, height).surface;
    } else if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(loaded, nullptr, surface, nullptr);
        SDL_FreeSurface(loaded);
    }
    ASSERT_NE(surface, nullptr) << file << ": " << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    ASSERT_NE(rgba, nullptr);
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
}

// Where a world sprite or clip lies on the reference screen (camera at the
// origin, 100 pixels a unit) and what it draws there. A clip draws the pose
// of the sequence it starts with over its whole box, or its placeholder.
void ReadAreaArt(const fs::path& assets, const std::string& scene, const Area& area, AreaArt& out) {
    nlohmann::json file = ReadJson(assets / "scenes" / (scene + ".json"));
    ASSERT_FALSE(file.is_discarded()) << scene;
    eng::Vec2 position{0, 0};
    const nlohmann::json* object = FindSceneObject(file["objects"], area.object, position);
    ASSERT_NE(object, nullptr) << area.object << " is not in " << scene;
    eng::Vec2 size{};
    std::string picture;
    bool found = false;
    for (auto& c : (*object)["components"]) {
        if (c.value("type", "") == "SpriteImage") {
            size = {c["size"][0].get<float>(), c["size"][1].get<float>()};
            out.colour = c.contains("color") ? JsonColour(c["color"]) : Rgb{255, 255, 255};
            picture = c.value("sprite", "");
            found = true;
        } else if (c.value("type", "") == "MovieClip") {
            nlohmann::json clip = ReadJson(assets / "clips" / (c["clip"].get<std::string>() + ".json"));
            ASSERT_FALSE(clip.is_discarded()) << c["clip"];
            size = {clip["size"][0].get<float>(), clip["size"][1].get<float>()};
            std::string start = c.value("sequence", clip.value("default", ""));
            for (auto& sequence : clip.value("sequences", nlohmann::json::array()))
                if (sequence.value("name", "") == start) {
                    ASSERT_FALSE(sequence.contains("at") || sequence.contains("from")) << area.object << " walks";
                    picture = sequence.value("pose", "");
                }
            // The clip's own colour, times its tint where it draws the placeholder.
            Rgb tint = picture.empty() && clip.contains("color") ? JsonColour(clip["color"]) : Rgb{255, 255, 255};
            if (c.contains("color")) {
                Rgb own = JsonColour(c["color"]);
                tint = {tint.r * own.r / 255, tint.g * own.g / 255, tint.b * own.b / 255};
            }
            out.colour = tint;
            found = true;
        }
    }
    ASSERT_TRUE(found) << area.object << " has no sprite or clip";
    eng::Vec2 centre{960 + position.x * 100, 540 + position.y * 100};
    eng::Vec2 half{size.x * 100 * 0.3f, size.y * 100 * 0.3f};
    out.region = {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
    out.box = {centre.x - size.x * 50, centre.y - size.y * 50, centre.x + size.x * 50, centre.y + size.y * 50};
    if (!picture.empty())
        Rasterise(PictureFile(assets, picture), int(std::lround(size.x * 100)), int(std::lround(size.y * 100)), out);
}

// The share of the area's sample points drawn as its art says (points where
// its picture lets the background through are not counted).
double ShareOf(const Picture& photo, const AreaArt& art) {
    int near = 0, samples = 0;
    const Region& region = art.region;
    for (float y = region.y0; y < region.y1; y += 4)
        for (float x = region.x0; x < region.x1; x += 4) {
            Rgb expected;
            if (!art.Expected(x, y, expected)) continue;
            ++samples;
            if (Near(photo.AtReference(x, y), expected, art.rgba.empty() ? 12 : 40)) ++near;
        }
    return samples ? double(near) / samples : 0;
}

struct Photos {
    Picture early, late;
    std::vector<nlohmann::json> trace;
};

// Plays a scene in the window: a photo once it has settled, another a little
// later, then the tap.
void TakePhotos(const ScenePhoto& row, Photos& out) {
    fs::path work = RunTempFolder(row.name);
    fs::path assets = row.assets.empty() ? PrepareFixtureAssets(work) : row.assets;
    std::ofstream script(work / "script.txt");
    script << "wait " << row.settle << "\nscreenshot " << (work / "early.png").string() << "\nwait " << row.gap
           << "\nscreenshot " << (work / "late.png").string() << "\n";
    if (!row.tapTarget.empty()) script << "tap " << row.tapTarget << "\n";
    script << "quit\n";
    script.close();
    RunResult run = RunWindowed({"--assets", assets.string(), "--scene", row.scene, "--window", row.window, "--data-dir",
                           (work / "data").string(), "--script", (work / "script.txt").string(), "--trace",
                           (work / "trace.jsonl").string()},
                          work);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(Picture::Load(work / "early.png", out.early)) << IMG_GetError();
    ASSERT_TRUE(Picture::Load(work / "late.png", out.late)) << IMG_GetError();
    std::ifstream trace(work / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) out.trace.push_back(nlohmann::json::parse(line));
}

// Each scene is played once per run of the tests, however many tests look at
// it; its screenshots stay until the run ends, and are kept when it fails.
const Photos& PhotosOf(const ScenePhoto& row) {
    static std::map<std::string, Photos> taken;
    if (auto it = taken.find(row.name); it != taken.end()) return it->second;
    Photos photos;
    TakePhotos(row, photos);
    static const Photos NONE;
    if (::testing::Test::HasFatalFailure()) return NONE;
    return taken.emplace(row.name, std::move(photos)).first->second;
}

class ScenePhotoTest : public ::testing::TestWithParam<ScenePhoto> {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

TEST_P(ScenePhotoTest, TheWindowShowsTheSceneAsItsArtSays) {
    const ScenePhoto& row = GetParam();
    const Photos& photos = PhotosOf(row);
    ASSERT_FALSE(HasFatalFailure());
    eng::Vec2 size;
    ASSERT_TRUE(ParseSize(row.window, size));
    int w = int(size.x), h = int(size.y);

    for (const Picture* photo : {&photos.early, &photos.late}) {
        EXPECT_EQ(photo->width, w);
        EXPECT_EQ(photo->height, h);
        auto [share, colours] = photo->Spread();
        EXPECT_LT(share, 0.9) << "nearly one colour: a blank window";
        EXPECT_GT(colours, 16u) << "too few colours for drawn art and text";
    }
    for (auto& probe : row.probes)
        EXPECT_PRED3(Near, photos.late.AtReference(probe.x, probe.y), probe.colour, 40) << probe.what;
    for (auto& area : row.areas) {
        AreaArt art;
        ASSERT_NO_FATAL_FAILURE(ReadAreaArt(row.assets, row.scene, area, art));
        for (const Picture* photo : {&photos.early, &photos.late})
            EXPECT_GT(ShareOf(*photo, art), 0.5) << area.what << " not drawn as its art says";
    }

    // The clips play: their drawing changes from one photo to the next.
    for (auto& region : row.animated) {
        int changed = 0;
        for (float y = region.y0; y < region.y1; y += 3)
            for (float x = region.x0; x < region.x1; x += 3)
                if (!(photos.early.AtReference(x, y) == photos.late.AtReference(x, y))) ++changed;
        EXPECT_GT(changed, 10) << "region at " << region.x0 << ", " << region.y0 << " did not move";
    }

    if (!row.tapTarget.empty()) {
        bool hit = false;
        for (auto& record : photos.trace)
            if (record.value("type", "") == "tap" && record.value("hit", nlohmann::json()) == row.tapTarget) hit = true;
        EXPECT_TRUE(hit) << "no traced tap hit " << row.tapTarget;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowScenes, ScenePhotoTest, ::testing::ValuesIn(ScenePhotos()),
                         [](const auto& param) { return std::string(param.param.name); });

// Two scenes of one asset pack, each photo's art checked against the other's.
struct ScenePair {
    const char* name;
    const char* a;
    const char* b;
};

void PrintTo(const ScenePair& pair, std::ostream* out) { *out << pair.name; }

class TwoScenesTest : public ::testing::TestWithParam<ScenePair> {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

TEST_P(TwoScenesTest, DifferWhereTheirArtDiffers) {
    const ScenePhoto& a = ScenePhotoNamed(GetParam().a);
    const ScenePhoto& b = ScenePhotoNamed(GetParam().b);
    const Photos& photoA = PhotosOf(a);
    ASSERT_FALSE(HasFatalFailure());
    const Photos& photoB = PhotosOf(b);
    ASSERT_FALSE(HasFatalFailure());
    // Each scene's art holds in its own photo and not in the other's.
    for (auto [row, own, other] : {std::tuple{&a, &photoA, &photoB}, std::tuple{&b, &photoB, &photoA}}) {
        for (auto& probe : row->probes) {
            Rgb there = other->late.AtReference(probe.x, probe.y);
            EXPECT_PRED3(Near, own->late.AtReference(probe.x, probe.y), probe.colour, 40) << row->name << ": " << probe.what;
            EXPECT_FALSE(Near(there, probe.colour, 40)) << row->name << "'s " << probe.what << " also in the other scene";
        }
        for (auto& area : row->areas) {
            AreaArt art;
            ASSERT_NO_FATAL_FAILURE(ReadAreaArt(row->assets, row->scene, area, art));
            EXPECT_GT(ShareOf(own->late, art), 0.5) << row->name << ": " << area.what;
            EXPECT_LT(ShareOf(other->late, art), 0.1)
                << row->name << "'s " << area.what << " also in the other scene";
        }
    }
    int differing = 0, samples = 0;
    for (float y = 10; y < 1080; y += 20)
        for (float x = 10; x < 1920; x += 20, ++samples)
            if (!Near(photoA.late.AtReference(x, y), photoB.late.AtReference(x, y), 24)) ++differing;
    EXPECT_GT(differing, samples / 2);
}

INSTANTIATE_TEST_SUITE_P(WindowScenes, TwoScenesTest,
                         ::testing::Values(ScenePair{"Fixtures", "FixtureSceneA", "FixtureSceneB"},
                                           ScenePair{"TitleAndTheBossOffice", "MainScreen", "Page4"}),
                         [](const auto& param) { return std::string(param.param.name); });

// What only a developer reads: the walking hero's tag (sequence, frame,
// progress), the table's label and the note kept for developers.
TEST(WindowRun, TheDebugOverlayShowsWhatOnlyADeveloperReadsAndHidesItAgain) {
    fs::path work = TempFolder("developer");
    fs::path assets = PrepareFixtureAssets(work);
    std::ofstream(work / "script.txt") << "wait 0.2\nscreenshot " << (work / "player.png").string()
                                       << "\ndebug-overlay\nscreenshot " << (work / "developer.png").string()
                                       << "\ndebug-overlay\nscreenshot " << (work / "again.png").string() << "\nquit\n";
    RunResult run = RunWindowed({"--assets", assets.string(), "--scene", "WindowSceneDeveloper", "--window", "1280x720",
                                 "--data-dir", (work / "data").string(), "--script", (work / "script.txt").string()},
                                work);
    ASSERT_EQ(run.status, 0) << run.errors;
    IMG_Init(IMG_INIT_PNG);
    Picture player, developer, again;
    ASSERT_TRUE(Picture::Load(work / "player.png", player));
    ASSERT_TRUE(Picture::Load(work / "developer.png", developer));
    ASSERT_TRUE(Picture::Load(work / "again.png", again));

    const Rgb NOTE_BLUE = ByteColor(0.1f, 0.2f, 0.95f), TABLE_GREEN = ByteColor(0.2f, 0.8f, 0.3f);
    const Rgb TAG_INK = ByteColor(1.0f, 0.95f, 0.55f);
    // Reference pixels: the note's box is x 1210..1510, y 665..815; the table's y 265..415; the hero's x 360..760.
    auto count = [](const Picture& p, Region r, auto&& test) {
        int n = 0;
        for (float y = r.y0; y < r.y1; y += 2)
            for (float x = r.x0; x < r.x1; x += 2) n += test(p.AtReference(x, y));
        return n;
    };
    auto near = [](Rgb colour) { return [colour](Rgb at) { return Near(at, colour, 30); }; };
    auto unlike = [](Rgb colour) { return [colour](Rgb at) { return !Near(at, colour, 30); }; };
    const Region NOTE{1230, 680, 1490, 800}, TABLE{1230, 280, 1490, 400}, HERO{360, 340, 760, 740};
    for (const Picture* view : {&player, &again}) {
        EXPECT_EQ(count(*view, NOTE, near(NOTE_BLUE)), 0) << "the developers' note shows to a player";
        EXPECT_EQ(count(*view, TABLE, unlike(TABLE_GREEN)), 0) << "the table's label shows to a player";
        EXPECT_EQ(count(*view, HERO, near(TAG_INK)), 0) << "the hero's sequence shows to a player";
    }
    EXPECT_GT(count(developer, NOTE, near(NOTE_BLUE)), 100);
    EXPECT_GT(count(developer, TABLE, unlike(TABLE_GREEN)), 10);
    EXPECT_GT(count(developer, HERO, near(TAG_INK)), 10);
}

// Under X without a window manager nothing but the game itself resizes its
// window: full screen must still fill the display, laid out for its size.
TEST(WindowRun, FullScreenFillsTheDisplayWithTheGameLaidOutForIt) {
    if (!HasXvfbRun()) GTEST_SKIP() << "needs xvfb-run for a display of known size";
    fs::path work = TempFolder("fullscreen");
    fs::path assets = PrepareFixtureAssets(work);
    std::ofstream(work / "script.txt") << "wait 0.2\nscreenshot " << (work / "full.png").string() << "\nquit\n";
    RunResult run = RunWindowed({"--assets", assets.string(), "--scene", "WindowSceneA", "--fullscreen", "--data-dir",
                                 (work / "data").string(), "--script", (work / "script.txt").string()},
                                work);
    ASSERT_EQ(run.status, 0) << run.errors;
    IMG_Init(IMG_INIT_PNG);
    Picture full;
    ASSERT_TRUE(Picture::Load(work / "full.png", full));
    EXPECT_EQ(full.width, 1920);
    EXPECT_EQ(full.height, 1080);
    // The camera's background in every corner of the display, not only in
    // the part a window of the old size covers.
    for (auto [x, y] : {std::pair{1880, 150}, std::pair{1880, 1060}, std::pair{40, 150}, std::pair{960, 1060}})
        EXPECT_PRED3(Near, full.At(x, y), SCENE_A_BACKGROUND, 24) << "at " << x << ", " << y;
}

TEST(WindowRun, AFontThatCannotBeReadStopsTheGameWithStatusTwo) {
    fs::path work = TempFolder("font");
    std::ofstream(work / "script.txt") << "quit\n";
    RunResult run = RunWindowed({"--assets", WINDOW_FIXTURES.string(), "--scene", "WindowSceneA", "--data-dir",
                           (work / "data").string(), "--font", (work / "missing.ttf").string(), "--script",
                           (work / "script.txt").string()},
                          work, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("font file " + (work / "missing.ttf").string() + " cannot be read"), std::string::npos)
        << run.errors;
}

// ---- In this process: offscreen video, software renderer ----

class OffscreenWindowTest : public OffscreenDisplay {
protected:
    static constexpr int WIDTH = 960, HEIGHT = 540;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(WIDTH, HEIGHT));
    }

    void TearDown() override {
        mWorld.reset();
        CloseDisplay();
    }

    // `addFiles` may add to the pack before the scene is built.
    void LoadScene(const std::string& scene, const std::function<void(const fs::path&)>& addFiles = {}) {
        fs::path assets = PrepareFixtureAssets(TempFolder("offscreen"));
        if (addFiles) addFiles(assets);
        mWorld = std::make_unique<eng::World>(eng::WorldSettings{assets, {float(WIDTH), float(HEIGHT)}}, mSilence,
                                              *mMeasurer);
        std::string error;
        ASSERT_TRUE(mWorld->LoadFirstScene(scene, error)) << error;
    }

    Picture Read() const {
        Picture p;
        p.width = WIDTH;
        p.height = HEIGHT;
        p.rgb.resize(size_t(WIDTH) * HEIGHT * 3);
        SDL_RenderReadPixels(mWindow->Renderer(), nullptr, SDL_PIXELFORMAT_RGB24, p.rgb.data(), WIDTH * 3);
        return p;
    }

    // The pixel just inside the left edge of a UI object, half way up, as it is placed now.
    std::pair<int, int> LeftEdgeOf(const std::string& name) const {
        eng::SceneObject* object = mWorld->FindAny(name);
        EXPECT_NE(object, nullptr) << name;
        eng::CanvasPlacement placement;
        eng::Canvas* canvas = nullptr;
        if (!object || !eng::PlaceOnCanvas(*object, placement, &canvas)) return {0, 0};
        eng::Vec2 a = canvas->CanvasToScreen(placement.Min()), b = canvas->CanvasToScreen(placement.Max());
        return {int(a.x) + 1, HEIGHT - 1 - int((a.y + b.y) / 2)};
    }

    std::unique_ptr<eng::World> mWorld;
};

TEST_F(OffscreenWindowTest, TheDebugOverlayOutlinesExactlyTheImagesThatTakeTaps) {
    ASSERT_NO_FATAL_FAILURE(LoadScene("WindowSceneA"));
    mPainter->Draw(*mWorld);
    Picture plain = Read();
    mPainter->Draw(*mWorld);
    mPainter->DrawDebugOverlay({});
    Picture outlined = Read();

    const Rgb outline{255, 51, 217};
    // A transparent hot spot is outlined like a visible button; images that
    // ignore taps, and inactive ones, are not.
    for (const char* name : {"UIButton", "UIHotSpot", "Curtain"}) {
        auto [x, y] = LeftEdgeOf(name);
        EXPECT_PRED3(Near, outlined.At(x, y), outline, 30) << name;
        EXPECT_FALSE(Near(plain.At(x, y), outline, 30)) << name;
    }
    for (const char* name : {"TitleBar", "Badge", "HiddenThing"}) {
        auto [x, y] = LeftEdgeOf(name);
        EXPECT_EQ(outlined.At(x, y), plain.At(x, y)) << name;
    }
}

// ---- Storyboard clips, artists' sheets and vector pictures ----

const Rgb WALKER_RED = ByteColor(0.9f, 0.2f, 0.2f);
const Rgb POSER_GREEN = ByteColor(0.2f, 0.8f, 0.3f);
const Rgb SHEET_AMBER{240, 160, 0}, SHEET_CYAN{0, 200, 230}, SHEET_LIME{150, 230, 40};
const Rgb SVG_BLUE{32, 96, 224};

// At 50 pixels a unit (a 5.4 camera on 540 rows): a walker in an 8 × 2 strip
// at the centre, a sheet clip at the lower left, two posers at the lower right.
void WriteStoryPack(const fs::path& assets) {
    using nlohmann::json;
    auto write = [&](const fs::path& file, const json& j) { std::ofstream(assets / file) << j.dump(); };
    write("clips/Walker.json",
          {{"fps", 10}, {"size", {8, 2}}, {"figure", {1, 2}}, {"label", "Walker"}, {"color", {0.9, 0.2, 0.2, 1}},
           {"places", {{"Left", {1, 0}}, {"Right", {7, 0}}}},
           {"sequences", {{{"name", "Walk"}, {"first", 0}, {"last", 10}, {"from", "Left"}, {"to", "Right"}}}}});
    write("clips/Poser.json",
          {{"size", {2, 2}}, {"figure", {2, 2}}, {"color", {0.2, 0.8, 0.3, 1}}, {"places", {{"Mid", {1, 0}}}},
           {"sequences", {{{"name", "Stand"}, {"first", 0}, {"last", 0}, {"at", "Mid"}, {"pose", "nothing.svg"}}}}});
    write("clips/Dot.json", {{"size", {2, 2}},
                             {"sequences", {{{"name", "Show"}, {"first", 0}, {"last", 0}, {"pose", "dot.svg"}}}}});
    std::ofstream(assets / "images" / "dot.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='#2060e0'/></svg>";
    // Frames of 8 × 8: amber; a cyan 4 × 2 strip trimmed from (2, 4); lime.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 20, 8, 32, SDL_PIXELFORMAT_RGBA32);
    Fill(sheet, 0, 0, 8, 8, SHEET_AMBER);
    Fill(sheet, 8, 0, 4, 2, SHEET_CYAN);
    Fill(sheet, 12, 0, 8, 8, SHEET_LIME);
    SavePng(sheet, assets / "clips" / "guy.png");
    auto frame = [](int x, int w, int h, int ox, int oy) {
        return json{{"frame", {{"x", x}, {"y", 0}, {"w", w}, {"h", h}}}, {"rotated", false}, {"trimmed", w < 8},
                    {"spriteSourceSize", {{"x", ox}, {"y", oy}, {"w", w}, {"h", h}}},
                    {"sourceSize", {{"w", 8}, {"h", 8}}}, {"duration", 100}};
    };
    write("clips/guy.json",
          {{"frames", {frame(0, 8, 8, 0, 0), frame(8, 4, 2, 2, 4), frame(12, 8, 8, 0, 0)}},
           {"meta", {{"image", "guy.png"}, {"frameTags", {{{"name", "Idle"}, {"from", 0}, {"to", 0}},
                                                          {{"name", "Walk"}, {"from", 1}, {"to", 2}}}}}}});
    write("clips/Guy.json", {{"sheet", "guy.json"}, {"size", {2, 2}}});
    auto clip = [](const char* name, float x, float y) {
        return json{{"name", name}, {"position", {x, y, 0}},
                    {"components", {{{"type", "MovieClip"}, {"clip", name}, {"wrap", "Once"}}}}};
    };
    write("scenes/WindowStory.json",
          {{"objects", {{{"name", "Main Camera"}, {"position", {0, 0, -10}},
                         {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}, {"background", {0, 0, 0, 1}}}}}},
                        clip("Walker", 0, 0), clip("Guy", -6, -3), clip("Poser", 6, -3), clip("Dot", 3, -3)}}});
}

class StoryboardWindowTest : public OffscreenWindowTest {
protected:
    void SetUp() override {
        OffscreenWindowTest::SetUp();
        mLog = std::make_unique<eng::LogCapture>();
        ASSERT_NO_FATAL_FAILURE(LoadScene("WindowStory", WriteStoryPack));
    }
    void TearDown() override {
        mLog.reset();
        OffscreenWindowTest::TearDown();
    }
    eng::MovieClip& Clip(const std::string& name) { return *mWorld->FindAny(name)->GetComponent<eng::MovieClip>(); }
    Picture Drawn() {
        mPainter->Draw(*mWorld);
        return Read();
    }
    // A world point's pixel.
    static Rgb At(const Picture& p, float x, float y) { return p.At(int(480 + x * 50), int(270 - y * 50)); }

    std::unique_ptr<eng::LogCapture> mLog;
};

TEST_F(StoryboardWindowTest, AWalksBoxIsAtItsStartPlaceOnTheFirstFrameAndAtItsEndPlaceOnTheLast) {
    eng::MovieClip& walker = Clip("Walker");
    walker.SetSequence("Walk", false);
    Picture first = Drawn();
    walker.Play();
    walker.Advance(1.0f);  // ten frames at ten a second: the last
    ASSERT_EQ(walker.CurrentFrame(), 10);
    Picture last = Drawn();
    // The strip runs from x -4 to 4; Left stands at -3, Right at 3, the figure 2 high from y -1.
    EXPECT_PRED3(Near, At(first, -3, 0), WALKER_RED, 30);
    EXPECT_PRED3(Near, At(first, 3, 0), (Rgb{0, 0, 0}), 10);
    EXPECT_PRED3(Near, At(last, 3, 0), WALKER_RED, 30);
    EXPECT_PRED3(Near, At(last, -3, 0), (Rgb{0, 0, 0}), 10);
}

TEST_F(StoryboardWindowTest, AnAsepriteSheetPlaysItsTaggedFramesInTheirUntrimmedPlaces) {
    eng::MovieClip& guy = Clip("Guy");
    // The clip spans x -7..-5, y -4..-2; the trimmed strip fills its middle half across, and 4..6 of 8 down.
    guy.SetSequence("Idle", false);
    Picture idle = Drawn();
    EXPECT_PRED3(Near, At(idle, -6, -3), SHEET_AMBER, 8);
    guy.SetSequence("Walk", true);
    Picture strip = Drawn();
    EXPECT_PRED3(Near, At(strip, -6, -3.25f), SHEET_CYAN, 8);
    EXPECT_PRED3(Near, At(strip, -6, -2.5f), (Rgb{0, 0, 0}), 8);
    EXPECT_PRED3(Near, At(strip, -6.75f, -3.25f), (Rgb{0, 0, 0}), 8);
    guy.Advance(0.1f);
    ASSERT_EQ(guy.CurrentFrame(), 2);
    EXPECT_PRED3(Near, At(Drawn(), -6, -2.5f), SHEET_LIME, 8);
}

TEST_F(StoryboardWindowTest, AVectorPictureIsDrawnAndAMissingOneIsTheBoxReportedOnce) {
    Picture first = Drawn();
    Picture second = Drawn();
    EXPECT_PRED3(Near, At(first, 3, -3), SVG_BLUE, 8);
    EXPECT_PRED3(Near, At(second, 6, -3), POSER_GREEN, 30);
    int reports = 0;
    for (auto& line : mLog->Lines()) reports += line.text.find("nothing.svg") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(StoryboardWindowTest, AVectorPictureIsRasterisedAgainOnlyWhenItsDrawnSizeChanges) {
    Drawn();
    int loads = mPainter->PictureLoads();
    Drawn();
    EXPECT_EQ(mPainter->PictureLoads(), loads);
    // Twice the size: from x 1..5 instead of 2..4.
    mWorld->FindAny("Dot")->SetLocalScale({2, 2, 1});
    Picture bigger = Drawn();
    EXPECT_EQ(mPainter->PictureLoads(), loads + 1);
    EXPECT_PRED3(Near, At(bigger, 1.5f, -3), SVG_BLUE, 8);
    Drawn();
    EXPECT_EQ(mPainter->PictureLoads(), loads + 1);
    // Back and forth between the two sizes, and through a slow zoom: each size's raster is kept.
    for (int i = 0; i < 6; ++i) {
        mWorld->FindAny("Dot")->SetLocalScale(i % 2 ? eng::Vec3{2, 2, 1} : eng::Vec3{1, 1, 1});
        Drawn();
    }
    EXPECT_EQ(mPainter->PictureLoads(), loads + 1);
    for (float k = 1; k <= 2; k += 0.02f) {
        mWorld->FindAny("Dot")->SetLocalScale({k, k, 1});
        Drawn();
    }
    EXPECT_LE(mPainter->PictureLoads(), loads + 5);
}

// Sixty screen-sized pictures, each transparent but for one blue square of a
// grid, on white sprites: more rasterising than one frame has time for.
void WritePictureWall(const fs::path& assets) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}, {"background", {0, 0, 0, 1}}}}}});
    for (int i = 0; i < 60; ++i) {
        std::string name = "wall" + std::to_string(i) + ".svg";
        std::ofstream(assets / "images" / name)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='950' height='500' viewBox='0 0 950 500'><rect x='"
            << 10 + (i % 10) * 90 << "' y='" << 10 + (i / 10) * 80 << "' width='40' height='40' fill='#2060e0'/></svg>";
        objects.push_back({{"name", "Wall" + std::to_string(i)},
                           {"components", {{{"type", "SpriteImage"}, {"sprite", name}, {"size", {19, 10}},
                                            {"color", {1, 1, 1, 1}}, {"drawOrder", i}}}}});
    }
    std::ofstream(assets / "scenes" / "WindowWall.json") << nlohmann::json{{"objects", objects}}.dump();
}

TEST_F(OffscreenWindowTest, PicturesWaitingForTheirRasterAreNeverDrawnAsBoxesAndAllCome) {
    ASSERT_NO_FATAL_FAILURE(LoadScene("WindowWall", WritePictureWall));
    // The pictures cover x 5..955, y 20..520 of the 960 × 540 window, the squares' centres 90 and 80 apart.
    auto squares = [](const Picture& p) {
        int shown = 0;
        for (int i = 0; i < 60; ++i) shown += Near(p.At(35 + (i % 10) * 90, 50 + (i / 10) * 80), SVG_BLUE, 8);
        return shown;
    };
    // Frames as fast as they come while the worker, a thread of its own, makes
    // the large rasters: however slowly a busy machine lets it work, the frames
    // go on as long as it keeps bringing pictures.
    constexpr auto STALL = std::chrono::seconds(30);
    int came = 0;
    auto lastCame = std::chrono::steady_clock::now();
    for (int frame = 0; came < 60; ++frame) {
        mPainter->Draw(*mWorld);
        Picture drawn = Read();
        mPainter->EndFrame();
        for (int y = 25; y < 520; y += 15)
            for (int x = 10; x < 950; x += 15)
                ASSERT_FALSE(Near(drawn.At(x, y), (Rgb{255, 255, 255}), 40)) << "a box at " << x << ", " << y
                                                                           << " in frame " << frame;
        if (int shown = squares(drawn); shown > came) {
            came = shown;
            lastCame = std::chrono::steady_clock::now();
        } else {
            ASSERT_TRUE(std::chrono::steady_clock::now() - lastCame < STALL)
                << came << " of the 60 pictures came, then none for 30 s";
            std::this_thread::yield();
        }
    }
}

TEST_F(OffscreenWindowTest, TheOverlayListsTheGivenLinesWithoutTouchingTheGame) {
    ASSERT_NO_FATAL_FAILURE(LoadScene("WindowSceneB"));
    mPainter->Draw(*mWorld);
    Picture plain = Read();
    mPainter->Draw(*mWorld);
    mPainter->DrawDebugOverlay({"FPS 60.0", "Screen 4 state ShowIdle"});
    Picture listed = Read();
    // The panel sits top left; the scene's own drawing elsewhere is as before.
    int changedInPanel = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 200; ++x)
            if (!(listed.At(x, y) == plain.At(x, y))) ++changedInPanel;
    EXPECT_GT(changedInPanel, 100);
    for (int y = HEIGHT / 2; y < HEIGHT; y += 7)
        for (int x = WIDTH / 2; x < WIDTH; x += 7) ASSERT_EQ(listed.At(x, y), plain.At(x, y)) << x << ", " << y;
    eng::SceneObject* lamp = mWorld->FindAny("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(mWorld->FrameCount(), 0u);
    EXPECT_EQ(lamp->GetComponent<eng::MovieClip>()->CurrentFrame(), 0);
}

// A quarter of the screen in a world sprite, a transparent hot spot over the
// whole screen, then a full-screen curtain of the row's alpha and a caption on it.
struct CurtainRow {
    const char* name;
    float alpha;      // 0: no curtain
    double screens;   // pixels drawn, in screens (the caption aside)
};

void PrintTo(const CurtainRow& row, std::ostream* out) { *out << row.name; }

class CurtainTest : public OffscreenWindowTest, public ::testing::WithParamInterface<CurtainRow> {};

TEST_P(CurtainTest, PixelsHiddenOrInvisibleCostNothingAndTheScreenLooksTheSame) {
    const CurtainRow& row = GetParam();
    const Rgb backdrop = ByteColor(0.1f, 0.2f, 0.6f), sprite = ByteColor(0.9f, 0.8f, 0.1f),
              curtain = ByteColor(0.2f, 0.5f, 0.3f);
    fs::path assets = TempFolder("curtain") / "assets";
    fs::create_directories(assets / "scenes");
    nlohmann::json canvas = nlohmann::json::array();
    canvas.push_back({{"name", "HotSpot"},
                      {"rect", {{"stretch", true}}},
                      {"components", {{{"type", "UiImage"}, {"color", {1, 1, 1, 0}}}}}});
    if (row.alpha > 0)
        canvas.push_back({{"name", "Curtain"},
                          {"rect", {{"stretch", true}}},
                          {"components", {{{"type", "UiImage"}, {"color", {0.2, 0.5, 0.3, row.alpha}}}}},
                          {"children",
                           {{{"name", "Caption"},
                             {"rect", {{"anchor", {0.5, 0.5}}, {"size", {400, 100}}}},
                             {"components",
                              {{{"type", "TextLabel"}, {"text", "The end"}, {"fontSize", 60},
                                {"color", {1, 1, 1, 1}}}}}}}}});
    nlohmann::json scene{
        {"objects",
         {{{"name", "Main Camera"},
           {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}, {"background", {0.1, 0.2, 0.6, 1}}}}}},
          {{"name", "Sprite"},
           {"position", {-4.8, 2.7, 0}},
           {"components", {{{"type", "SpriteImage"}, {"size", {9.6, 5.4}}, {"color", {0.9, 0.8, 0.1, 1}}}}}},
          {{"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"match", 0}}}},
           {"children", canvas}}}}};
    std::ofstream(assets / "scenes" / "Curtain.json") << scene.dump();
    mWorld = std::make_unique<eng::World>(eng::WorldSettings{assets, {float(WIDTH), float(HEIGHT)}}, mSilence,
                                          *mMeasurer);
    std::string error;
    ASSERT_TRUE(mWorld->LoadFirstScene("Curtain", error)) << error;

    mPainter->Draw(*mWorld);
    Picture photo = Read();
    mPainter->EndFrame();
    double caption = row.alpha > 0 ? 0.05 : 0;
    EXPECT_GE(mPainter->ScreensDrawn(), row.screens - 0.01);
    EXPECT_LE(mPainter->ScreensDrawn(), row.screens + caption + 0.01);

    // The sprite top left, the background elsewhere, as the curtain lets them through.
    auto seen = [&](Rgb under) {
        float a = row.alpha;
        return Rgb{int(std::lround(under.r * (1 - a) + curtain.r * a)), int(std::lround(under.g * (1 - a) + curtain.g * a)),
                   int(std::lround(under.b * (1 - a) + curtain.b * a))};
    };
    EXPECT_PRED3(Near, photo.At(WIDTH / 4, HEIGHT / 4), seen(sprite), 3);
    EXPECT_PRED3(Near, photo.At(WIDTH * 3 / 4, HEIGHT * 3 / 4), seen(backdrop), 3);
    EXPECT_PRED3(Near, photo.At(WIDTH - 2, 1), seen(backdrop), 3) << "the screen's corner";
    if (row.alpha > 0) {
        auto [share, colours] = photo.Spread();
        EXPECT_GT(colours, 4u) << "the caption is drawn over the curtain";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowPainter, CurtainTest,
                         ::testing::Values(CurtainRow{"NoCurtain", 0, 0.25}, CurtainRow{"SeeThroughCurtain", 0.5f, 1.25},
                                           CurtainRow{"OpaqueCurtain", 1, 1.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(OffscreenWindowTest, MeasuredWidthsAreTheWidthsTheTextIsDrawnAt) {
    for (const char* text : {"Tap me", "Where is the key?", "Mmmm... coffee!", "Wäre schön"}) {
        for (int pixels : {20, 40, 72}) {
            auto* entry = mPainter->Texts().Get(text, pixels, 0, eng::sdl::TextAlignment::Left);
            ASSERT_NE(entry, nullptr);
            float measured = mMeasurer->Width(text, float(pixels));
            EXPECT_NEAR(measured, float(entry->width), std::max(2.0f, float(entry->width) * 0.04f))
                << text << " at " << pixels;
        }
    }
    EXPECT_FLOAT_EQ(mMeasurer->Width("short\na longer line", 40), mMeasurer->Width("a longer line", 40));
    EXPECT_EQ(mMeasurer->Width("", 40), 0);
}

// ---- The window host, played by pushed events ----

// Records what the game reads from the input, frame by frame.
class InputRecorder : public eng::Behaviour {
    ENG_COMPONENT(InputRecorder)
public:
    struct Sample {
        double time;
        eng::Vec3 acceleration;
        bool back;
        bool held;
        eng::Vec2 position;
    };
    std::vector<Sample> samples;
    std::vector<bool> pauses;
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
    void Update() override {
        eng::World& world = eng::World::Current();
        eng::Input& input = world.GetInput();
        samples.push_back({world.Time(), input.Acceleration(), input.BackKeyDown(), input.PointerHeld(),
                           input.PointerPosition()});
    }
};

class WindowHostTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 960, HEIGHT = 540;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        fs::path work = TempFolder("host");
        GameSetup setup;
        setup.options.assets = PrepareFixtureAssets(work).string();
        setup.options.dataDir = (work / "data").string();
        setup.options.scene = "WindowSceneA";
        setup.options.window = {float(WIDTH), float(HEIGHT)};
        mHost = std::make_unique<WindowHost>(setup);
        std::string error;
        ASSERT_TRUE(mHost->Open(false, error)) << error;
        ASSERT_TRUE(mHost->Start(error)) << error;
        mRecorder = mHost->GetWorld()->CreateObject("Recorder")->AddComponent<InputRecorder>();
        Frames(2);  // whatever the window itself says on opening
        mRecorder->samples.clear();
    }
    void TearDown() override { mHost.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) mHost->Frame(1.0f / 60, false);
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        Push(e);
    }
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }

    std::unique_ptr<WindowHost> mHost;
    InputRecorder* mRecorder = nullptr;
};

TEST_F(WindowHostTest, TheMouseIsTheFingerInPixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Frames(1);
    Mouse(SDL_MOUSEMOTION, 160, 90);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, 160, 90);
    Frames(1);
    ASSERT_EQ(mRecorder->samples.size(), 3u);
    EXPECT_TRUE(mRecorder->samples[0].held);
    EXPECT_EQ(mRecorder->samples[0].position, (eng::Vec2{100, HEIGHT - 50}));
    EXPECT_TRUE(mRecorder->samples[1].held);
    EXPECT_EQ(mRecorder->samples[1].position, (eng::Vec2{160, HEIGHT - 90}));
    EXPECT_FALSE(mRecorder->samples[2].held);
}

TEST_F(WindowHostTest, ATouchIsTheFingerOnceThoughSdlAlsoSendsItAsAMouse) {
    // SDL sends the mouse copy first, then the finger.
    Mouse(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_TOUCH_MOUSEID);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    Push(e);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, 500, 500, SDL_TOUCH_MOUSEID);
    e.type = SDL_FINGERUP;
    Push(e);
    Frames(1);
    ASSERT_EQ(mRecorder->samples.size(), 2u);
    EXPECT_TRUE(mRecorder->samples[0].held);
    EXPECT_EQ(mRecorder->samples[0].position, (eng::Vec2{WIDTH * 0.25f, HEIGHT * 0.75f}));
    EXPECT_FALSE(mRecorder->samples[1].held);
    EXPECT_EQ(mRecorder->samples[1].position, (eng::Vec2{WIDTH * 0.25f, HEIGHT * 0.75f}));
}

TEST_F(WindowHostTest, EscapeAndTheAndroidBackKeyAreTheBackKeyForOneFrame) {
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        mRecorder->samples.clear();
        Key(key);
        Frames(2);
        ASSERT_EQ(mRecorder->samples.size(), 2u);
        EXPECT_TRUE(mRecorder->samples[0].back) << SDL_GetScancodeName(key);
        EXPECT_FALSE(mRecorder->samples[1].back) << SDL_GetScancodeName(key);
    }
}

TEST_F(WindowHostTest, TheShakeKeyJoltsTheAccelerometerForOneFrame) {
    Frames(1);
    Key(eng::sdl::SdlInput::SHAKE_KEY);
    Frames(2);
    ASSERT_EQ(mRecorder->samples.size(), 3u);
    eng::Vec3 rest = mRecorder->samples[0].acceleration;
    EXPECT_EQ(rest, (eng::Vec3{0, -1, 0}));
    eng::Vec3 jolt = mRecorder->samples[1].acceleration - rest;
    // Past the game's shake threshold of 2 g².
    EXPECT_GE(jolt.SqrMagnitude(), 2.0f);
    EXPECT_EQ(mRecorder->samples[2].acceleration, rest);
}

TEST_F(WindowHostTest, LosingFocusOrMinimisingPausesTheAppUntilItComesBack) {
    for (auto [lose, regain] : {std::pair{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                std::pair{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}}) {
        mRecorder->samples.clear();
        double before = mHost->GetWorld()->Time();
        Window(lose);
        Frames(5);
        EXPECT_TRUE(mHost->GetWorld()->AppPaused());
        EXPECT_EQ(mHost->GetWorld()->Time(), before) << "game time ran while paused";
        EXPECT_TRUE(mRecorder->samples.empty()) << "the game was stepped while paused";
        Window(regain);
        Frames(3);
        EXPECT_FALSE(mHost->GetWorld()->AppPaused());
        EXPECT_EQ(mRecorder->samples.size(), 3u);
        EXPECT_GT(mHost->GetWorld()->Time(), before);
    }
}

TEST_F(WindowHostTest, TheScreenStaysAwakeExactlyWhileTheGameAsksForIt) {
    for (bool awake : {true, false, true}) {
        mHost->GetWorld()->SetNeverSleep(awake);
        Frames(1);
        EXPECT_EQ(SDL_IsScreenSaverEnabled(), !awake) << "never sleep " << awake;
    }
}

TEST_F(WindowHostTest, ClosingTheWindowPausesTheAppBeforeThePlayEnds) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    eng::script::TraceWriter trace("");
    mHost->RunInteractive(trace);
    EXPECT_TRUE(mHost->QuitRequested());
    EXPECT_EQ(mRecorder->pauses, std::vector<bool>{true});
}

// ---- Sound ----

struct VoiceRow {
    const char* name;
    double start;
    float pitch;
    bool loop;
    float gain;
    std::vector<int> left;  // expected left samples; the right is their negative
    bool ended;
};

void PrintTo(const VoiceRow& row, std::ostream* out) { *out << row.name; }

class SoundVoiceTest : public ::testing::TestWithParam<VoiceRow> {};

TEST_P(SoundVoiceTest, MixesTheClipFromItsPositionAtItsPitch) {
    const VoiceRow& row = GetParam();
    std::vector<int16_t> pcm;
    for (int i = 0; i < 5; ++i) {
        pcm.push_back(int16_t(100 * i));
        pcm.push_back(int16_t(-100 * i));
    }
    eng::sdl::SoundVoice voice;
    voice.samples = pcm.data();
    voice.frames = 5;
    voice.position = row.start;
    voice.pitch = row.pitch;
    voice.loop = row.loop;
    voice.gain = row.gain;
    std::vector<int16_t> out(row.left.size() * 2, 12345);
    voice.Render(out.data(), row.left.size());
    for (size_t i = 0; i < row.left.size(); ++i) {
        EXPECT_EQ(out[i * 2], row.left[i]) << "frame " << i;
        EXPECT_EQ(out[i * 2 + 1], -row.left[i]) << "frame " << i;
    }
    EXPECT_EQ(voice.ended, row.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SoundVoiceTest,
    ::testing::Values(VoiceRow{"FromItsPlayPosition", 1, 1, false, 1, {100, 200, 300}, false},
                      VoiceRow{"PitchTwoSkipsEveryOtherFrame", 0, 2, false, 1, {0, 200, 400, 0}, true},
                      VoiceRow{"HalfPitchInterpolates", 0, 0.5f, false, 1, {0, 50, 100, 150}, false},
                      VoiceRow{"LoopWrapsToTheStart", 3, 1, true, 1, {300, 400, 0, 100, 200}, false},
                      VoiceRow{"OnceEndsInSilence", 3, 1, false, 1, {300, 400, 0, 0}, true},
                      VoiceRow{"GainScales", 2, 1, false, 0.5f, {100, 150}, false},
                      VoiceRow{"PitchZeroHoldsInSilence", 2, 0, false, 1, {0, 0}, false},
                      VoiceRow{"PastTheEndIsSilent", 7, 1, false, 1, {0}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// A 16-bit stereo WAV of `seconds` of a quiet square wave.
void WriteWav(const fs::path& path, float seconds) {
    const uint32_t rate = 44100, frames = uint32_t(seconds * float(rate));
    std::vector<int16_t> samples(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) samples[i * 2] = samples[i * 2 + 1] = (i / 50) % 2 ? 800 : -800;
    uint32_t data = uint32_t(samples.size() * 2);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

TEST(MixerAudioDeviceTest, WithoutASoundDeviceTheGameRunsSilentlyAfterOneWarning) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    eng::LogCapture log;
    {
        eng::sdl::MixerAudioDevice device;
        EXPECT_FALSE(device.IsOpen());
        eng::SoundClip clip;
        clip.path = "anything.wav";
        device.Load(clip);
        EXPECT_EQ(clip.deviceData, nullptr);
    }
    int warnings = 0;
    for (auto& line : log.Lines()) warnings += line.level == eng::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "the game runs silently"));
    SDL_Quit();
}

// SDL's dummy driver plays in real time into nothing: the voices can be counted.
class MixerVoicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        mAssets = TempFolder("sound");
        WriteWav(mAssets / "sounds" / "General" / "Long.wav", 5.0f);
        mDevice = std::make_unique<eng::sdl::MixerAudioDevice>();
        ASSERT_TRUE(mDevice->IsOpen());
        mWorld = std::make_unique<eng::World>(eng::WorldSettings{mAssets, {1920, 1080}}, *mDevice, mMeasurer);
        mClip = mWorld->Sounds().LoadOne("General", "Long");
        ASSERT_NE(mClip, nullptr);
        ASSERT_NE(mClip->deviceData, nullptr);
        mChannel = mWorld->CreateObject("Sounds")->AddComponent<eng::AudioChannel>();
    }
    void TearDown() override {
        mWorld.reset();
        mDevice.reset();
        SDL_Quit();
    }

    eng::TextMeasurer mMeasurer;
    fs::path mAssets;
    std::unique_ptr<eng::sdl::MixerAudioDevice> mDevice;
    std::unique_ptr<eng::World> mWorld;
    std::shared_ptr<eng::SoundClip> mClip;
    eng::AudioChannel* mChannel = nullptr;
};

TEST_F(MixerVoicesTest, OneShotsSoundBesideTheClipAndGoWithTheChannel) {
    mChannel->SetClip(mClip);
    mChannel->Play();
    mChannel->PlayOneShot(mClip);
    mChannel->PlayOneShot(mClip);
    EXPECT_EQ(Mix_Playing(-1), 3);
    mChannel->Pause();
    EXPECT_EQ(mDevice->PausedVoicesOf(*mChannel), 3);
    // A one-shot of a paused channel waits with the rest.
    mChannel->PlayOneShot(mClip);
    EXPECT_EQ(mDevice->PausedVoicesOf(*mChannel), 4);
    mChannel->Resume();
    EXPECT_EQ(mDevice->PausedVoicesOf(*mChannel), 0);
    EXPECT_EQ(Mix_Playing(-1), 4);
    // Playing again restarts the clip on its voice, not on another.
    mChannel->Play();
    EXPECT_EQ(Mix_Playing(-1), 4);
    mChannel->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// The dummy device mixes in real time: waits, boundedly, until `channel`'s
// clip has sounded past `seconds`.
bool SoundsPast(eng::sdl::MixerAudioDevice& device, const eng::AudioChannel& channel, double seconds) {
    for (int i = 0; i < 500; ++i) {
        if (device.ClipPosition(channel) > seconds) return true;
        SDL_Delay(10);
    }
    return false;
}

TEST_F(MixerVoicesTest, APausedClipHoldsItsPlaceWhileAnotherChannelPlaysOn) {
    auto* other = mWorld->CreateObject("Music")->AddComponent<eng::AudioChannel>();
    other->SetClip(mClip);
    mChannel->SetClip(mClip);
    mChannel->Play();
    mChannel->Pause();
    double held = mDevice->ClipPosition(*mChannel);
    other->Play();
    ASSERT_TRUE(SoundsPast(*mDevice, *other, 0.1)) << "the dummy device never mixed";
    EXPECT_EQ(mDevice->ClipPosition(*mChannel), held);
    mChannel->Resume();
    EXPECT_TRUE(SoundsPast(*mDevice, *mChannel, held + 0.05)) << "the resumed clip does not sound on";
}

TEST_F(MixerVoicesTest, WhenEveryVoiceIsBusyTheOldestOneShotMakesRoom) {
    mChannel->SetClip(mClip);
    mChannel->Play();
    for (int i = 0; i < eng::sdl::MixerAudioDevice::VOICES + 5; ++i) mChannel->PlayOneShot(mClip);
    EXPECT_EQ(Mix_Playing(-1), eng::sdl::MixerAudioDevice::VOICES);
    EXPECT_EQ(mDevice->VoicesOf(*mChannel), eng::sdl::MixerAudioDevice::VOICES);
    EXPECT_GE(mDevice->ClipPosition(*mChannel), 0) << "the channel's clip lost its voice";
    // A destroyed channel takes every voice with it.
    eng::SceneObject::Destroy(mChannel->Owner());
    mWorld->Step(1.0f / 60);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerVoicesTest, TheClipSoundsFromTheChannelsPlayPosition) {
    mChannel->SetClip(mClip);
    mChannel->SetTime(2.0f);
    mChannel->Play();
    double at = mDevice->ClipPosition(*mChannel);
    EXPECT_GE(at, 2.0);
    EXPECT_LT(at, 3.0);
    // Set while it plays, as the music does when it switches clips.
    mChannel->SetTime(4.0f);
    at = mDevice->ClipPosition(*mChannel);
    EXPECT_GE(at, 4.0);
    EXPECT_LT(at, 5.0);
    mChannel->Stop();
    EXPECT_LT(mDevice->ClipPosition(*mChannel), 0);
}

TEST_F(MixerVoicesTest, AClipThatEndsFreesItsVoice) {
    WriteWav(mAssets / "sounds" / "General" / "Blip.wav", 0.02f);
    auto blip = mWorld->Sounds().LoadOne("General", "Blip");
    ASSERT_NE(blip, nullptr);
    mChannel->PlayOneShot(blip);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The dummy device mixes in real time; give it ample time to pass 20 ms.
    for (int i = 0; i < 200 && Mix_Playing(-1) > 0; ++i) {
        SDL_Delay(10);
        mDevice->Update();
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
}

} // namespace

#endif
