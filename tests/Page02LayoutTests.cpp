// Page 2 as a newcomer reads it, headless: each place's hot spot lies on its
// door and the floor before it, the gate's close-up draws only inside its
// panel and shows the corridor's stairs, each line's bubble points at whoever
// says it (Adrian where he is, the neighbour behind her door) or is the
// storyteller's, and the hose is there while he hangs from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EngineTestWorld.h"
#include "LiveGameTestSupport.h"
#include "SceneJson.h"
#include "overlay/GameMenuCanvasScript.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page02/Page02Script.h"

namespace {

using namespace scenejson;

using namespace livegame;
using enginetest::ReadText;

// ---- The scene's layout ----



// A rectangle in canvas units from the middle of the screen (world units x 100).
struct Rect {
    float x0, y0, x1, y1;
    bool Holds(const Rect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1; }
    bool Holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Rect Around(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }

struct Page2Layout {
    nlohmann::json scene = ReadJson(fs::path(ADRIAN_ASSETS) / "scenes" / "Page2Scene.json");
    nlohmann::json corridor = ReadJson(fs::path(ADRIAN_ASSETS) / "clips" / "Page2Corridor.json");

    const nlohmann::json& Named(const std::string& name) const {
        static const nlohmann::json none;
        for (auto& root : scene["objects"])
            if (const nlohmann::json* found = FindNamed(root, name)) return *found;
        ADD_FAILURE() << "Page2Scene has no " << name;
        return none;
    }
    Rect Spot(const std::string& name) const {
        const nlohmann::json& rect = Named(name)["rect"];
        return Around(rect["position"][0].get<float>(), rect["position"][1].get<float>(),
                      rect["size"][0].get<float>(), rect["size"][1].get<float>());
    }
    // A picture in the corridor, drawn w x h world units (panels rest at the origin).
    Rect Art(const std::string& name, float w, float h) const {
        const nlohmann::json& object = Named(name);
        return Around(object["position"][0].get<float>() * 100, object["position"][1].get<float>() * 100, w * 100,
                      h * 100);
    }
    // Where Adrian stands at a place of the corridor's clip.
    std::pair<float, float> Feet(const std::string& place) const {
        const nlohmann::json& clip = Named("Panel4GAF");
        float left = clip["position"][0].get<float>() - corridor["size"][0].get<float>() / 2;
        float bottom = clip["position"][1].get<float>() - corridor["size"][1].get<float>() / 2;
        auto at = corridor["places"][place];
        return {(left + at[0].get<float>()) * 100, (bottom + at[1].get<float>()) * 100};
    }
};

struct PlaceCase {
    const char* name;
    const char* spot;
    const char* place;   // of the corridor's clip
    const char* door;    // the picture of the door, or none where the corridor's backdrop draws it
    float doorW, doorH;  // the picture's drawn size, world units
};

class Page02PlaceSpot : public testing::TestWithParam<PlaceCase> {};

TEST_P(Page02PlaceSpot, CoversItsDoorAndTheFloorWhereHeStands) {
    const PlaceCase& c = GetParam();
    Page2Layout layout;
    Rect spot = layout.Spot(c.spot);
    auto [x, y] = layout.Feet(c.place);
    EXPECT_TRUE(spot.Holds(x, y)) << c.spot << " misses where Adrian stands at " << c.place;
    if (c.door) {
        Rect door = layout.Art(c.door, c.doorW, c.doorH);
        // The door's foot and the most of its height: a tap on the door lands.
        Rect reach{door.x0, door.y0, door.x1, door.y1 - 0.1f * (door.y1 - door.y0)};
        EXPECT_TRUE(spot.Holds(reach)) << c.spot << " does not cover " << c.door;
    }
    EXPECT_EQ(layout.Named(c.spot)["components"][0].value("mark", ""), "overlay/mark_place.svg");
}

INSTANTIATE_TEST_SUITE_P(Doors, Page02PlaceSpot,
                         testing::Values(PlaceCase{"Stairs", "UIAndrianF", "F", "Stairs", 1.7f, 2.8f},
                                         PlaceCase{"Gate", "UIAndrianE", "E", "GateArt", 1.6f, 2.5f},
                                         PlaceCase{"Lift", "UIAndrianA", "A", nullptr, 0, 0},
                                         PlaceCase{"Neighbour", "UIAndrianB", "B", "Panel4Door1GAF", 1.2f, 2.2f},
                                         PlaceCase{"Storeroom", "UIAndrianD", "D", "DoorDArt", 1.2f, 2.2f},
                                         PlaceCase{"WayOut", "UIAndrianC", "C", nullptr, 0, 0}),
                         NameOf<PlaceCase>);

// Two places that take taps together never share a point: a tap is one place's.
TEST(Page02PlaceSpots, NoTwoOverlap) {
    Page2Layout layout;
    const std::vector<std::string> spots = {"UIAndrianF", "UIAndrianE", "UIAndrianA", "UIAndrianB",
                                            "UIAndrianD", "UIAndrianC", "UIElectricCabinet", "UIHose"};
    for (size_t i = 0; i < spots.size(); ++i)
        for (size_t j = i + 1; j < spots.size(); ++j) {
            Rect a = layout.Spot(spots[i]), b = layout.Spot(spots[j]);
            bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            EXPECT_TRUE(apart) << spots[i] << " overlaps " << spots[j];
        }
}

// ---- The gate's close-up ----

// The shapes of a picture: their corners, line ends, circles' extremes and a
// path's first point, in viewBox units from the top left.
std::vector<std::pair<float, float>> ShapePoints(const std::string& svg) {
    std::vector<std::pair<float, float>> points;
    auto number = [](const std::string& shape, const char* name) {
        std::smatch m;
        std::regex attribute(std::string("\\s") + name + "=\"([-0-9.]+)\"");
        return std::regex_search(shape, m, attribute) ? std::stof(m[1]) : 0.0f;
    };
    static const std::regex SHAPE("<(rect|line|circle|polygon|path)\\b[^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), SHAPE); it != std::sregex_iterator(); ++it) {
        const std::string shape = (*it)[0], kind = (*it)[1];
        if (kind == "rect") {
            float x = number(shape, "x"), y = number(shape, "y");
            points.push_back({x, y});
            points.push_back({x + number(shape, "width"), y + number(shape, "height")});
        } else if (kind == "line") {
            points.push_back({number(shape, "x1"), number(shape, "y1")});
            points.push_back({number(shape, "x2"), number(shape, "y2")});
        } else if (kind == "circle") {
            float r = number(shape, "r");
            points.push_back({number(shape, "cx") - r, number(shape, "cy") - r});
            points.push_back({number(shape, "cx") + r, number(shape, "cy") + r});
        } else {
            std::smatch m;
            const bool polygon = kind == "polygon";
            if (!std::regex_search(shape, m, std::regex(polygon ? "points=\"([^\"]*)\"" : "d=\"M\\s*([-0-9.]+[ ,][-0-9.]+)")))
                continue;
            std::string list = m[1];
            std::replace(list.begin(), list.end(), ',', ' ');
            std::istringstream in(list);
            for (float x, y; in >> x >> y;) points.push_back({x, y});
        }
    }
    return points;
}

// The close-up's clip is larger than its panel; every picture it shows stays
// inside the panel's backdrop, so that the gate slides out with its panel and
// nothing of it lies over the corridor.
TEST(Page02GateCloseUp, EveryPictureStaysInsideItsPanel) {
    Page2Layout layout;
    const nlohmann::json gate = ReadJson(fs::path(ADRIAN_ASSETS) / "clips" / "Page2Gate.json");
    const nlohmann::json& clip = layout.Named("Panel2GAF");
    const nlohmann::json& backdrop = layout.Named("Panel2Backdrop");
    Rect panel = layout.Art("Panel2Backdrop", backdrop["components"][0]["size"][0].get<float>(),
                            backdrop["components"][0]["size"][1].get<float>());
    // A picture fills the clip's box, 100 viewBox units a world unit.
    float left = (clip["position"][0].get<float>() - gate["size"][0].get<float>() / 2) * 100;
    float top = (clip["position"][1].get<float>() + gate["size"][1].get<float>() / 2) * 100;
    std::set<std::string> poses;
    for (auto& sequence : gate["sequences"]) poses.insert(sequence["pose"].get<std::string>());
    ASSERT_GE(poses.size(), 3u);
    for (const std::string& pose : poses) {
        const std::vector<std::pair<float, float>> points =
            ShapePoints(ReadText(fs::path(ADRIAN_ASSETS) / "images" / pose));
        EXPECT_FALSE(points.empty()) << pose;
        for (auto [x, y] : points)
            EXPECT_TRUE(panel.Holds(left + x, top - y))
                << pose << " draws at (" << x << ", " << y << "), outside the gate's panel";
    }
}

// The handrail's fall across a picture: +1 when it runs down to the right.
int HandrailFall(const std::string& picture) {
    std::smatch m;
    const std::string svg = ReadText(fs::path(ADRIAN_ASSETS) / "images" / "page02" / picture);
    // The handrail is the one line of the bold weight.
    static const std::regex RAIL("<line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\" x2=\"([-0-9.]+)\" y2=\"([-0-9.]+)\"[^>]*"
                                 "stroke-width=\"7\"");
    if (!std::regex_search(svg, m, RAIL)) {
        ADD_FAILURE() << picture << " has no handrail";
        return 0;
    }
    float slope = (std::stof(m[4]) - std::stof(m[2])) / (std::stof(m[3]) - std::stof(m[1]));
    return slope > 0 ? 1 : -1;
}

// Seen through the gate, the stairs go down the way the corridor shows them.
TEST(Page02GateCloseUp, ShowsTheCorridorsStairs) {
    EXPECT_EQ(HandrailFall("gate_stairwell.svg"), HandrailFall("stairs_down.svg"));
}

// ---- The walkway ----

// The lift, the neighbour's door and the storeroom stand on one walkway, so
// that their marks lie above the neighbour's box low on the screen; its steps
// go down towards the gate. The walkway's top face, the top of its steps and
// the floor, in the corridor clip's units (its lower left corner).
struct Walkway {
    float left, stepsEnd, right;  // the steps' foot, where its top face begins, its end
    float topLow, topHigh;        // the top face where one stands
    float floorHigh;              // the floor's back edge, along the wall
};

Walkway WalkwayOf(const Page2Layout& layout) {
    const nlohmann::json& clip = layout.Named("Panel4GAF");
    float clipLeft = clip["position"][0].get<float>() - layout.corridor["size"][0].get<float>() / 2;
    float clipBottom = clip["position"][1].get<float>() - layout.corridor["size"][1].get<float>() / 2;
    const nlohmann::json& walkway = layout.Named("Walkway");
    auto size = walkway["components"][0]["size"];
    float x = walkway["position"][0].get<float>() - clipLeft, y = walkway["position"][1].get<float>() - clipBottom;
    float w = size[0].get<float>(), h = size[1].get<float>();
    // The picture's top step begins 58 of its 615 units in and is 26 of its 91 deep.
    float top = y + h / 2;
    const nlohmann::json& floor = layout.Named("Panel4Floor");
    float floorBack = floor["position"][1].get<float>() + floor["components"][0]["size"][1].get<float>() / 2 - clipBottom;
    return {x - w / 2, x - w / 2 + w * 58 / 615, x + w / 2, top - h * 26 / 91, top, floorBack};
}

// Each leg of a walk in the corridor runs on the walkway's top face, on the
// floor clear of the walkway, or up or down its steps: never through its
// front nor in the air beside it.
TEST(Page02Walkway, EveryWalkStaysOnTheWalkwayOrTheFloorOrTakesItsSteps) {
    Page2Layout layout;
    Walkway way = WalkwayOf(layout);
    const nlohmann::json& places = layout.corridor["places"];
    auto onTop = [&](const std::string& p) {
        float x = places[p][0].get<float>(), y = places[p][1].get<float>();
        return x >= way.stepsEnd && x <= way.right && y >= way.topLow && y <= way.topHigh;
    };
    auto onFloor = [&](const std::string& p) {
        return places[p][0].get<float>() <= way.left && places[p][1].get<float>() <= way.floorHigh;
    };
    for (const char* door : {"A", "B", "D"}) EXPECT_TRUE(onTop(door)) << door << " is not on the walkway";
    for (const char* floor : {"E", "F", "Step"}) EXPECT_TRUE(onFloor(floor)) << floor << " is not on the floor";
    const std::vector<std::string> walking = {"A", "B", "D", "E", "F", "Below", "Step", "StepTop"};
    auto walks = [&](const std::string& p) { return std::find(walking.begin(), walking.end(), p) != walking.end(); };
    int legs = 0;
    for (const nlohmann::json& sequence : layout.corridor["sequences"]) {
        if (!sequence.contains("from")) continue;
        std::vector<std::string> route = {sequence["from"]};
        for (const nlohmann::json& p : sequence.value("path", nlohmann::json::array())) route.push_back(p);
        route.push_back(sequence["to"]);
        // Swings on the hose and the steps out of the lift are not walks.
        if (!std::all_of(route.begin(), route.end(), walks)) continue;
        for (size_t i = 0; i + 1 < route.size(); ++i, ++legs) {
            const std::string &a = route[i], &b = route[i + 1];
            bool level = (onTop(a) && onTop(b)) || (onFloor(a) && onFloor(b));
            bool steps = (a == "Step" && b == "StepTop") || (a == "StepTop" && b == "Step");
            EXPECT_TRUE(level || steps) << sequence["name"] << ": " << a << " to " << b
                                        << " leaves the walkway and the floor";
        }
    }
    EXPECT_GT(legs, 0);
}

// ---- Who speaks ----

// Remembers, for each line as it begins to show, its box's speaker and
// whether it is the storyteller's.
class SpeakerProbe : public eng::Behaviour {
    ENG_COMPONENT(SpeakerProbe)
public:
    struct Heard {
        std::string speaker;  // the speaker's object, empty for none
        bool narration = false;
    };
    std::map<std::string, Heard> heard;

    void Update() override {
        auto menus = eng::World::Current().FindComponents<GameMenuCanvasScript>(true);
        if (menus.empty()) return;
        SpeechBoxManager* boxes[2] = {menus.front()->mSpeechBox1, menus.front()->mSpeechBox2};
        for (int i = 0; i < 2; ++i) {
            if (!boxes[i]) continue;
            SpeechTextStateEnum state = boxes[i]->SpeechTextState();
            if (state == SpeechTextStateEnum::FadeIn && mLast[i] != state && !boxes[i]->SpeechBubbleTexts().empty()) {
                const SpeechBubbleTextVO& line = boxes[i]->SpeechBubbleTexts().front();
                eng::SceneObject* speaker = boxes[i]->Speaker();
                heard.emplace(line.speechText, Heard{speaker ? speaker->Name() : "", line.narration});
            }
            mLast[i] = state;
        }
    }

private:
    SpeechTextStateEnum mLast[2] = {SpeechTextStateEnum::NotActive, SpeechTextStateEnum::NotActive};
};

TEST(Page02Speakers, EachLineIsSaidByWhoeverTheArtShowsSayingIt) {
    fs::path data = TempFolder("p2-speakers");
    PageGame<Page02Script> game(data, "Page2Scene");
    ASSERT_TRUE(game.Started());
    eng::SceneObject* holder = game.World().CreateObject("SpeakerProbe");
    holder->KeepAcrossLoads();
    SpeakerProbe* probe = holder->AddComponent<SpeakerProbe>();
    auto tap = [](const std::string& spot, const std::string& state = "AdrianIdle") {
        return "tap " + spot + "\n" + WaitState(state);
    };
    // From the opening to the wheel room, where he has no wheel yet.
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle", 15) + "wait 2.5\n" + tap("UIAndrianE") +
                                      tap("UIPanel2") + tap("UIAndrianD") + tap("UIPanel5") + tap("UIAndrianB") +
                                      "wait 2.5\n" + tap("UIElectricCabinet", "BroomIdle") +
                                      tap("UIPanel1", "BroomIdle") + tap("UIPanel1") + tap("UIAndrianE") +
                                      tap("UIPanel2") + tap("UIAndrianF", "WheelIdle") +
                                      "tap UIPanel3\nwait 1\n"));

    struct Expected {
        const char* term;
        const char* speaker;
        bool narration;
    };
    const Expected lines[] = {
        {"page_02_A_01", "", true},                 // the storyteller sets the scene
        {"page_02_A_02", "Panel4GAF", false},       // Adrian at the front door
        {"page_02_B_02", "Panel4GAF", false},       // at A
        {"page_02_F_01", "Panel4GAF", false},       // at the gate
        {"page_02_G_01", "Panel4GAF", false},       // with the broom
        {"page_02_C_01", "Panel4GAF", false},       // at B
        {"page_02_C_02", "Panel4Door1GAF", false},  // the neighbour behind her door
        {"page_02_J_01", "Panel4GAF", false},
        {"page_02_L_01", "Panel4GAF", false},
        {"page_02_M_02", "Panel3GAF", false},       // down in the wheel room
    };
    for (const Expected& e : lines) {
        auto found = probe->heard.find(e.term);
        ASSERT_NE(found, probe->heard.end()) << e.term << " is not said";
        if (!e.narration) {
            EXPECT_EQ(found->second.speaker, e.speaker) << e.term;
        }
        EXPECT_EQ(found->second.narration, e.narration) << e.term;
    }
}

// Out through C: his last line may still show while the panels leave, but
// its tail has no Adrian left in the corridor to point at.
TEST(Page02Speakers, ALineOutlivingAdriansExitHasNoTail) {
    fs::path data = TempFolder("p2-exit-tail");
    PageGame<Page02Script> game(data, "Page2Scene");
    ASSERT_TRUE(game.Started());
    std::string walk = ReadWalkthrough("Page2.txt");
    walk = walk.substr(0, walk.find("tap UIAndrianC"));
    ASSERT_NO_FATAL_FAILURE(game.Play(walk));
    auto menus = game.World().FindComponents<GameMenuCanvasScript>(true);
    ASSERT_EQ(menus.size(), 1u);
    SpeechBoxManager* box = menus.front()->mSpeechBox1;
    eng::SceneObject* tail = box->Owner()->FindDescendant("SpeechBoxTail");
    ASSERT_NE(tail, nullptr);
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIAndrianC\nwait 0.5\n"));
    ASSERT_EQ(box->SpeechTextState(), SpeechTextStateEnum::Shown) << "his line is no longer showing";
    EXPECT_TRUE(tail->ActiveSelf()) << "while he walks to C the tail points at him";
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("ExitPanelsEffect") + "wait 0.1\n"));
    ASSERT_NE(box->SpeechTextState(), SpeechTextStateEnum::NotActive) << "his line has gone with him";
    EXPECT_FALSE(tail->ActiveSelf()) << "the tail points at the corridor he has left";
}

// ---- The hose in his hands ----

struct HoseCase {
    const char* name;
    int turns;
    bool swings;
};

class Page02HoseInHand : public testing::TestWithParam<HoseCase> {};

TEST_P(Page02HoseInHand, ShowsWhileHeHangsFromItAndNotAfter) {
    const HoseCase& c = GetParam();
    fs::path data = TempFolder("p2-hose-in-hand");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 21));
    PageGame<Page02Script> game(data, "Page2Scene");
    auto tap = [](const std::string& spot, const std::string& state = "AdrianIdle") {
        return "tap " + spot + "\n" + WaitState(state);
    };
    std::string turns;
    for (int i = 0; i < c.turns; ++i) turns += tap("UIPanel3", "WheelIdle");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle", 15) + tap("UIAndrianE") + tap("UIPanel2") +
                                      tap("UIAndrianD") + tap("UIPanel5") + tap("UIAndrianF", "WheelIdle") +
                                      tap("UIPanel3", "WheelIdle") + turns + tap("UIReturnToPanel4")));
    EXPECT_FALSE(game.Active("HoseHeld")) << "a hose in his hands before he takes it";
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIHose\nwait 0.8\n"));
    const std::string hanging = "Hose" + std::to_string(c.turns);
    // The one he swings from goes with him; the one that soaks him stays.
    EXPECT_EQ(game.Active("HoseHeld"), c.swings);
    EXPECT_EQ(game.Active(hanging), !c.swings);
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle")));
    EXPECT_FALSE(game.Active("HoseHeld")) << "the hose still in his hands after the grab";
}

INSTANTIATE_TEST_SUITE_P(WheelPositions, Page02HoseInHand,
                         testing::Values(HoseCase{"AtOneUpToC", 1, true}, HoseCase{"AtTwoBackToA", 2, true},
                                         HoseCase{"AtThreeSoaked", 3, false}),
                         NameOf<HoseCase>);

} // namespace
