// Every picture of the pack keeps the one style of assets/images/style.json
// (its palette and line weights) and stays within what the game's vector
// loader draws, so no picture silently loses a part or a colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "platform/sdl/SdlRasterWorker.h"

namespace {

namespace fs = std::filesystem;

const fs::path IMAGES = fs::path(ADRIAN_ASSETS) / "images";

struct Style {
    std::set<std::string> colours;
    std::vector<double> weights;
};

const Style& PackStyle() {
    static const Style style = [] {
        Style s;
        std::ifstream in(IMAGES / "style.json");
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) return s;
        for (auto& [name, colour] : j["palette"].items()) s.colours.insert(colour.get<std::string>());
        for (auto& [name, weight] : j["lineWeights"].items()) s.weights.push_back(weight.get<double>());
        return s;
    }();
    return style;
}

std::vector<std::string> Pictures() {
    std::vector<std::string> names;
    if (fs::is_directory(IMAGES))
        for (auto& entry : fs::recursive_directory_iterator(IMAGES))
            if (entry.path().extension() == ".svg") names.push_back(fs::relative(entry.path(), IMAGES).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the loader draws: shapes, groups and nothing that needs a stylesheet,
// a font, another file or a filter.
const std::set<std::string> DRAWN_ELEMENTS{"svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline",
                                           "polygon"};
const std::set<std::string> COLOUR_ATTRIBUTES{"fill", "stroke"};
const std::set<std::string> REFUSED_ATTRIBUTES{"style", "class"};

bool IsHexColour(const std::string& value) {
    return value.size() == 7 && value[0] == '#' &&
           std::all_of(value.begin() + 1, value.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> numbers;
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    for (double v; in >> v;) numbers.push_back(v);
    return numbers;
}

// Every way the picture strays from the style, one line each.
std::vector<std::string> Strays(const pugi::xml_node& node, const Style& style) {
    std::vector<std::string> strays;
    std::string element = node.name();
    if (!DRAWN_ELEMENTS.contains(element)) strays.push_back("element <" + element + ">");
    for (auto& attribute : node.attributes()) {
        std::string name = attribute.name(), value = attribute.value();
        if (REFUSED_ATTRIBUTES.contains(name)) strays.push_back("attribute " + name + " on <" + element + ">");
        if (COLOUR_ATTRIBUTES.contains(name) && value != "none" && !style.colours.contains(value))
            strays.push_back(name + " " + value + " on <" + element + "> is not in the palette");
        if (name == "stroke-width") {
            double width = std::atof(value.c_str());
            bool listed = std::any_of(style.weights.begin(), style.weights.end(),
                                      [&](double w) { return std::abs(w - width) < 1e-6; });
            if (!listed) strays.push_back("stroke-width " + value + " on <" + element + "> is not a line weight");
        }
    }
    for (auto& child : node.children())
        if (child.type() == pugi::node_element)
            for (auto& stray : Strays(child, style)) strays.push_back(stray);
    return strays;
}

TEST(ArtStyle, ThePaletteAndLineWeightsAreReadable) {
    const Style& style = PackStyle();
    ASSERT_FALSE(style.colours.empty()) << "style.json has no palette";
    ASSERT_FALSE(style.weights.empty()) << "style.json has no line weights";
    for (auto& colour : style.colours) EXPECT_TRUE(IsHexColour(colour)) << colour;
    for (double weight : style.weights) EXPECT_GT(weight, 0);
}

// One picture; fatal failures end only its own check.
void CheckPicture(const std::string& name) {
    pugi::xml_document document;
    fs::path file = IMAGES / name;
    ASSERT_TRUE(document.load_file(file.c_str())) << "not well-formed XML";
    pugi::xml_node root = document.document_element();
    ASSERT_STREQ(root.name(), "svg");
    for (auto& stray : Strays(root, PackStyle())) ADD_FAILURE() << stray;

    // Stretched to the box it is drawn in, so its size and view agree in shape.
    std::vector<double> view = Numbers(root.attribute("viewBox").value());
    ASSERT_EQ(view.size(), 4u) << "no viewBox";
    double width = root.attribute("width").as_double(), height = root.attribute("height").as_double();
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    EXPECT_NEAR(width / height, view[2] / view[3], 0.01 * view[2] / view[3]) << "width and height unlike the viewBox";

    // Drawn by the game's loader, something shows.
    eng::sdl::Raster raster =
        eng::sdl::RasteriseSvg(name, file.string(), 64, std::max(1, int(std::lround(64 * view[3] / view[2]))));
    ASSERT_NE(raster.surface, nullptr) << raster.error;
    bool opaque = false;
    SDL_Rect shown = eng::sdl::Coverage(raster.surface, opaque);
    SDL_FreeSurface(raster.surface);
    EXPECT_GT(shown.w, 0) << "draws nothing";
}

// Read at every run, so a picture added since the build is checked too.
TEST(ArtStyle, EveryPictureUsesOnlyThePaletteTheLineWeightsAndShapesTheLoaderDraws) {
    for (auto& name : Pictures()) {
        SCOPED_TRACE(name);
        CheckPicture(name);
    }
}

} // namespace
