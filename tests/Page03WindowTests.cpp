// Page 3 in the real window under a virtual display, read from its
// screenshots as a player sees it: one Adrian at a time (the close-ups of him
// at the ticket machine stay empty while he is at A, and show him when the
// page resumes with him there), a hot spot's mark showing exactly while
// that hot spot takes taps, the machine's lamps counting its signals, then the
// answers given, and its keys lit while they take answers.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LiveGameTestSupport.h"
#include "TempFolders.h"
#include "WindowRunSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace windowrun;

const fs::path ASSETS = ADRIAN_ASSETS;


// The share of the points of `box` (a grid, every 4 units) for which `holds`.
double Share(const Box& box, const std::function<bool(float, float)>& holds) {
    int yes = 0, all = 0;
    for (float y = box.y0; y <= box.y1; y += 4)
        for (float x = box.x0; x <= box.x1; x += 4) {
            ++all;
            yes += holds(x, y);
        }
    return all ? double(yes) / all : 0;
}

Rgb Hex(const char* hex) {
    unsigned value = unsigned(std::stoul(hex + 1, nullptr, 16));
    return {int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff)};
}

// A hot spot of page 3's canvas as its scene lays it out: its rectangle,
// anchored at the middle of the full-screen canvas, and its picture.
struct Spot {
    Box rect;
    nlohmann::json image;
};

Spot FindSpot(const std::string& spot) {
    std::ifstream in(ASSETS / "scenes" / "Page3Scene.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    std::function<const nlohmann::json*(const nlohmann::json&)> find = [&](const nlohmann::json& o) {
        if (o.value("name", "") == spot) return &o;
        if (o.contains("children"))
            for (auto& child : o["children"])
                if (const nlohmann::json* found = find(child)) return found;
        return static_cast<const nlohmann::json*>(nullptr);
    };
    for (auto& root : scene["objects"])
        if (const nlohmann::json* found = find(root)) {
            const nlohmann::json& rect = (*found)["rect"];
            float w = rect["size"][0].get<float>(), h = rect["size"][1].get<float>();
            float x0 = 960 + rect["position"][0].get<float>() - w / 2, y0 = 540 + rect["position"][1].get<float>() - h / 2;
            return {{x0, y0, x0 + w, y0 + h}, (*found)["components"][0]};
        }
    ADD_FAILURE() << "Page3Scene has no " << spot;
    return {};
}

// Where a hot spot draws its mark: the mark's size and place on its rectangle.
Box MarkBox(const std::string& spot) {
    Spot found = FindSpot(spot);
    std::vector<float> at = found.image.value("markAt", std::vector<float>{0.5f, 0});
    std::vector<float> size = found.image.value("markSize", std::vector<float>{120, 48});
    float cx = found.rect.x0 + (found.rect.x1 - found.rect.x0) * at[0];
    float cy = found.rect.y0 + (found.rect.y1 - found.rect.y0) * at[1];
    return {cx - size[0] / 2, cy - size[1] / 2, cx + size[0] / 2, cy + size[1] / 2};
}

// Plays `script` on page 3 in a 1280 × 720 window and loads the screenshots it names.
void PlayPage3(const fs::path& work, const std::string& script, const std::vector<std::string>& shots,
               std::vector<Photo>& photos) {
    std::ofstream(work / "script.txt") << script << "quit\n";
    std::string errors;
    int status = RunWindowed({"--scene", "Page3Scene", "--window", "1280x720", "--data-dir", (work / "data").string(),
                              "--script", (work / "script.txt").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    for (auto& shot : shots) {
        photos.emplace_back();
        ASSERT_TRUE(Photo::Load(work / shot, photos.back())) << shot << ": " << IMG_GetError();
    }
}

// The close-ups of Adrian at the machine, on the reference screen: the wall
// beside the machine in panel 3, where he stands close up, and panel 2,
// where his face is.
const Box CLOSE_UP_WALL{60, 90, 190, 320};
const Box FACE_PANEL{40, 560, 410, 840};
// Adrian's shirt in panel 4 while he stands at A, at the front of the
// platform, and at D by the machine.
const Box AT_A{990, 285, 1020, 345};
const Box AT_D{1355, 560, 1380, 620};

TEST(Page03Window, OneAdrianShowsWhereHeIsAndTheCloseUpsOfTheMachineShowHimOnlyThere) {
    IMG_Init(IMG_INIT_PNG);
    const Rgb wall = Hex("#e8d9b8"), skin = Hex("#f1c7a1"), shirt = Hex("#3f72b8");
    auto like = [](const Photo& photo, Rgb colour) {
        return [&photo, colour](float x, float y) { return Near(photo.AtReference(x, y), colour, 12); };
    };

    fs::path arrival = TempFolder("p3-window-arrival");
    std::vector<Photo> atA;
    ASSERT_NO_FATAL_FAILURE(PlayPage3(arrival,
                                      "wait-log to:\\sAdrianIdle$ 20\nscreenshot " + (arrival / "a.png").string() + "\n",
                                      {"a.png"}, atA));
    EXPECT_GT(Share(AT_A, like(atA[0], shirt)), 0.5) << "panel 4 does not show Adrian at A";
    EXPECT_GT(Share(CLOSE_UP_WALL, like(atA[0], Shaded(wall))), 0.9)
        << "panel 3 shows Adrian at the machine while he is at A (or is not shaded while empty)";
    EXPECT_LT(Share(FACE_PANEL, like(atA[0], skin)), 0.02) << "panel 2 shows his face while he is at A";

    // Resumed at the machine: he is there, and so are his close-ups.
    fs::path resumed = TempFolder("p3-window-resumed");
    ASSERT_NO_FATAL_FAILURE(livegame::WriteSave(resumed / "data", 31));
    std::vector<Photo> atD;
    ASSERT_NO_FATAL_FAILURE(PlayPage3(resumed,
                                      "wait-log to:\\sAdrianIdle$ 20\nscreenshot " + (resumed / "d.png").string() + "\n",
                                      {"d.png"}, atD));
    EXPECT_GT(Share(AT_D, like(atD[0], shirt)), 0.5) << "panel 4 does not show Adrian at the machine";
    EXPECT_LT(Share(AT_A, like(atD[0], shirt)), 0.05) << "panel 4 still shows Adrian at A";
    EXPECT_LT(Share(CLOSE_UP_WALL, like(atD[0], wall)), 0.7) << "panel 3 does not show him at the machine";
    EXPECT_GT(Share(FACE_PANEL, like(atD[0], skin)), 0.25) << "panel 2 does not show his face";
}

TEST(Page03Window, APlaceMarkAndAThingMarkShowWhileTheirHotSpotsTakeTapsAndGoWhileAdrianWalks) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("p3-window-marks");
    std::vector<Photo> shots;
    // Idle at A the places and the sign take taps; on his way to E nothing does.
    ASSERT_NO_FATAL_FAILURE(PlayPage3(work,
                                      "wait-log to:\\sAdrianIdle$ 20\nscreenshot " + (work / "idle.png").string() +
                                          "\ntap UIAndrianE\nwait 0.3\nscreenshot " + (work / "walking.png").string() +
                                          "\n",
                                      {"idle.png", "walking.png"}, shots));
    const Photo &idle = shots[0], &walking = shots[1];
    const Rgb ring = Hex("#f7d56b");
    for (const char* spot : {"UIAndrianC", "UIAndrianD", "UISign"}) {
        Box mark = MarkBox(spot);
        EXPECT_GT(Share(mark, [&](float x, float y) { return !Near(idle.AtReference(x, y), walking.AtReference(x, y), 24); }),
                  0.1)
            << spot << ": no mark while it takes taps";
        EXPECT_LT(Share(mark, [&](float x, float y) { return Near(walking.AtReference(x, y), ring, 40); }), 0.01)
            << spot << ": its mark shows while Adrian walks";
    }
}

// The machine's five lamps in the close-up, on the reference screen: a patch
// of each lamp's face beside its highlight.
std::vector<Box> LampFaces() {
    std::vector<Box> faces;
    for (float x : {230.25f, 272.25f, 314.25f, 356.25f, 398.25f}) faces.push_back({x + 1, 356, x + 6, 361});
    return faces;
}

// How many of the lamps are lit, in order: the first unlit one ends the count,
// and a lit one after it counts as a fault (-1).
int LitLamps(const Photo& photo) {
    const Rgb lamp = Hex("#f7d56b");
    int lit = 0;
    bool gap = false;
    for (const Box& face : LampFaces()) {
        bool on = Share(face, [&](float x, float y) { return Near(photo.AtReference(x, y), lamp, 40); }) > 0.6;
        if (on && gap) return -1;
        if (on) ++lit;
        else gap = true;
    }
    return lit;
}

// The machine's answer keys in the close-up, and a strip down the middle of
// the left and right sides of each key's rectangle, where its lit frame runs.
const char* const KEYS[] = {"UIMachineEye", "UIMachineVoice", "UIMachineFinger"};

std::vector<Box> KeySides(const char* key) {
    Box rect = FindSpot(key).rect;
    return {{rect.x0 + 3.5f, rect.y0 + 20, rect.x0 + 3.5f, rect.y1 - 20},
            {rect.x1 - 3.5f, rect.y0 + 20, rect.x1 - 3.5f, rect.y1 - 20}};
}

bool KeyLit(const Photo& photo, const char* key) {
    const Rgb lamp = Hex("#f7d56b");
    for (const Box& side : KeySides(key))
        if (Share(side, [&](float x, float y) { return Near(photo.AtReference(x, y), lamp, 40); }) < 0.6)
            return false;
    return true;
}

TEST(Page03Window, TheMachinesLampsCountItsSignalsThenTheAnswersAndItsKeysAreLitJustWhileTheyTakeAnswers) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("p3-window-lamps");
    ASSERT_NO_FATAL_FAILURE(livegame::WriteSave(work / "data", 31));
    auto shot = [&](const char* name) { return "screenshot " + (work / name).string() + "\n"; };
    // At the machine: eyes down, the button, eyes up, and the signals come one a second.
    const std::string script = "wait-log to:\\sAdrianIdle$ 20\ntap UIPanel2\nwait-log to:\\sAdrianIdle$ 15\n"
                               "tap UIMachineButton\nwait-log to:\\sAdrianIdle$ 15\n" + shot("off.png") +
                               "tap UIPanel2\nwait-log to:\\sShowMachineSequence$ 15\nwait 0.2\n" + shot("first.png") +
                               "wait 2\n" + shot("third.png") + "wait-log to:\\sAdrianIdle$ 15\n" + shot("all.png") +
                               "tap UIPanel2\nwait-log to:\\sAdrianIdle$ 15\n" + shot("looked.png") +
                               "tap UIMachineEye\nwait 0.3\n" + shot("answering.png");
    std::vector<Photo> shots;
    ASSERT_NO_FATAL_FAILURE(
        PlayPage3(work, script, {"off.png", "first.png", "third.png", "all.png", "looked.png", "answering.png"}, shots));
    // The keys take answers only once he looks up at the face after the signals.
    const struct {
        const char* moment;
        int lit;
        bool keysLit;
    } EXPECTED[] = {{"before the signals", 0, false},  {"at the first signal", 1, false},
                    {"at the third signal", 3, false}, {"after the five signals", 5, false},
                    {"looking up to answer", 5, true}, {"at the first answer", 1, false}};
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(LitLamps(shots[i]), EXPECTED[i].lit) << EXPECTED[i].moment;
        for (const char* key : KEYS)
            EXPECT_EQ(KeyLit(shots[i], key), EXPECTED[i].keysLit) << key << " " << EXPECTED[i].moment;
    }
}

} // namespace

#endif
