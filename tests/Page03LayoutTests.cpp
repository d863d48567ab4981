// Page 3's street as its scene and clip files lay it out, in world units
// (the street panel rests at the origin): Adrian stands and walks along the
// front of the platform, the bear, the gorilla and the pig stand at its back,
// and a walk that passes one of them steps down into a lane well in front of
// them, so he is never seen walking through an animal, and steps up again
// beside the one he is going to, facing it; the banana he throws ends with
// the gorilla.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneJson.h"

namespace fs = std::filesystem;

namespace {

using scenejson::ComponentOf;
using scenejson::FindNamed;
using scenejson::ReadJson;

const fs::path ASSETS = ADRIAN_ASSETS;

struct Point {
    float x, y;
};

// A clip of the street as the scene places it: the lower left corner of its
// box and its file.
struct PlacedClip {
    Point corner{};
    nlohmann::json clip;

    Point Place(const std::string& name) const {
        const nlohmann::json& at = clip["places"][name];
        return {corner.x + at[0].get<float>(), corner.y + at[1].get<float>()};
    }
    float FigureWidth() const { return clip["figure"][0].get<float>(); }
};

PlacedClip Placed(const std::string& object) {
    nlohmann::json scene = ReadJson(ASSETS / "scenes" / "Page3Scene.json");
    for (auto& root : scene["objects"])
        if (const nlohmann::json* found = FindNamed(root, object)) {
            const nlohmann::json* movie = ComponentOf(*found, "MovieClip");
            if (!movie) break;
            PlacedClip placed;
            placed.clip = ReadJson(ASSETS / "clips" / (movie->value("clip", "") + ".json"));
            const nlohmann::json& size = placed.clip["size"];
            placed.corner = {(*found)["position"][0].get<float>() - size[0].get<float>() / 2,
                             (*found)["position"][1].get<float>() - size[1].get<float>() / 2};
            return placed;
        }
    ADD_FAILURE() << "Page3Scene has no clip " << object;
    return {};
}

// An animal where it stands: the middle of its figure, its feet, its width.
struct Animal {
    const char* object;
    Point feet;
    float width;
};

std::vector<Animal> Animals() {
    std::vector<Animal> out;
    for (const char* object : {"Panel4BearGAF", "Panel4GorillaGAF", "Panel4PigGAF"}) {
        PlacedClip placed = Placed(object);
        if (placed.clip.is_null()) continue;
        out.push_back({object, placed.Place("Here"), placed.FigureWidth()});
    }
    return out;
}

// How far in front of an animal he must be (his feet lower on the screen)
// while his figure overlaps its figure at all, and while his middle is
// within its figure: half a unit still reads as walking through its legs.
constexpr float IN_FRONT = 1.0f;
constexpr float WELL_IN_FRONT = 1.3f;
// Figures whose boxes only touch do not overlap: the drawings lie within.
constexpr float TOUCH = 0.05f;

TEST(Page03Street, AdriansWalksPassInFrontOfTheAnimalsNeverThroughThem) {
    PlacedClip adrian = Placed("Panel4AdrianGAF");
    ASSERT_FALSE(adrian.clip.is_null());
    std::vector<Animal> animals = Animals();
    ASSERT_EQ(animals.size(), 3u);
    const float half = adrian.FigureWidth() / 2;
    const nlohmann::json exits = adrian.clip.value("exits", nlohmann::json::array());
    int walks = 0;
    for (auto& sequence : adrian.clip["sequences"]) {
        if (!sequence.contains("from")) continue;
        // Boarding leaves the platform for the tram behind it.
        if (std::find(exits.begin(), exits.end(), sequence["to"]) != exits.end()) continue;
        ++walks;
        std::vector<Point> route{adrian.Place(sequence["from"])};
        for (auto& via : sequence.value("path", nlohmann::json::array())) route.push_back(adrian.Place(via));
        route.push_back(adrian.Place(sequence["to"]));
        bool reported = false;
        for (size_t leg = 1; leg < route.size() && !reported; ++leg)
            for (float t = 0; t <= 1 && !reported; t += 0.02f) {
                Point at{route[leg - 1].x + (route[leg].x - route[leg - 1].x) * t,
                         route[leg - 1].y + (route[leg].y - route[leg - 1].y) * t};
                for (const Animal& animal : animals) {
                    float apart = std::fabs(at.x - animal.feet.x), before = animal.feet.y - at.y;
                    bool overlaps = apart < half + animal.width / 2 - TOUCH;
                    bool within = apart < animal.width / 2;
                    if ((overlaps && before < IN_FRONT) || (within && before < WELL_IN_FRONT)) {
                        ADD_FAILURE() << sequence["name"] << " passes " << animal.object << " at x " << at.x << ", only "
                                      << before << " in front of it";
                        reported = true;
                        break;
                    }
                }
            }
    }
    EXPECT_GT(walks, 20) << "the clip has lost its walks";
}

// Each place he stands at, with the hot spot that sends him there.
struct StandRow {
    const char* place;
    const char* spot;
};
const StandRow STANDS[] = {{"E", "UIAndrianE"}, {"A", "UIAndrianA"}, {"B", "UIAndrianB"},
                           {"C", "UIAndrianC"}, {"D", "UIAndrianD"}};

TEST(Page03Street, HeStandsBesideEachAnimalOnThePlaceItsSpotMarks) {
    PlacedClip adrian = Placed("Panel4AdrianGAF");
    ASSERT_FALSE(adrian.clip.is_null());
    std::vector<Animal> animals = Animals();
    const float half = adrian.FigureWidth() / 2;
    for (const StandRow& row : STANDS) {
        Point feet = adrian.Place(row.place);
        for (const Animal& animal : animals)
            EXPECT_GE(std::fabs(feet.x - animal.feet.x), half + animal.width / 2 - TOUCH)
                << "at " << row.place << " he stands in " << animal.object;
        // The spot is on the floor where he stands (canvas units are a hundredth of the world's).
        scenejson::Box spot;
        ASSERT_TRUE(scenejson::CanvasBox(ASSETS / "scenes" / "Page3Scene.json", row.spot, spot)) << row.spot;
        EXPECT_TRUE(spot.Contains(960 + feet.x * 100, 540 + feet.y * 100))
            << row.spot << " is not where he stands at " << row.place;
    }
}

// The animal that stops him at each of its places, beside him there.
struct BarRow {
    const char* place;
    const char* animal;
};
const BarRow BARS[] = {{"B", "Panel4BearGAF"}, {"C", "Panel4GorillaGAF"}, {"D", "Panel4PigGAF"}};

// He faces the way his last step across the floor went (a step straight up
// or down keeps the way he faced; a walk straight up or down faces right),
// so every walk to an animal's place ends with a step towards it: he is
// stopped facing the animal that stops him.
TEST(Page03Street, HeArrivesAtEachAnimalsPlaceFacingIt) {
    PlacedClip adrian = Placed("Panel4AdrianGAF");
    ASSERT_FALSE(adrian.clip.is_null());
    std::vector<Animal> animals = Animals();
    for (const BarRow& row : BARS) {
        auto animal = std::find_if(animals.begin(), animals.end(),
                                   [&row](const Animal& a) { return std::string(a.object) == row.animal; });
        ASSERT_NE(animal, animals.end()) << row.animal;
        Point place = adrian.Place(row.place);
        int walks = 0;
        for (auto& sequence : adrian.clip["sequences"]) {
            if (!sequence.contains("from") || sequence["to"] != row.place) continue;
            ++walks;
            std::vector<Point> route{adrian.Place(sequence["from"])};
            for (auto& via : sequence.value("path", nlohmann::json::array())) route.push_back(adrian.Place(via));
            route.push_back(place);
            float heading = route.back().x - route.front().x;
            for (size_t leg = 1; leg < route.size(); ++leg)
                if (route[leg].x != route[leg - 1].x) heading = route[leg].x - route[leg - 1].x;
            EXPECT_FALSE(sequence.contains("facing")) << sequence["name"] << " would face one way all the walk";
            EXPECT_EQ(heading < 0, animal->feet.x < place.x)
                << sequence["name"] << " ends with his back to " << row.animal;
        }
        EXPECT_GT(walks, 3) << "no walks to " << row.place;
    }
}

// Once thrown, the banana is the gorilla's: its flight ends where the clip
// lets it go, behind the gorilla's body (drawn behind it), and the gorilla's
// own pictures hold it from there, so none is left lying on its head.
TEST(Page03Street, TheCaughtBananaEndsBehindTheGorillaAndGoes) {
    PlacedClip banana = Placed("Panel4BananaGAF"), gorilla = Placed("Panel4GorillaGAF");
    ASSERT_FALSE(banana.clip.is_null());
    ASSERT_FALSE(gorilla.clip.is_null());
    auto drawOrder = [](const char* object) {
        nlohmann::json scene = ReadJson(ASSETS / "scenes" / "Page3Scene.json");
        for (auto& root : scene["objects"])
            if (const nlohmann::json* found = FindNamed(root, object))
                if (const nlohmann::json* movie = ComponentOf(*found, "MovieClip")) return movie->value("drawOrder", 0);
        ADD_FAILURE() << "Page3Scene has no clip " << object;
        return 0;
    };
    EXPECT_LT(drawOrder("Panel4BananaGAF"), drawOrder("Panel4GorillaGAF"));
    auto thrown = std::find_if(banana.clip["sequences"].begin(), banana.clip["sequences"].end(),
                               [](const nlohmann::json& s) { return s["name"] == "B_Take_Bannana"; });
    ASSERT_NE(thrown, banana.clip["sequences"].end());
    const nlohmann::json& end = (*thrown)["to"];
    const nlohmann::json exits = banana.clip.value("exits", nlohmann::json::array());
    EXPECT_TRUE(banana.clip.value("closeUp", false) && std::find(exits.begin(), exits.end(), end) != exits.end())
        << "the banana stays drawn where its flight ends";
    Point at = banana.Place(end), base = gorilla.Place("Here");
    float half = banana.FigureWidth() / 2, high = banana.clip["figure"][1].get<float>();
    float gorillaHalf = gorilla.FigureWidth() / 2, gorillaHigh = gorilla.clip["figure"][1].get<float>();
    EXPECT_TRUE(at.x - half >= base.x - gorillaHalf && at.x + half <= base.x + gorillaHalf && at.y >= base.y &&
                at.y + high <= base.y + gorillaHigh)
        << "the banana's flight ends at x " << at.x << ", y " << at.y << ", outside the gorilla's figure";
}

} // namespace
