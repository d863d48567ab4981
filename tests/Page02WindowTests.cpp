// Page 2 in the real window under a virtual display, read from its pictures
// as a newcomer reads them: a door's floor mark shows while its place takes
// taps, Adrian is in one panel at a time, a thing is where it was left, never
// in two places, and the overlay's corner shows none of the wheel room.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempFolders.h"
#include "WindowRunSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace windowrun;


// Adrian's blue shirt.
bool Shirt(Rgb c) { return Near(c, {0x3f, 0x72, 0xb8}, 24); }
// The red of the screwdriver's handle and of the wheel.
bool Red(Rgb c) { return Near(c, {0xd4, 0x48, 0x3b}, 30); }
// The same red in a close-up shaded while Adrian is elsewhere.
bool RedInShade(Rgb c) { return Near(c, Shaded({0xd4, 0x48, 0x3b}), 30); }

// Where things are on the reference screen (the scene's world units times
// 100, from the middle of the screen).
// The walkway before the storeroom door D and before the lift at A, where
// their marks lie, above the neighbour's box.
const Box FLOOR_AT_D{860, 136, 980, 184}, FLOOR_AT_A{440, 136, 560, 184};
// The corridor (panel 4) and the wheel room below the overlay's corner (panel 3).
const Box CORRIDOR{20, 20, 1380, 570}, WHEEL_ROOM{1300, 610, 1900, 920};
// Under the cabinet in panel 1, where the screwdriver falls and once hung.
const Box UNDER_CABINET{320, 615, 420, 790};
// Panel 5: the wheel's place on the storeroom's shelf, and beside the door,
// where it once floated after it was taken.
const Box STORE_SHELF{1570, 275, 1640, 345}, BESIDE_STORE{1805, 295, 1895, 385};
// The fitting's end in the wheel room, where the wheel stays once put there.
const Box FITTING{1735, 730, 1785, 780};
// Adrian's shoes on the walkway before the neighbour's door, above her line's box.
const Box FEET_AT_B{715, 155, 780, 190};
// Inside the fuse box on the corridor's wall, and the wall between the
// neighbour's door and the storeroom's, where the broom is left.
const Box CORRIDOR_FUSES{735, 380, 760, 430}, BY_THE_DOOR{825, 171, 850, 196};

bool Shoes(Rgb c) { return Near(c, {0x4a, 0x33, 0x28}, 12); }
// The dark inside of an open fuse box.
bool Inside(Rgb c) { return Near(c, {0x2b, 0x27, 0x35}, 6); }
// The mark's pale yellow, breathing over the storeroom's dark shelves.
bool MarkOnDark(Rgb c) { return c.r > 140 && c.g > 115 && c.b < 110 && c.g - c.b > 40 && c.r - c.g < 60; }
// The broom's yellow head.
bool BroomHead(Rgb c) { return Near(c, {0xf3, 0xcf, 0x3c}, 20); }

// One probe of a screenshot: whether `box` shows something `like` there.
struct Probe {
    const char* shot;
    Box box;
    bool (*like)(Rgb);
    bool shown;
    const char* what;
};

TEST(Page02Window, MarksAdrianAndThingsShowWhereTheyAreNow) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("p2-window");
    auto shot = [&](const char* name) { return "screenshot " + (work / name).string() + "\n"; };
    auto tap = [](const char* spot, const char* state = "AdrianIdle") {
        return std::string("tap ") + spot + "\nwait-log to:\\s" + state + "$ 12\n";
    };
    std::string script = "wait-log to:\\sAdrianIdle$ 20\n" + shot("at-a.png") + "tap UIAndrianD\nwait 0.5\n" +
                         shot("walking.png") + "wait-log to:\\sAdrianIdle$ 12\n" + shot("at-d.png") +
                         tap("UIPanel5") + shot("broom-taken.png") + tap("UIAndrianB") + "wait 2.5\n" + shot("at-b.png") +
                         tap("UIElectricCabinet", "BroomIdle") +
                         tap("UIPanel1", "BroomIdle") + "tap UIPanel1\nwait 1\n" + shot("falling.png") +
                         "wait-log to:\\sAdrianIdle$ 12\n" + shot("dropped.png") + tap("UIAndrianE") +
                         tap("UIPanel2") + tap("UIAndrianD") + shot("wheel-at-d.png") + tap("UIPanel5") + shot("wheel-taken.png") +
                         tap("UIAndrianF", "WheelIdle") + shot("in-room.png") + tap("UIPanel3", "WheelIdle") +
                         tap("UIPanel3", "WheelIdle") + tap("UIReturnToPanel4") + shot("back.png") + "quit\n";
    std::ofstream(work / "script.txt") << script;
    std::string errors;
    int status = RunWindowed({"--scene", "Page2Scene", "--window", "1280x720", "--data-dir",
                              (work / "data").string(), "--script", (work / "script.txt").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;

    const Probe probes[] = {
        {"at-a.png", FLOOR_AT_D, MarkYellow, true, "the mark before the storeroom door while he may go there"},
        {"at-a.png", FLOOR_AT_A, MarkYellow, false, "a mark under his own feet at A"},
        {"walking.png", FLOOR_AT_D, MarkYellow, false, "the mark while he walks"},
        {"at-d.png", FLOOR_AT_D, MarkYellow, false, "a mark under his own feet at D"},
        {"at-d.png", FLOOR_AT_A, MarkYellow, true, "the mark before the lift once he has left it"},
        {"broom-taken.png", STORE_SHELF, Red, true, "the wheel on the shelf while he takes the broom"},
        {"at-d.png", STORE_SHELF, MarkOnDark, false, "the mark on the wheel while a tap takes the broom"},
        {"at-a.png", CORRIDOR_FUSES, Inside, false, "the corridor's fuse box open before anyone opened it"},
        {"at-a.png", BY_THE_DOOR, BroomHead, false, "the broom by the storeroom door while it is in the storeroom"},
        {"at-b.png", FEET_AT_B, Shoes, true, "Adrian's feet on the walkway at the neighbour's door, above her line"},
        {"dropped.png", CORRIDOR_FUSES, Inside, true, "the corridor's fuse box open as its close-up shows it"},
        {"dropped.png", BY_THE_DOOR, BroomHead, true, "the broom left by the storeroom door"},
        {"wheel-at-d.png", STORE_SHELF, MarkOnDark, true, "the mark on the wheel the storeroom's tap takes"},
        {"falling.png", UNDER_CABINET, Red, true, "the screwdriver falling out of the cabinet"},
        {"dropped.png", UNDER_CABINET, Red, false, "the screwdriver under the cabinet once it is in his hand"},
        {"wheel-taken.png", STORE_SHELF, Red, false, "the wheel on the shelf once he holds it"},
        {"wheel-taken.png", BESIDE_STORE, Red, false, "the wheel beside the storeroom once he holds it"},
        {"in-room.png", WHEEL_ROOM, Shirt, true, "Adrian in the wheel room"},
        {"in-room.png", CORRIDOR, Shirt, false, "Adrian still in the corridor while he is in the wheel room"},
        {"back.png", CORRIDOR, Shirt, true, "Adrian back in the corridor"},
        {"back.png", WHEEL_ROOM, Shirt, false, "Adrian still in the wheel room once he has left it"},
        {"back.png", FITTING, RedInShade, true, "the wheel on its fitting once he has let go of it"},
    };
    for (const Probe& probe : probes) {
        Photo photo;
        ASSERT_TRUE(Photo::Load(work / probe.shot, photo)) << probe.shot << ": " << IMG_GetError();
        int n = Count(photo, probe.box, probe.like);
        if (probe.shown) {
            EXPECT_GT(n, 5) << probe.shot << ": no " << probe.what;
        } else {
            EXPECT_EQ(n, 0) << probe.shot << ": " << probe.what;
        }
    }
}

// The wheel room's walls, pipe and ceiling, which once ran under the pause
// button and the saving indicator.
bool WheelRoomArt(Rgb c) {
    // Flat fills, close: the pause button's pale bars are near the concrete.
    return Near(c, {0xb9, 0xb4, 0xa8}, 6) || Near(c, {0x8c, 0x87, 0x7c}, 6) || Near(c, {0x66, 0x70, 0x7a}, 6);
}

struct WindowCase {
    const char* name;
    int width, height;
};

std::string NameOfWindow(const testing::TestParamInfo<WindowCase>& param) { return param.param.name; }

class Page02OverlayCorner : public testing::TestWithParam<WindowCase> {};

// The overlay owns the top right corner: 380 x 150 canvas units, the canvas
// as wide as the window.
TEST_P(Page02OverlayCorner, ShowsNoPanelArt) {
    const WindowCase& c = GetParam();
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("p2-window-corner");
    std::ofstream(work / "script.txt") << "wait-log to:\\sAdrianIdle$ 20\nscreenshot " + (work / "idle.png").string() +
                                              "\nquit\n";
    std::string errors;
    std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    int status = RunWindowed({"--scene", "Page2Scene", "--window", size, "--data-dir", (work / "data").string(),
                              "--script", (work / "script.txt").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    Photo photo;
    ASSERT_TRUE(Photo::Load(work / "idle.png", photo)) << IMG_GetError();
    float unit = float(photo.width) / 1920.0f;
    int art = 0;
    for (int y = 0; y < int(150 * unit); y += 2)
        for (int x = int(1540 * unit); x < photo.width; x += 2) art += WheelRoomArt(photo.At(x, y));
    EXPECT_EQ(art, 0) << "the wheel room reaches into the overlay's corner at " << size;
}

INSTANTIATE_TEST_SUITE_P(Windows, Page02OverlayCorner,
                         testing::Values(WindowCase{"Screen16by9", 1280, 720}, WindowCase{"Phone19p5by9", 1560, 720}),
                         NameOfWindow);

} // namespace

#endif
