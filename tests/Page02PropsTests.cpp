// Page 2's props as a newcomer sees them, headless: the fuse box is open or
// shut alike in the corridor and in its close-up, the broom is in one place
// at a time (the storeroom, his hands, the wall by the storeroom door), the
// gate is open or shut alike in the corridor and in its close-up, the way out
// is barred until he is up on the landing, and the storeroom's mark sits on
// the thing a tap there takes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "LiveGameTestSupport.h"
#include "SceneJson.h"
#include "screens/page02/Page02Script.h"

namespace {

using namespace livegame;
using namespace scenejson;

std::string Tap(const std::string& spot, const std::string& state = "AdrianIdle") {
    return "tap " + spot + "\n" + WaitState(state);
}

// A moment of the cabinet's chain and what the pictures show then.
struct PropMoment {
    const char* name;
    std::string script;  // played on from the moment before
    bool cabinetOpen;
    bool broomInHand;
    bool broomAtTheDoor;
};

const PropMoment MOMENTS[] = {
    {"BroomInHandAtB", WaitState("AdrianIdle", 15) + Tap("UIAndrianD") + Tap("UIPanel5") + Tap("UIAndrianB"), false,
     true, false},
    {"PointingUp", Tap("UIElectricCabinet", "BroomIdle"), false, true, false},
    {"Pushing", "tap UIPanel1\nwait 0.5\n", true, true, false},
    {"Opened", WaitState("BroomIdle"), true, true, false},
    {"Catching", "tap UIPanel1\nwait 0.5\n", true, false, true},
    {"ScrewdriverInHand", WaitState("AdrianIdle"), true, false, true},
    {"BackAtTheGate", Tap("UIAndrianE"), true, false, true},
};

std::string NameOfMoment(const testing::TestParamInfo<int>& param) { return MOMENTS[param.param].name; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// One run through the chain, looked at after each moment: the moments follow
// on from each other, so each case plays the chain up to its own.
class Page02CabinetAndBroom : public testing::TestWithParam<int> {};

TEST_P(Page02CabinetAndBroom, ShowTheSameInEveryPanel) {
    fs::path data = TempFolder("p2-props");
    PageGame<Page02Script> game(data, "Page2Scene");
    ASSERT_TRUE(game.Started());
    for (int i = 0; i <= GetParam(); ++i) ASSERT_NO_FATAL_FAILURE(game.Play(MOMENTS[i].script));
    const PropMoment& m = MOMENTS[GetParam()];

    // The close-up's cabinet is open while the broom pushes its door and ever after.
    bool closeUpOpen = game.Active("CabinetDoorOpen") || game.Sequence("Panel1GAF") == "B_Broom_Open";
    EXPECT_EQ(closeUpOpen, m.cabinetOpen) << "the close-up's cabinet";
    EXPECT_EQ(game.Active("CorridorCabinetOpen"), m.cabinetOpen) << "the corridor's cabinet";

    auto* corridor = game.Get<eng::MovieClip>("Panel4GAF");
    ASSERT_NE(corridor, nullptr);
    eng::ClipPose pose;
    ASSERT_TRUE(corridor->CurrentPose(pose)) << corridor->SequenceName();
    ASSERT_NE(pose.picture, nullptr);
    EXPECT_EQ(Contains(*pose.picture, "broom"), m.broomInHand) << *pose.picture;
    EXPECT_EQ(game.Active("BroomLeaning"), m.broomAtTheDoor) << "the broom by the storeroom door";
}

INSTANTIATE_TEST_SUITE_P(Moments, Page02CabinetAndBroom, testing::Range(0, int(std::size(MOMENTS))), NameOfMoment);

// ---- The gate and the way out ----

// A moment of the page and what the gate and the exit show then.
struct DoorMoment {
    const char* name;
    std::string script;  // played on from the moment before
    bool gateOpen;
    bool exitBarred;
};

const DoorMoment DOOR_MOMENTS[] = {
    {"AtTheStart", WaitState("AdrianIdle", 15), false, true},
    // A tap on the way out takes him only as far as the neighbour's door.
    {"TheNeighbourTalks", Tap("UIAndrianC") + "wait 2.5\n", false, true},
    {"RattlingTheGate", Tap("UIAndrianE") + "tap UIPanel2\nwait 0.5\n", false, true},
    {"Unscrewing",
     WaitState("AdrianIdle") + Tap("UIAndrianD") + Tap("UIPanel5") + Tap("UIAndrianB") +
         Tap("UIElectricCabinet", "BroomIdle") + Tap("UIPanel1", "BroomIdle") + Tap("UIPanel1") + Tap("UIAndrianE") +
         "tap UIPanel2\nwait 0.5\n",
     true, true},
    {"GateOpen", WaitState("AdrianIdle"), true, true},
    {"SwingingUp",
     Tap("UIAndrianD") + Tap("UIPanel5") + Tap("UIAndrianF", "WheelIdle") + Tap("UIPanel3", "WheelIdle") +
         Tap("UIPanel3", "WheelIdle") + Tap("UIReturnToPanel4") + "tap UIHose\nwait 0.5\n",
     true, true},
    {"OnTheLanding", WaitState("AdrianIdle"), true, false},
    {"GoingOut", "tap UIAndrianC\nwait 0.5\n", true, false},
};

std::string NameOfDoorMoment(const testing::TestParamInfo<int>& param) { return DOOR_MOMENTS[param.param].name; }

class Page02GateAndExit : public testing::TestWithParam<int> {};

TEST_P(Page02GateAndExit, ShowWhatTheyDo) {
    fs::path data = TempFolder("p2-doors");
    PageGame<Page02Script> game(data, "Page2Scene");
    ASSERT_TRUE(game.Started());
    for (int i = 0; i <= GetParam(); ++i) ASSERT_NO_FATAL_FAILURE(game.Play(DOOR_MOMENTS[i].script));
    const DoorMoment& m = DOOR_MOMENTS[GetParam()];

    // The close-up is a picture of the place: its sequence's pose is the gate.
    const nlohmann::json gate = ReadJson(fs::path(ADRIAN_ASSETS) / "clips" / "Page2Gate.json");
    const std::string sequence = game.Sequence("Panel2GAF");
    std::string picture;
    for (auto& s : gate["sequences"])
        if (s["name"] == sequence) picture = s["pose"].get<std::string>();
    ASSERT_FALSE(picture.empty()) << "Page2Gate has no " << sequence;
    EXPECT_EQ(Contains(picture, "gate_open"), m.gateOpen) << "the close-up shows " << picture;
    EXPECT_EQ(game.Active("GateArtOpen"), m.gateOpen) << "the corridor's open gate";
    EXPECT_EQ(game.Active("GateArt"), !m.gateOpen) << "the corridor's shut gate";

    EXPECT_EQ(game.Active("ExitBar"), m.exitBarred) << "the bar across the way out";
    EXPECT_EQ(game.Active("ExitOpen"), !m.exitBarred) << "the way out standing open";
}

INSTANTIATE_TEST_SUITE_P(Moments, Page02GateAndExit, testing::Range(0, int(std::size(DOOR_MOMENTS))),
                         NameOfDoorMoment);

// ---- The storeroom's mark ----

// A box in canvas units from the middle of the screen (world units x 100).
struct Box {
    float x0, y0, x1, y1;
    bool Holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct StoreCase {
    const char* name;
    std::string script;
    // The thing in the open storeroom's picture (store_open_full.svg, its
    // viewBox units from the top left): the broom's head, the wheel's rim.
    Box inPicture;
};

class Page02StoreroomMark : public testing::TestWithParam<StoreCase> {};

TEST_P(Page02StoreroomMark, SitsOnTheThingATapTakes) {
    const StoreCase& c = GetParam();
    const nlohmann::json scene = ReadJson(fs::path(ADRIAN_ASSETS) / "scenes" / "Page2Scene.json");
    const nlohmann::json store = ReadJson(fs::path(ADRIAN_ASSETS) / "clips" / "Page2DoorD.json");
    const nlohmann::json* clip = nullptr;
    const nlohmann::json* spot = nullptr;
    for (auto& root : scene["objects"]) {
        if (!clip) clip = FindNamed(root, "Panel5GAF");
        if (!spot) spot = FindNamed(root, "UIPanel5");
    }
    ASSERT_TRUE(clip && spot);

    fs::path data = TempFolder("p2-store-mark");
    PageGame<Page02Script> game(data, "Page2Scene");
    ASSERT_TRUE(game.Started());
    ASSERT_NO_FATAL_FAILURE(game.Play(c.script));
    auto* image = game.Get<eng::UiImage>("UIPanel5");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(game.Active("UIPanel5")) << "the storeroom takes no tap";

    // The picture fills the clip's box, 100 viewBox units a world unit.
    float left = ((*clip)["position"][0].get<float>() - store["size"][0].get<float>() / 2) * 100;
    float top = ((*clip)["position"][1].get<float>() + store["size"][1].get<float>() / 2) * 100;
    Box thing{left + c.inPicture.x0, top - c.inPicture.y1, left + c.inPicture.x1, top - c.inPicture.y0};

    const nlohmann::json& rect = (*spot)["rect"];
    float w = rect["size"][0].get<float>(), h = rect["size"][1].get<float>();
    float x = rect["position"][0].get<float>() - w / 2 + w * image->mMarkAt.x;
    float y = rect["position"][1].get<float>() - h / 2 + h * image->mMarkAt.y;
    EXPECT_TRUE(thing.Holds(x, y)) << "the mark at (" << x << ", " << y << ") is off the " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Things, Page02StoreroomMark,
    testing::Values(StoreCase{"Broom", WaitState("AdrianIdle", 15) + Tap("UIAndrianD"), {282, 440, 338, 495}},
                    StoreCase{"Wheel",
                              WaitState("AdrianIdle", 15) + Tap("UIAndrianD") + Tap("UIPanel5") + Tap("UIAndrianB") +
                                  Tap("UIElectricCabinet", "BroomIdle") + Tap("UIPanel1", "BroomIdle") +
                                  Tap("UIPanel1") + Tap("UIAndrianE") + Tap("UIPanel2") + Tap("UIAndrianD"),
                              {150, 225, 240, 315}}),
    NameOf<StoreCase>);

} // namespace
