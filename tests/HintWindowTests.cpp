// The hint's glow in the real window under a virtual display: page 1's
// sleeping cat, photographed before three missed taps, at the glow's
// brightest and after it, is tinted over its hot spot's rectangle only while
// the hint shows.
#include <gtest/gtest.h>

#ifdef ADRIAN_HAVE_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolders.h"
#include "WindowRunSupport.h"
#include "overlay/HintScript.h"

namespace fs = std::filesystem;

namespace {

using namespace windowrun;

const fs::path ASSETS = ADRIAN_ASSETS;

// `over` drawn with `alpha` on `under`.
Rgb Blend(Rgb under, Rgb over, float alpha) {
    auto mix = [alpha](int u, int o) { return int(std::lround(u * (1 - alpha) + o * alpha)); };
    return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b)};
}





// A hot spot of page 1's canvas.
Box SpotBox(const std::string& spot) {
    Box box{};
    if (!CanvasBox(ASSETS / "scenes" / "Page1Scene.json", spot, box)) ADD_FAILURE() << "Page1Scene has no " << spot;
    return box;
}

// The glow's tint as the overlay's template colours it.
Rgb TintColour() {
    nlohmann::json overlay = ReadJson(ASSETS / "templates" / "GameMenuCanvas.json");
    const nlohmann::json* glow = FindNamed(overlay["object"], "HintGlow");
    const nlohmann::json* image = glow ? ComponentOf(*glow, "UiImage") : nullptr;
    if (!image) {
        ADD_FAILURE() << "the overlay has no HintGlow image";
        return {};
    }
    const nlohmann::json& c = (*image)["color"];
    return {int(std::lround(c[0].get<float>() * 255)), int(std::lround(c[1].get<float>() * 255)),
            int(std::lround(c[2].get<float>() * 255))};
}

// The share of the points of `box` (a grid, every 6 units) outside `skip` for which `holds`.
double Share(const Box& box, const Box& skip, const std::function<bool(float, float)>& holds) {
    int yes = 0, all = 0;
    for (float y = box.y0; y <= box.y1; y += 6)
        for (float x = box.x0; x <= box.x1; x += 6) {
            if (skip.Contains(x, y)) continue;
            ++all;
            yes += holds(x, y);
        }
    return all ? double(yes) / all : 0;
}

TEST(HintWindow, TheGlowTintsTheSleepingCatsSpotWhileTheHintShowsAndNothingElse) {
    IMG_Init(IMG_INIT_PNG);
    fs::path work = TempFolder("hint-window");
    std::ofstream script(work / "script.txt");
    script << "wait-log to:\\sStartIdle$ 15\n"
           << "screenshot " << (work / "before.png").string() << "\n"
           << "tap BackgroundImage\ntap BackgroundImage\ntap BackgroundImage\n"
           // The tint has faded in and holds.
           << "wait " << HintScript::FADE_IN + HintScript::HOLD / 2 << "\n"
           << "screenshot " << (work / "during.png").string() << "\n"
           << "wait 1.5\n"
           << "screenshot " << (work / "after.png").string() << "\nquit\n";
    script.close();
    std::string errors;
    int status = RunWindowed({"--scene", "Page1Scene", "--window", "1280x720", "--data-dir", (work / "data").string(),
                              "--script", (work / "script.txt").string(), "--trace", (work / "trace.jsonl").string()},
                             work, errors);
    ASSERT_EQ(status, 0) << errors;
    Photo before, during, after;
    ASSERT_TRUE(Photo::Load(work / "before.png", before)) << IMG_GetError();
    ASSERT_TRUE(Photo::Load(work / "during.png", during)) << IMG_GetError();
    ASSERT_TRUE(Photo::Load(work / "after.png", after)) << IMG_GetError();

    std::vector<std::string> spots;
    std::ifstream trace(work / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_object() && record.value("type", "") == "hint")
            for (auto& spot : record["spots"]) spots.push_back(spot.get<std::string>());
    }
    ASSERT_EQ(spots, std::vector<std::string>{"UICatA"}) << "the sleeping cat's spot alone takes a tap";

    Box spot = SpotBox("UICatA");
    // Points off the rectangle's edges, and the ring at its middle, are not looked at.
    Box inside = spot.Grown(-4);
    float ring = std::clamp(std::min(spot.x1 - spot.x0, spot.y1 - spot.y0) * HintScript::RING_SHARE,
                            HintScript::RING_MIN, HintScript::RING_MAX);
    float cx = (spot.x0 + spot.x1) / 2, cy = (spot.y0 + spot.y1) / 2;
    Box ringBox = Box{cx - ring / 2, cy - ring / 2, cx + ring / 2, cy + ring / 2}.Grown(4);
    Rgb tint = TintColour();

    EXPECT_GT(Share(inside, ringBox,
                    [&](float x, float y) {
                        return Near(during.AtReference(x, y), Blend(before.AtReference(x, y), tint, HintScript::TINT_ALPHA),
                                    10);
                    }),
              0.8)
        << "the spot is not tinted while the hint shows";
    EXPECT_GT(Share(inside, ringBox,
                    [&](float x, float y) { return !Near(during.AtReference(x, y), before.AtReference(x, y), 12); }),
              0.8)
        << "the tint does not show";
    EXPECT_GT(Share(inside, ringBox,
                    [&](float x, float y) { return Near(after.AtReference(x, y), before.AtReference(x, y), 10); }),
              0.9)
        << "the glow is still there after the hint";
    // Around the rectangle the page looks as it did.
    EXPECT_GT(Share(spot.Grown(40), spot.Grown(10),
                    [&](float x, float y) { return Near(during.AtReference(x, y), before.AtReference(x, y), 10); }),
              0.9)
        << "the glow spills over the spot's rectangle";
}

} // namespace

#endif
