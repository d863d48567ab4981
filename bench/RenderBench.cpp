// The window's drawing at 1920 × 1080 with SDL's default renderer: the main
// screen's frame (step, draw, present) on the title screen and page 1's once
// it has started, against a bare clear-and-present frame of the same
// renderer and against one that also copies a single screen-sized picture
// (the least a frame with pictures can cost); the longest frame while page 1
// is built and starts; the game's start to its first presented frame; a busy
// scene's frame besides.
// Without a display it starts Xvfb for itself; without Xvfb it says so.
#include "Headline.h"

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameWorld.h"
#include "app/Options.h"
#include "platform/Audio.h"
#include "platform/DebugInfo.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

// Handed to both spawns, so the children inherit this process's environment, including a DISPLAY
// set by BenchDisplay.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int WIDTH = 1920, HEIGHT = 1080;
// Each frame median comes from 330 frames, of which the first 30 run untimed. The start-up median
// is the third of five sorted runs.
constexpr int WARM_UP_FRAMES = 30, FRAMES = 300, STARTS = 5;
// The logos (9 s) and the title's fade-in (2 s) are over by then.
constexpr double TITLE_SCREEN_SECONDS = 12;
// Page 1's panels have slid in and its opening lines are said by then.
constexpr double PAGE_START_SECONDS = 12;
// Play on a new player's title plays the introduction, then loads page 1.
constexpr const char* PLAY_BUTTON = "GoGameButton";
// Compared with whole log lines for equality. If the logged text differs in any character, the
// load goes unnoticed and the page 1 measurement gives up.
constexpr const char* PAGE_LOAD_LINE = "Loading new scene: Page1Scene";
// Counted in game time from the tap, not in real time. It bounds the whole loop, so the seconds
// spent on page 1 count towards it as well.
constexpr double INTRO_SECONDS_AT_MOST = 40;
// Game time per step, however long the frame really takes: 12 s of game time are about 720 steps,
// run as fast as the machine allows.
constexpr float STEP = 1.0f / 60.0f;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy, so the caller's values keep their order. For an even count it picks the upper of
// the two middle values: of 300 frames, the 151st smallest. No values give 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The shell's `command -v` exits with 0 when it finds the program; its output is thrown away. The
// name becomes part of a command line, so it has to be a plain word.
bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The display the figures are measured on: the one there is, or an Xvfb of
// our own, stopped when the measurement ends.
class BenchDisplay {
public:
    // Each way out either sets mOk or leaves the reason in mWhy. With a display already there,
    // mServer stays 0, which tells the destructor that there is nothing to stop.
    BenchDisplay() {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) {
            mOk = true;
            return;
        }
        if (!OnPath("Xvfb")) {
            mWhy = "no display and no Xvfb";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            mWhy = "no pipe for Xvfb";
            return;
        }
        // With -displayfd Xvfb picks a free display number itself and writes it to this
        // descriptor. The child inherits the pipe's write end under the same number, so the number
        // can be passed as text.
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child has no use for the read end, and its error output is sent to /dev/null to keep
        // it out of the figures.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int spawned = posix_spawnp(&mServer, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Once the parent's copy is closed, Xvfb holds the write end. If it dies early, the read
        // below then reports the end of the pipe instead of waiting for the time limit.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            mServer = 0;
            mWhy = "Xvfb cannot be started";
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        // Reads one byte at a time, waiting up to 10 s for each, until the newline. The bytes "7"
        // and newline give the number 7 and so the display ":7".
        pollfd wait{fds[0], POLLIN, 0};
        char c;
        while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // Nothing came before the time limit or the end of the pipe. mServer is already set here,
        // so the destructor still stops and reaps the process.
        if (number.empty()) {
            mWhy = "Xvfb did not start";
            return;
        }
        // The 1 asks for overwriting, which matters because DISPLAY may exist but be empty.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        mOk = true;
    }
    ~BenchDisplay() {
        // The check also keeps kill from being called with 0, which would signal this process's
        // whole group.
        if (mServer <= 0) return;
        kill(mServer, SIGTERM);
        // Reaps the server, so no zombie stays behind; after that DISPLAY must not go on naming a
        // display that has gone.
        waitpid(mServer, nullptr, 0);
        unsetenv("DISPLAY");
    }
    BenchDisplay(const BenchDisplay&) = delete;
    BenchDisplay& operator=(const BenchDisplay&) = delete;

    bool Ok() const { return mOk; }
    const std::string& Why() const { return mWhy; }

private:
    pid_t mServer = 0;
    bool mOk = false;
    std::string mWhy;
};

// A scene far busier than a comic page: 100 clips (placeholders and atlas
// frames), 20 captioned sprites, world text, and two canvases of images and
// labels over them.
fs::path WriteBusyScene(const fs::path& assets) {
    // An ofstream creates files but not folders, so these have to exist first.
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "clips");
    // The stream is a temporary, closed at the end of the statement. The same holds for the other
    // files written here, so they are complete before the world loads them.
    std::ofstream(assets / "clips" / "BenchPlaceholder.json")
        << json{{"fps", 24}, {"size", {1.6, 1.6}}, {"label", "Placeholder"}, {"color", {0.8, 0.6, 0.3, 1}},
                {"sequences", {{{"name", "Walk"}, {"first", 0}, {"last", 47}}}}}.dump();
    std::ofstream(assets / "clips" / "BenchAtlas.json")
        << json{{"fps", 24}, {"size", {1.6, 1.6}}, {"atlas", "BenchAtlas.png"}, {"frameWidth", 64},
                {"frameHeight", 64}, {"columns", 8}, {"sequences", {{{"name", "Spin"}, {"first", 0}, {"last", 63}}}}}
               .dump();
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
    // Fills an 8 by 8 grid of 64-pixel cells row by row: frame 10 goes to column 2, row 1, at
    // pixel (128, 64). Red rises and blue falls by 4 a frame, up to 252 at frame 63, so each frame
    // has its own colour and the products fit a byte.
    for (int frame = 0; frame < 64; ++frame) {
        SDL_Rect cell{(frame % 8) * 64, (frame / 8) * 64, 64, 64};
        SDL_FillRect(atlas, &cell, SDL_MapRGBA(atlas->format, Uint8(frame * 4), 120, Uint8(255 - frame * 4), 255));
    }
    IMG_SavePNG(atlas, (assets / "clips" / "BenchAtlas.png").string().c_str());
    SDL_FreeSurface(atlas);

    json world = json::array();
    // Twelve clips to a row, odd ones from the atlas and even ones as placeholders. Clip 13 is an
    // atlas clip in column 1, row 1, at (-7.4, -3.5), turned by 21 with draw order 6. The mixed
    // draw orders interleave both kinds.
    for (int i = 0; i < 100; ++i) {
        bool framed = i % 2 == 1;
        world.push_back({{"name", "Clip" + std::to_string(i)},
                         {"position", {-9.0 + (i % 12) * 1.6, -4.6 + (i / 12) * 1.1, 0}},
                         {"rotation", (i % 5) * 7},
                         {"components",
                          {{{"type", "MovieClip"}, {"clip", framed ? "BenchAtlas" : "BenchPlaceholder"}, {"play", true},
                            {"drawOrder", i % 7}}}}});
    }
    // Draw order 8 here and 9 for the words below lie beyond the clips' range of 0 to 6.
    for (int i = 0; i < 20; ++i)
        world.push_back({{"name", "Sprite" + std::to_string(i)},
                         {"position", {-8.0 + i * 0.8, 3.0 + (i % 3) * 0.6, 0}},
                         {"components",
                          {{{"type", "SpriteImage"}, {"size", {1.2, 0.8}}, {"color", {0.3, 0.5 + i * 0.02, 0.8, 0.9}},
                            {"label", "Sprite " + std::to_string(i)}, {"drawOrder", 8}}}}});
    for (int i = 0; i < 10; ++i)
        world.push_back({{"name", "Words" + std::to_string(i)},
                         {"position", {-7.0 + i * 1.5, -3.0, 0}},
                         {"components",
                          {{{"type", "TextLabel"}, {"worldSpace", true}, {"worldSize", {3, 0.6}}, {"fontSize", 36},
                            {"text", "World text " + std::to_string(i)}, {"color", {1, 1, 1, 1}}, {"drawOrder", 9}}}}});

    json images = json::array();
    // Three rows of ten. Image 12 stands in column 2, row 1, at (410, 200). Each carries a label
    // stretched over it, and every second label has autoSize on, so both ways of setting text are
    // in the frame.
    for (int i = 0; i < 30; ++i)
        images.push_back(
            {{"name", "Image" + std::to_string(i)},
             {"rect", {{"anchor", {0, 0}}, {"pivot", {0, 0}}, {"position", {40 + (i % 10) * 185, 60 + (i / 10) * 140}},
                       {"size", {170, 120}}}},
             {"components", {{{"type", "UiImage"}, {"color", {1, 1, 1, 0.35}}}}},
             {"children",
              {{{"name", "Label" + std::to_string(i)},
                {"rect", {{"stretch", true}}},
                {"components",
                 {{{"type", "TextLabel"}, {"text", "Hot spot number " + std::to_string(i)}, {"fontSize", 30},
                   {"autoSize", i % 2 == 0}, {"color", {0, 0, 0, 1}}}}}}}}});
    json overlay = json::array();
    // Entries are placed from the corner at anchor (1, 1), 110 apart: entry 2 has the position
    // (-40, -260).
    for (int i = 0; i < 5; ++i)
        overlay.push_back({{"name", "Menu" + std::to_string(i)},
                           {"rect", {{"anchor", {1, 1}}, {"pivot", {1, 1}}, {"position", {-40, -40 - i * 110}},
                                     {"size", {300, 90}}}},
                           {"components", {{{"type", "UiImage"}, {"color", {0.1, 0.1, 0.1, 0.8}}}}},
                           {"children",
                            {{{"name", "MenuText" + std::to_string(i)},
                              {"rect", {{"stretch", true}}},
                              {"components",
                               {{{"type", "TextLabel"}, {"text", "Menu entry"}, {"fontSize", 40},
                                 {"color", {1, 1, 1, 1}}}}}}}}});
    json scene{{"objects",
                {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}}}}},
                 {{"name", "All"}, {"children", world}},
                 {{"name", "Canvas"},
                  {"components", {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"match", 0}}}},
                  {"children", images}},
                 {{"name", "Overlay"},
                  {"components", {{{"type", "Canvas"}, {"sortOrder", 100}}, {{"type", "CanvasScaler"}, {"match", 0}}}},
                  {"children", overlay}}}}};
    std::ofstream(assets / "scenes" / "BusyScene.json") << scene.dump();
    return assets;
}

// All in milliseconds. Zero doubles as "no figure": a ratio with a zero base is reported as 0
// instead of dividing by it.
struct FrameFigures {
    double title = 0, page = 0, pageWorst = 0, busy = 0, empty = 0, oneScreen = 0;
};

// Median of FRAMES frames that clear, copy one screen-sized texture over the
// whole screen pixel for pixel (unblended, unfiltered: the cheapest copy
// there is), and present.
double MeasureOneScreenFrames(SDL_Renderer* renderer, eng::sdl::SdlWindow& window) {
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, WIDTH, HEIGHT);
    // Without the picture there is no base to compare with; the 0 makes the ratios against it 0
    // too, while the other figures are still measured.
    if (!picture) return 0;
    // A gradient, so that no renderer can tell the picture is one colour.
    std::vector<Uint32> pixels(size_t(WIDTH) * HEIGHT);
    // Full alpha and a fixed blue, with red growing along x and green along y. Both run from 0 to
    // 254, since 1919 * 255 / 1920 rounds down to 254, so neither spills into the neighbouring
    // channel.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            pixels[size_t(y) * WIDTH + size_t(x)] =
                0xFF000060u | Uint32(x * 255 / WIDTH) << 16 | Uint32(y * 255 / HEIGHT) << 8;
    // The last argument is the length of a row in bytes: 1920 pixels of 4 bytes, 7680.
    SDL_UpdateTexture(picture, nullptr, pixels.data(), WIDTH * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    std::vector<double> frames;
    for (int i = 0; i < WARM_UP_FRAMES + FRAMES; ++i) {
        // Covers the clear, the copy and the present, just as the empty frame's timing covers its
        // clear and present, so the two differ by the copy alone.
        auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 26, 26, 31, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        window.Present();
        if (i >= WARM_UP_FRAMES) frames.push_back(Milliseconds(Clock::now() - start));
    }
    SDL_DestroyTexture(picture);
    return Median(frames);
}

// The game's own world on a fresh data folder, stepped past the logos undrawn.
std::unique_ptr<eng::World> TitleWorld(const fs::path& dataDir, eng::AudioDevice& audio,
                                       const eng::TextMeasurer& measurer, eng::Vec2 screen, std::string& why) {
    // The data folder decides whose progress the game finds. Each caller passes a folder of its
    // own under the work folder, so one measurement's world does not pick up what another's has
    // stored.
    GameSetup setup;
    setup.options.assets = ADRIAN_ASSETS;
    setup.options.dataDir = dataDir.string();
    setup.options.scene = "MainScreenScene";
    auto world = MakeGameWorld(setup, audio, measurer, screen, why);
    // No presenter is set yet, so these steps update the world without drawing. A null world is
    // passed on to the caller, which has to check for it.
    if (world)
        for (double t = 0; t < TITLE_SCREEN_SECONDS; t += STEP) world->Step(STEP);
    return world;
}

// A finger's tap at the middle of a UI object.
bool TapObject(eng::World& world, const std::string& name) {
    eng::SceneObject* object = world.FindAny(name);
    eng::CanvasPlacement placement;
    eng::Canvas* canvas = nullptr;
    // False when there is no such object, or when it cannot be placed on a canvas; nothing is
    // queued then.
    if (!object || !eng::PlaceOnCanvas(*object, placement, &canvas) || !canvas) return false;
    // The middle is found in canvas units and then converted, because the pointer events take
    // screen coordinates. Corners at (100, 40) and (300, 100) give the canvas point (200, 70).
    eng::Vec2 a = placement.Min(), b = placement.Max();
    eng::Vec2 point = canvas->CanvasToScreen({(a.x + b.x) / 2, (a.y + b.y) / 2});
    // Press and release are only queued here. The tap plays out in the steps the caller runs
    // afterwards.
    world.GetInput().QueuePointer({eng::PointerAction::Down, point});
    world.GetInput().QueuePointer({eng::PointerAction::Up, point});
    return true;
}

// Each step draws and presents; `drawing` is set to how long the last one took.
void PresentThrough(eng::World& world, eng::sdl::SdlPainter& painter, eng::sdl::SdlWindow& window,
                    double* drawing = nullptr) {
    // The lambda keeps references to the world, painter and window, and the bare `drawing`
    // pointer. All of them have to live for as long as the world may still step with this
    // presenter.
    world.SetPresenter([&world, &painter, &window, drawing] {
        auto start = Clock::now();
        painter.Draw(world);
        window.Present();
        painter.EndFrame();
        if (drawing) *drawing = Milliseconds(Clock::now() - start);
    });
}

// Median of FRAMES frames of the world, each a step that draws and presents.
double MeasureWorldFrames(eng::World& world, eng::sdl::SdlPainter& painter, eng::sdl::SdlWindow& window,
                          const char* what) {
    // Replaces whatever presenter the world had, including one that still writes through a
    // `drawing` pointer.
    PresentThrough(world, painter, window);
    std::vector<double> frames;
    for (int i = 0; i < WARM_UP_FRAMES + FRAMES; ++i) {
        // The presenter runs within Step, so this one timing holds the update, the drawing and the
        // present together.
        auto start = Clock::now();
        world.Step(STEP);
        if (i >= WARM_UP_FRAMES) frames.push_back(Milliseconds(Clock::now() - start));
    }
    std::printf("render: %s in %d draw calls a frame, %.2f screens of pixels\n", what, painter.DrawCalls(),
                painter.ScreensDrawn());
    // Takes the presenter off again, so that later steps do not draw through a painter or window
    // this function only borrowed.
    world.SetPresenter({});
    return Median(frames);
}

bool MeasureFrames(const fs::path& work, FrameFigures& out, std::string& why) {
    std::string error;
    auto font = eng::sdl::SdlFont::Open(eng::sdl::FindDefaultFont(), error);
    if (!font) {
        why = error;
        return false;
    }
    eng::sdl::WindowOptions options;
    options.size = {float(WIDTH), float(HEIGHT)};
    // With vsync on, Present would wait for the display: at 60 Hz even an empty frame would take
    // about 16.7 ms, and the ratios would say nothing about the drawing.
    options.vsync = false;
    auto window = eng::sdl::SdlWindow::Open(options, error);
    if (!window) {
        why = error;
        return false;
    }
    std::printf("render: %s renderer, %dx%d pixels\n", window->RendererName().c_str(), int(window->PixelSize().x),
                int(window->PixelSize().y));
    SDL_Renderer* renderer = window->Renderer();
    // The base for the "vs_empty" ratios: the same clear colour and window as the one-screen
    // frame, with nothing copied.
    std::vector<double> empty;
    for (int i = 0; i < WARM_UP_FRAMES + FRAMES; ++i) {
        auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 26, 26, 31, 255);
        SDL_RenderClear(renderer);
        window->Present();
        if (i >= WARM_UP_FRAMES) empty.push_back(Milliseconds(Clock::now() - start));
    }
    out.empty = Median(empty);
    out.oneScreen = MeasureOneScreenFrames(renderer, *window);

    eng::sdl::SdlTextMeasurer measurer(*font);
    eng::AudioDevice silence;
    {
        // The frames measured are the title screen's.
        eng::sdl::SdlPainter painter(renderer, *font);
        auto world = TitleWorld(work / "title-data", silence, measurer, window->PixelSize(), why);
        if (!world) return false;
        for (auto& line : eng::DebugInfo::Lines()) std::printf("render: title screen: %s\n", line.c_str());
        out.title = MeasureWorldFrames(*world, painter, *window, "title screen");
        // Done while the world still exists, so that a provider reading from it cannot outlast it.
        eng::DebugInfo::SetProvider({});
    }
    {
        // A new player's way into page 1: the title, Play, the introduction
        // drawn but not counted, then every frame from the one that starts
        // loading page 1 until it has started (its scene built, each picture
        // rasterised in the frame that first shows it).
        eng::sdl::SdlPainter painter(renderer, *font);
        auto world = TitleWorld(work / "page-data", silence, measurer, window->PixelSize(), why);
        if (!world) return false;
        // Only queues the tap; the introduction starts once the loop below steps the world.
        if (!TapObject(*world, PLAY_BUTTON)) {
            why = std::string("the title has no ") + PLAY_BUTTON;
            return false;
        }
        // Set by the log sink in the middle of a Step. The loop looks at it after the step, so the
        // very frame that logs the load line is already counted.
        bool loading = false;
        int sink = eng::Log::AddSink([&](eng::LogLevel, const std::string& line) {
            if (line == PAGE_LOAD_LINE) loading = true;
        });
        // `drawing` is overwritten on each frame, so its value is copied to worstDrawing whenever
        // a frame becomes the longest so far.
        double drawing = 0, worstDrawing = 0;
        PresentThrough(*world, painter, *window, &drawing);
        double loadingFor = 0, worstAt = 0;
        // Ends when page 1 has had its 12 s or when the 40 s are used up, whichever comes first.
        // If the load begins after 20 s, the loop stops at about 32 s.
        for (double t = 0; t < INTRO_SECONDS_AT_MOST && loadingFor < PAGE_START_SECONDS; t += STEP) {
            auto start = Clock::now();
            world->Step(STEP);
            double frame = Milliseconds(Clock::now() - start);
            // Frames of the introduction are drawn and timed like the others but dropped here, so
            // they can neither be the longest frame nor move loadingFor.
            if (!loading) continue;
            if (frame > out.pageWorst) {
                out.pageWorst = frame;
                worstAt = loadingFor;
                worstDrawing = drawing;
            }
            // Advanced after the comparison, so worstAt is the time at which the frame began: 0
            // for the frame that starts the load, about 0.03 s for the third.
            loadingFor += STEP;
        }
        // The sink refers to the local `loading`, so it is removed before the check below can
        // leave the function.
        eng::Log::RemoveSink(sink);
        // The log line shows that the load began, the active scene that it took effect. Both are
        // needed before the longest frame can be called page 1's.
        if (!loading || world->ActiveSceneName() != "Page1Scene") {
            why = "Play did not lead to page 1";
            return false;
        }
        // What is not drawing was spent in the rest of the step: a longest frame of 48.0 ms with
        // 30.0 ms of drawing leaves 18.0 ms for the update and the building of the scene.
        std::printf("render: page 1's longest frame %.1f ms (%.1f ms of it drawing) came %.2f s after its load began; "
                    "%d pictures read\n",
                    out.pageWorst, worstDrawing, worstAt, painter.PictureLoads());
        // The same world carries on from where the loop stopped, so this median covers the running
        // page without the cost of loading it.
        out.page = MeasureWorldFrames(*world, painter, *window, "page 1");
        eng::DebugInfo::SetProvider({});
    }
    {
        fs::path assets = WriteBusyScene(work / "assets");
        eng::sdl::SdlPainter painter(renderer, *font);
        // A plain world on the folder just written, without the game's setup, so the figure
        // depends on the generated scene alone.
        eng::World world(eng::WorldSettings{assets, window->PixelSize()}, silence, measurer);
        if (!world.LoadFirstScene("BusyScene", error)) {
            why = error;
            return false;
        }
        out.busy = MeasureWorldFrames(world, painter, *window, "busy scene");
    }
    return true;
}

// From the spawn of `adrian` to its log line of the first frame shown: the
// game's own first scene, or the window tests' scene while the game has none.
bool MeasureStartup(const fs::path& work, double& out, std::string& why) {
    fs::path assets = ADRIAN_ASSETS;
    std::string scene = "MainScreenScene";
    if (!fs::exists(assets / "scenes" / (scene + ".json"))) {
        assets = fs::path(ADRIAN_ASSETS).parent_path() / "tests" / "fixtures" / "window";
        scene = "WindowSceneA";
    }
    std::printf("render: start-up measured on %s\n", scene.c_str());
    // The script makes adrian quit by itself. That is needed because waitpid below has no time
    // limit.
    std::ofstream(work / "quit.txt") << "quit\n";
    std::vector<double> starts;
    for (int run = 0; run < STARTS; ++run) {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        // argv points into these strings, so the list must stay alive and unchanged until the
        // spawn. The closing null pointer marks the end of the arguments.
        std::vector<std::string> args{ADRIAN_BINARY,
                                      "--assets",
                                      assets.string(),
                                      "--scene",
                                      scene,
                                      "--data-dir",
                                      (work / "data").string(),
                                      "--script",
                                      (work / "quit.txt").string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's error output goes into the pipe, and that is where the line of the first
        // frame is looked for.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        pid_t child = 0;
        // Taken just before the spawn, so creating the process and loading the program count as
        // part of the start.
        auto start = Clock::now();
        int spawned = posix_spawn(&child, ADRIAN_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held a write end of its own, the read below would never see the end of
        // the pipe if adrian quit without showing a frame.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            why = "adrian cannot be started";
            return false;
        }
        std::string seen;
        char buffer[256];
        bool shown = false;
        // Text is gathered because one line may arrive in two reads, such as "First frame sh" and
        // "own"; searching each piece alone would miss it. The loop also ends at the end of the
        // output or on a read error.
        for (ssize_t n; !shown && (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            seen.append(buffer, size_t(n));
            if (seen.find("First frame shown") != std::string::npos) {
                starts.push_back(Milliseconds(Clock::now() - start));
                shown = true;
            }
        }
        close(fds[0]);
        int status = 0;
        // Waits until the process has gone, so that one run's shutdown does not slow the next
        // run's start.
        waitpid(child, &status, 0);
        // One run without a frame drops the whole figure; what adrian wrote goes into the reason.
        if (!shown) {
            why = "adrian showed no frame: " + seen;
            return false;
        }
    }
    out = Median(starts);
    return true;
}

std::vector<bench::HeadlineFigure> RenderFigures() {
    eng::Log::SetEcho(false);
    // Lives until the function returns, so one display serves both the frames drawn in this
    // process and the spawned game.
    BenchDisplay display;
    if (!display.Ok()) {
        std::printf("render: figures skipped (%s)\n", display.Why().c_str());
        return {};
    }
    // The process id keeps two benchmark runs at the same time out of each other's files.
    fs::path work = fs::temp_directory_path() / ("adrian-bench-render-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::vector<bench::HeadlineFigure> figures;
    FrameFigures frames;
    std::string why;
    if (MeasureFrames(work, frames, why)) {
        // A title frame of 3 ms against an empty one of 0.5 ms gives 6x.
        auto ratio = [](double frame, double base) { return base > 0 ? frame / base : 0; };
        figures.push_back({"render_frame_median_ms", frames.title, "ms"});
        figures.push_back({"render_frame_vs_empty", ratio(frames.title, frames.empty), "x"});
        figures.push_back({"render_frame_vs_one_screen", ratio(frames.title, frames.oneScreen), "x"});
        figures.push_back({"render_page_frame_median_ms", frames.page, "ms"});
        figures.push_back({"render_page_frame_vs_empty", ratio(frames.page, frames.empty), "x"});
        figures.push_back({"render_page_frame_vs_one_screen", ratio(frames.page, frames.oneScreen), "x"});
        figures.push_back({"render_worst_frame_ms", frames.pageWorst, "ms"});
        figures.push_back({"render_empty_frame_median_ms", frames.empty, "ms"});
        figures.push_back({"render_one_screen_frame_median_ms", frames.oneScreen, "ms"});
        figures.push_back({"render_busy_frame_median_ms", frames.busy, "ms"});
        figures.push_back({"render_busy_frame_vs_empty", ratio(frames.busy, frames.empty), "x"});
    } else {
        // A failure here costs only the frame figures; the start-up is still measured in a process
        // of its own.
        std::printf("render: frame figures skipped (%s)\n", why.c_str());
    }
    // MeasureFrames has returned by now, so its font, window and painters are destroyed before the
    // libraries they came from shut down.
    TTF_Quit();
    SDL_Quit();
    double startup = 0;
    if (MeasureStartup(work, startup, why)) figures.push_back({"startup_first_frame_ms", startup, "ms"});
    else std::printf("render: start-up figure skipped (%s)\n", why.c_str());
    // Files that cannot be removed are left behind without an exception, which would lose the
    // figures already measured.
    std::error_code ec;
    fs::remove_all(work, ec);
    return figures;
}
// Main runs the groups in order of name, so "render" comes after "frame" and "persistence".
ADRIAN_HEADLINE("render", RenderFigures);

} // namespace

#endif
