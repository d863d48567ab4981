// Page 1 in the real window under a virtual display, read from its pictures
// as a newcomer reads them: a place's floor mark shows while its hot spot
// takes taps and not while Adrian walks, and a close-up shows Adrian only
// while he is in it.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "LiveGameTestSupport.h"
#include "TempFolders.h"
#include "WindowRunSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace windowrun;

const fs::path ASSETS = ADRIAN_ASSETS;



// A hot spot of page 1's canvas.
Box SpotBox(const std::string& spot) {
    Box box{};
    if (!CanvasBox(ASSETS / "scenes" / "Page1Scene.json", spot, box)) ADD_FAILURE() << "Page1Scene has no " << spot;
    return box;
}

// Adrian's teal pyjamas.
bool Pyjamas(Rgb c) { return Near(c, {0x3f, 0x9c, 0x97}, 24); }

// The window's run of `script` (its screenshots named in it) on page 1 with
// `data` as the player's folder; its exit status, its errors in `errors`.
int PlayPage1(const fs::path& work, const fs::path& data, const std::string& script, std::string& errors) {
    std::ofstream(work / "script.txt") << script << "quit\n";
    return RunWindowed({"--scene", "Page1Scene", "--window", "1280x720", "--data-dir", data.string(), "--script",
                        (work / "script.txt").string()},
                       work, errors);
}

std::string Shot(const fs::path& work, const char* name) { return "screenshot " + (work / name).string() + "\n"; }

Photo Load(const fs::path& work, const char* name) {
    Photo photo;
    EXPECT_TRUE(Photo::Load(work / name, photo)) << name << ": " << IMG_GetError();
    return photo;
}

TEST(Page01Window, APlacesMarkShowsWhileItTakesTapsAndGoesWhileAdrianWalks) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("p1-window-marks");
    std::string errors;
    int status = PlayPage1(work, work / "data",
                           "wait-log to:\\sStartIdle$ 15\n"
                           "tap UICatA\nwait-log to:\\sCatUpIdle$ 12\n"
                           "tap UICatD\nwait-log to:\\sCatUpIdle$ 12\n"
                           "tap UIPanel2\nwait-log to:\\sAdrianIdle$ 12\n" +
                               Shot(work, "at-bed.png") + "tap UIAndrianC\nwait 0.5\n" + Shot(work, "walking.png") +
                               "wait-log to:\\sAdrianIdle$ 12\n" + Shot(work, "at-ball.png") +
                               "tap UIAndrianF\nwait-log to:\\sAdrianIdle$ 12\n" + Shot(work, "at-records.png"),
                           errors);
    ASSERT_EQ(status, 0) << errors;
    Box records = SpotBox("UIAndrianF");
    EXPECT_GT(Count(Load(work, "at-bed.png"), records, MarkYellow), 10) << "no mark at the records while he may go";
    EXPECT_EQ(Count(Load(work, "walking.png"), records, MarkYellow), 0) << "the mark stays while he walks";
    EXPECT_GT(Count(Load(work, "at-ball.png"), records, MarkYellow), 10) << "the mark is not back when he stands";
    // Where he stands now is no place to go.
    EXPECT_EQ(Count(Load(work, "at-records.png"), records, MarkYellow), 0) << "a mark under his own feet";
}

// The coffee machine's close-up, which the page stops telling once the
// coffee is drunk, and the door's, which his walk to the door comes into.
TEST(Page01Window, TheCoffeeCloseUpShowsNoAdrianOnceHeHasGoneToTheDoor) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("p1-window-close-ups");
    // Resumed with the ball on the table.
    ASSERT_NO_FATAL_FAILURE(livegame::WriteSave(work / "data", 11));
    std::string errors;
    int status = PlayPage1(work, work / "data",
                           "wait-log to:\\sAdrianIdle$ 15\n"
                           "tap UIAndrianD\nwait-log to:\\sAdrianIdle$ 12\n"
                           "tap UICoffieeCup\nwait-log to:\\sAdrianIdle$ 12\n"
                           "tap UICoffieButton\nwait-log to:\\sAdrianIdle$ 12\n"
                           "tap UICoffeeDrawer\nwait-log to:\\sAdrianIdle$ 12\n"
                           "tap UICoffeeDrawer\nwait-log to:\\sAdrianIdle$ 12\n"
                           "tap UICoffeeDrink\nwait-log to:\\sAdrianIdle$ 12\n" +
                               Shot(work, "drunk.png") + "tap UIAndrianE\nwait-log to:\\sAdrianIdle$ 12\n" +
                               Shot(work, "at-door.png"),
                           errors);
    ASSERT_EQ(status, 0) << errors;
    // The two lower panels' art, from the scene: panel 4's 6.45 x 2.63 at
    // (-0.375, -3.935) and panel 6's at (6.225, -3.935), 100 units a world unit.
    Box machine{600, 15, 1245, 278}, door{1260, 15, 1905, 278};
    Photo drunk = Load(work, "drunk.png"), atDoor = Load(work, "at-door.png");
    EXPECT_GT(Count(drunk, machine, Pyjamas), 50) << "he is at the machine";
    EXPECT_EQ(Count(drunk, door, Pyjamas), 0) << "he is not at the door yet";
    EXPECT_EQ(Count(atDoor, machine, Pyjamas), 0) << "he has left the machine";
    EXPECT_GT(Count(atDoor, door, Pyjamas), 50) << "he is at the door";
}

} // namespace

#endif
