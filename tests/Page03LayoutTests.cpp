// Page 3's street as its scene and clip files lay it out, in world units
// (the street panel rests at the origin): Adrian stands and walks along the
// front of the platform, the bear, the gorilla and the pig stand at its back,
// and a walk that passes one of them swings further forward round it, so he
// is never seen walking through an animal.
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
// within its figure.
constexpr float IN_FRONT = 0.5f;
constexpr float WELL_IN_FRONT = 0.9f;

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
                    bool overlaps = apart < half + animal.width / 2, within = apart < animal.width / 2;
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
            EXPECT_GE(std::fabs(feet.x - animal.feet.x), half + animal.width / 2 - 0.05f)
                << "at " << row.place << " he stands in " << animal.object;
        // The spot is on the floor where he stands (canvas units are a hundredth of the world's).
        scenejson::Box spot;
        ASSERT_TRUE(scenejson::CanvasBox(ASSETS / "scenes" / "Page3Scene.json", row.spot, spot)) << row.spot;
        EXPECT_TRUE(spot.Contains(960 + feet.x * 100, 540 + feet.y * 100))
            << row.spot << " is not where he stands at " << row.place;
    }
}

} // namespace
