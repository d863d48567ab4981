// Comic bubbles: a sliced picture keeps its corners as drawn and stretches
// its edges and centre to any box; a speech box's text keeps inside the
// margins its template gives, measured in the lettering it is set in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SceneJson.h"
#include "app/GameComponents.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SpeechBoxManager.h"

namespace fs = std::filesystem;

namespace {

using namespace scenejson;

// ---- Nine-slice geometry ----

struct SliceRow {
    const char* name;
    eng::Vec2 boxMin, boxMax;
    eng::Vec2 picture, border;
    // Columns times rows once empty ones are left out: a box exactly two borders wide has no
    // middle column, a picture without top and bottom borders has a single row.
    int patches;
    eng::Vec2 corner;  // the drawn size of each corner
};

// The third column or row exists only where the box is larger than its two borders. 92 = 2 × 46
// both ways leaves 2 × 2 corners; 60 is narrower than 92, so the left and right corners get 30
// each, and with three rows in 110 that makes 6 patches.
const SliceRow SLICE_ROWS[] = {
    {"WideBoxKeepsItsCorners", {0, 0}, {600, 110}, {120, 110}, {46, 46}, 9, {46, 46}},
    {"OffsetBoxKeepsItsCorners", {-300, 20}, {900, 130}, {120, 110}, {46, 46}, 9, {46, 46}},
    {"TallAndWideStretchesBothWays", {0, 0}, {1500, 400}, {120, 110}, {46, 20}, 9, {46, 20}},
    {"BoxJustTheBordersHasNoMiddle", {0, 0}, {92, 92}, {120, 110}, {46, 46}, 4, {46, 46}},
    {"NarrowBoxSharesItsWidth", {0, 0}, {60, 110}, {120, 110}, {46, 46}, 6, {30, 46}},
    {"NoTopAndBottomBorder", {0, 0}, {600, 110}, {120, 110}, {46, 0}, 3, {46, 110}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SliceRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const SliceRow& row, std::ostream* out) { *out << row.name; }

class NineSliceTest : public ::testing::TestWithParam<SliceRow> {};

TEST_P(NineSliceTest, CornersKeepTheirSizeAndThePatchesTileTheBox) {
    const SliceRow& row = GetParam();
    // Nine is the most a 3 × 3 grid can give; the patches in use are packed at the front, and the
    // returned count says how many to read.
    eng::SlicePatch patches[9];
    int count = eng::NineSlice(row.boxMin, row.boxMax, row.picture, row.border, patches);
    // Stops the test on a wrong count, because the loop and patches[count - 1] below index by it.
    ASSERT_EQ(count, row.patches);

    double area = 0;
    for (int i = 0; i < count; ++i) {
        const eng::SlicePatch& p = patches[i];
        // Strictly greater, so a middle column or row of no size has to be dropped and not
        // returned as an empty patch.
        EXPECT_GT(p.max.x, p.min.x) << "patch " << i;
        EXPECT_GT(p.max.y, p.min.y) << "patch " << i;
        EXPECT_GE(p.min.x, row.boxMin.x - 1e-3f);
        EXPECT_LE(p.max.x, row.boxMax.x + 1e-3f);
        EXPECT_GE(p.uvMin.x, 0.0f);
        EXPECT_LE(p.uvMax.x, 1.0f);
        EXPECT_GE(p.uvMin.y, 0.0f);
        EXPECT_LE(p.uvMax.y, 1.0f);
        area += double(p.max.x - p.min.x) * double(p.max.y - p.min.y);
    }
    double boxArea = double(row.boxMax.x - row.boxMin.x) * double(row.boxMax.y - row.boxMin.y);
    // The tolerance grows with the box: 600 × 110 is 66000, so the sum may be off by 66.
    // Overlapping patches would push the sum over the box's area, gaps would leave it under.
    EXPECT_NEAR(area, boxArea, 1e-3 * boxArea) << "the patches cover the box once";

    // The box's bottom left corner shows the picture's bottom left corner,
    // a border's worth of picture in its drawn size.
    const eng::SlicePatch& first = patches[0];
    EXPECT_FLOAT_EQ(first.min.x, row.boxMin.x);
    EXPECT_FLOAT_EQ(first.min.y, row.boxMin.y);
    EXPECT_NEAR(first.max.x - first.min.x, row.corner.x, 1e-3);
    EXPECT_NEAR(first.max.y - first.min.y, row.corner.y, 1e-3);
    EXPECT_FLOAT_EQ(first.uvMin.x, 0.0f);
    EXPECT_FLOAT_EQ(first.uvMax.y, 1.0f) << "the picture's rows run down, the box's up";
    if (row.border.x > 0) {
        // Taken from the picture, not from the drawn size. In the 60 wide box the corner is drawn
        // 30 wide but still shows 46 / 120 of the picture, so it is squeezed, not cropped.
        EXPECT_NEAR(first.uvMax.x, row.border.x / row.picture.x, 1e-5);
    }
    // Without a top and bottom border the only row shows the full height of the picture, so its
    // uvMin.y is not the 1 that the formula would give for a border of 0. With 46 of 110 it gives
    // about 0.58.
    if (row.border.y > 0) {
        EXPECT_NEAR(first.uvMin.y, 1 - row.border.y / row.picture.y, 1e-5);
    }

    // The top right corner, the last patch, likewise.
    const eng::SlicePatch& last = patches[count - 1];
    EXPECT_FLOAT_EQ(last.max.x, row.boxMax.x);
    EXPECT_FLOAT_EQ(last.max.y, row.boxMax.y);
    EXPECT_NEAR(last.max.x - last.min.x, row.corner.x, 1e-3);
    EXPECT_FLOAT_EQ(last.uvMax.x, 1.0f);
    EXPECT_FLOAT_EQ(last.uvMin.y, 0.0f);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Boxes, NineSliceTest, ::testing::ValuesIn(SLICE_ROWS),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(NineSlice, AWiderBoxStretchesOnlyTheMiddleColumn) {
    eng::SlicePatch narrow[9], wide[9];
    ASSERT_EQ(eng::NineSlice({0, 0}, {300, 110}, {120, 110}, {46, 46}, narrow), 9);
    ASSERT_EQ(eng::NineSlice({0, 0}, {1400, 110}, {120, 110}, {46, 46}, wide), 9);
    for (int i = 0; i < 9; ++i) {
        float narrowWidth = narrow[i].max.x - narrow[i].min.x, wideWidth = wide[i].max.x - wide[i].min.x;
        // Patches run row by row, so i % 3 is the column. The middle one is 300 - 92 = 208 wide in
        // the first box and 1400 - 92 = 1308 in the second, a difference of 1100.
        if (i % 3 == 1) EXPECT_FLOAT_EQ(wideWidth - narrowWidth, 1100.0f) << "middle patch " << i;
        else EXPECT_FLOAT_EQ(wideWidth, narrowWidth) << "corner or side patch " << i;
        EXPECT_FLOAT_EQ(wide[i].uvMin.x, narrow[i].uvMin.x) << "the same part of the picture, patch " << i;
        EXPECT_FLOAT_EQ(wide[i].uvMax.x, narrow[i].uvMax.x);
    }
}

// ---- The text inside its margins ----

TEST(BubbleMargins, TheTextsRectangleIsTheBoxLessItsMargins) {
    struct Row {
        eng::Vec2 box, margins, text;
    };
    // Each margin is taken off twice, once for each side: 600 - 2 × 35 = 530 and 110 - 2 × 14 =
    // 82. In the last row 60 - 70 and 20 - 28 would be negative and are held at 0.
    const Row rows[] = {
        {{600, 110}, {0, 0}, {600, 110}},
        {{600, 110}, {35, 14}, {530, 82}},
        {{1520, 110}, {50, 20}, {1420, 70}},
        {{60, 20}, {35, 14}, {0, 0}},  // margins wider than the box leave no room, never less
    };
    for (const Row& row : rows) {
        eng::Vec2 text = SpeechBoxManager::TextSize(row.box, row.margins);
        EXPECT_FLOAT_EQ(text.x, row.text.x) << row.box.x << " wide, margin " << row.margins.x;
        EXPECT_FLOAT_EQ(text.y, row.text.y) << row.box.y << " high, margin " << row.margins.y;
    }
}

// Lettering drawn half as wide again as the body font, so that a box sized
// by the wrong face shows.
class LetteringMeasurer : public eng::TextMeasurer {
public:
    using eng::TextMeasurer::Width;
    // The base is called by its qualified name, as a plain call would recurse into this override.
    // Declaring Width here also hides the base's other overloads, which is why the
    // using-declaration stands above.
    float Width(const std::string& text, float fontSize, eng::TextFace face) const override {
        float body = eng::TextMeasurer::Width(text, fontSize, face);
        return face == eng::TextFace::Lettering ? body * 1.5f : body;
    }
};

// The names must match the paths BubbleMarginTest looks up, and the font size of 38 is the one it
// measures with. The label is given no rect, so the size and place the test checks are not written
// in the scene itself.
std::string BoxScene(float marginX, float marginY) {
    std::ostringstream s;
    s << R"({
      "name": "Canvas",
      "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
      "children": [{
        "name": "SpeechBox1",
        "components": [{"type": "SpeechBoxManager", "fields": {"mTextMarginX": )"
      << marginX << R"(, "mTextMarginY": )" << marginY << R"(}}],
        "children": [{
          "name": "SpeechBoxImage",
          "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "position": [120, 300], "size": [600, 110]},
          "components": [
            {"type": "UiImage", "color": [1, 1, 1, 0], "sprite": "overlay/speech_bubble.svg", "sliceBorder": [46, 46]},
            {"type": "Button", "onClick": "OnUISpeechClick"}
          ],
          "children": [{
            "name": "SpeechBoxText",
            "components": [{"type": "TextLabel", "fontSize": 38, "minFontSize": 18, "face": "lettering"}]
          }]
        }]
      }]
    })";
    return s.str();
}

struct MarginRow {
    const char* name;
    float marginX, marginY;
    int characters;
    float maxWidth;
    // Whether the line is too long for maxWidth: the box then stops at that width and the label
    // shrinks its text instead.
    bool capped;
};

const MarginRow MARGIN_ROWS[] = {
    {"NoMarginsShortLine", 0, 0, 12, 2000, false},
    {"TemplateMarginsShortLine", 35, 14, 12, 2000, false},
    {"WideMarginsShortLine", 60, 20, 12, 2000, false},
    {"TemplateMarginsLongLineShrinks", 35, 14, 60, 1220, true},
    {"WideMarginsLongLineShrinks", 60, 20, 60, 1220, true},
};

void PrintTo(const MarginRow& row, std::ostream* out) { *out << row.name; }

// Does its work in the constructor, so that a fixture can clear the state left by earlier tests
// simply by holding it as a member.
struct SingletonsReset {
    SingletonsReset() {
        SingletonRegistry::ResetAll();
        eng::Log::SetEcho(false);
    }
};

class BubbleMarginTest : public ::testing::TestWithParam<MarginRow> {
protected:
    // The scene names game types such as SpeechBoxManager, so they are registered here, before a
    // test body builds anything.
    BubbleMarginTest() : world({ADRIAN_ASSETS, {1920, 1080}}, device, measurer) {
        RegisterGameComponents(world.Registry());
    }

    // Members are constructed in the order they are declared and destroyed in reverse. The reset
    // therefore comes before the world is made, and the device and measurer passed to the world
    // outlive it.
    SingletonsReset reset;
    eng::AudioDevice device;
    LetteringMeasurer measurer;
    eng::World world;
};

// A row's margins travel through the scene text into the fields of SpeechBoxManager, which lays
// out the box when a line is shown. The checks then compare three things: the sizes, the places on
// the canvas, and the width of the line as drawn.
TEST_P(BubbleMarginTest, TheTextKeepsInsideTheMarginsAndTheBoxFitsTheLettering) {
    const MarginRow& row = GetParam();
    eng::SceneBuilder builder(world, "bubble margins");
    // The builder binds fields from the description after building: it stays alive until then.
    nlohmann::json description = nlohmann::json::parse(BoxScene(row.marginX, row.marginY));
    builder.Build(description, nullptr, 0);
    bool built = builder.Finish();
    // Reported before the assertion below, which leaves the test, so the reasons for a failed
    // build are still printed.
    for (auto& e : builder.Errors()) ADD_FAILURE() << e;
    ASSERT_TRUE(built);
    builder.Create();
    auto* box = world.Find("Canvas/SpeechBox1")->GetComponent<SpeechBoxManager>();
    auto* imageRect = world.Find("Canvas/SpeechBox1/SpeechBoxImage")->GetComponent<eng::RectTransform>();
    auto* label = world.Find("Canvas/SpeechBox1/SpeechBoxImage/SpeechBoxText")->GetComponent<eng::TextLabel>();
    auto* labelRect = label->Owner()->GetComponent<eng::RectTransform>();
    // If the face named in the scene were not bound, the widths below would be compared in the
    // wrong lettering.
    ASSERT_EQ(label->mFace, eng::TextFace::Lettering);
    box->Initialize();
    // The limit is set before the line is shown, because the box is expected to be sized against
    // it.
    box->SetMaxWidth(row.maxWidth);

    std::string text(size_t(row.characters), 'o');
    box->ShowSpeech({{text, 0.0f, 2.0f}});
    // Thirty frames of 1/60 s, half a second of game time, so the sizes are read after the box has
    // had its updates.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);

    float lettering = measurer.Width(text, 38, eng::TextFace::Lettering);
    // The box adds at least 70 to the width of the line, or both margins if they are wider:
    // margins of 0 and 35 give 70, a margin of 60 gives 120.
    float room = std::max(70.0f, 2 * row.marginX);
    EXPECT_FLOAT_EQ(imageRect->Size().x, row.capped ? row.maxWidth : lettering + room);
    EXPECT_EQ(label->AutoSize(), row.capped);
    // For the capped rows this is 1220 - 70 = 1150 and 1220 - 120 = 1100, whatever the length of
    // the line.
    EXPECT_FLOAT_EQ(labelRect->Size().x, imageRect->Size().x - 2 * row.marginX);
    EXPECT_FLOAT_EQ(labelRect->Size().y, imageRect->Size().y - 2 * row.marginY);
    // The label is centred in the box, so its rectangle starts a margin in.
    eng::CanvasPlacement boxPlace, textPlace;
    ASSERT_TRUE(eng::PlaceOnCanvas(*imageRect->Owner(), boxPlace));
    ASSERT_TRUE(eng::PlaceOnCanvas(*label->Owner(), textPlace));
    EXPECT_NEAR(textPlace.Min().x - boxPlace.Min().x, row.marginX, 1e-3);
    EXPECT_NEAR(boxPlace.Max().x - textPlace.Max().x, row.marginX, 1e-3);
    // The label's height was checked above, so a correct bottom margin means a correct top one
    // too.
    EXPECT_NEAR(textPlace.Min().y - boxPlace.Min().y, row.marginY, 1e-3);

    // Asks the label for the size it would draw at in its own rectangle, then measures the line
    // again at that size, so the fit is tested on the shrunken text and not on the nominal 38.
    float drawnSize = label->DrawnFontSize(labelRect->Size().x, labelRect->Size().y);
    float drawnWidth = measurer.Width(text, drawnSize, eng::TextFace::Lettering);
    EXPECT_LE(drawnWidth, labelRect->Size().x + 1e-2f) << "the line fits between the margins";
    if (row.capped) {
        EXPECT_LT(drawnSize, 38.0f) << "the long line shrinks";
    }
}

INSTANTIATE_TEST_SUITE_P(Margins, BubbleMarginTest, ::testing::ValuesIn(MARGIN_ROWS),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// ---- The overlay's bubbles ----




// The viewBox width and height of an SVG under assets/images.
eng::Vec2 ViewBoxOf(const std::string& sprite) {
    std::ifstream in(fs::path(ADRIAN_ASSETS) / "images" / sprite);
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    size_t at = svg.find("viewBox=\"");
    // A file that cannot be opened leaves the text empty and ends here as well. Callers therefore
    // assert a width above 0 before they use the result.
    if (at == std::string::npos) return {};
    // 9 is the length of the searched text with its opening quote, so reading starts at the first
    // number.
    std::istringstream values(svg.substr(at + 9));
    float x = 0, y = 0, w = 0, h = 0;
    // The numbers must be separated by spaces: "0 0 120 110" gives 120 and 110, while a comma
    // would stop the reading and leave the width and height at 0.
    values >> x >> y >> w >> h;
    return {w, h};
}

// Each speech box of the overlay draws a sliced picture whose corners fit
// the box's height at their own size, and its text keeps clear of the
// rounded corners' outline, in the lettering face.
TEST(OverlayBubbles, TheSpeechBoxesSliceTheirPicturesAndKeepTheirTextInside) {
    nlohmann::json overlay = ReadJson(fs::path(ADRIAN_ASSETS) / "templates" / "GameMenuCanvas.json");
    ASSERT_FALSE(overlay.is_discarded());
    for (const char* name : {"SpeechBox1", "SpeechBox2"}) {
        SCOPED_TRACE(name);
        const nlohmann::json* holder = FindNamed(overlay["object"], name);
        ASSERT_NE(holder, nullptr);
        const nlohmann::json* manager = ComponentOf(*holder, "SpeechBoxManager");
        const nlohmann::json* imageObject = FindNamed(*holder, "SpeechBoxImage");
        const nlohmann::json* textObject = FindNamed(*holder, "SpeechBoxText");
        // The lookups give pointers, which are dereferenced from here on, so a missing part has to
        // end the test.
        ASSERT_TRUE(manager && imageObject && textObject);
        const nlohmann::json* image = ComponentOf(*imageObject, "UiImage");
        const nlohmann::json* label = ComponentOf(*textObject, "TextLabel");
        ASSERT_TRUE(image && label);

        std::string sprite = image->value("sprite", "");
        eng::Vec2 picture = ViewBoxOf(sprite);
        ASSERT_GT(picture.x, 0) << sprite << " has no viewBox";
        // Reading a const json with [] requires the key to be present; value() is used where a
        // fallback will do.
        float borderX = (*image)["sliceBorder"][0].get<float>(), borderY = (*image)["sliceBorder"][1].get<float>();
        EXPECT_LE(2 * borderX, picture.x);
        EXPECT_LE(2 * borderY, picture.y);
        float boxHeight = (*imageObject)["rect"]["size"][1].get<float>();
        // A box lower than its two borders would make the corners share the height, as the 60 wide
        // box above shares its width.
        EXPECT_GE(boxHeight, 2 * borderY) << "the corners are drawn at their own size";

        float marginY = (*manager)["fields"]["mTextMarginY"].get<float>();
        float fontSize = label->value("fontSize", 0.0f);
        EXPECT_GE((*manager)["fields"]["mTextMarginX"].get<float>(), 20.0f) << "clear of the outline";
        // Takes the font size as the height of a line: 38 in a box of 110 with margins of 14 has
        // 82 to fit in.
        EXPECT_LE(fontSize, boxHeight - 2 * marginY) << "a line fits between the top and bottom margins";
        EXPECT_EQ(label->value("face", ""), "lettering");

        // The caption box of the storyteller's lines: its own sliced picture,
        // its corners fitting the same box.
        std::string caption = (*manager)["fields"].value("mNarrationSprite", "");
        EXPECT_NE(caption, sprite) << "narration has a look of its own";
        eng::Vec2 captionPicture = ViewBoxOf(caption);
        ASSERT_GT(captionPicture.x, 0) << caption << " has no viewBox";
        const nlohmann::json& captionBorder = (*manager)["fields"]["mNarrationSliceBorder"];
        ASSERT_TRUE(captionBorder.is_array());
        EXPECT_LE(2 * captionBorder[0].get<float>(), captionPicture.x);
        EXPECT_GE(boxHeight, 2 * captionBorder[1].get<float>());

        // The tail and the paper that covers its base are drawn after the
        // bubble and before the text, so that they never cover a letter; the
        // paper is the bubble's own shape, sliced alike, over the whole box.
        const nlohmann::json& parts = (*imageObject)["children"];
        std::vector<std::string> order;
        for (auto& part : parts) order.push_back(part.value("name", ""));
        // Comparing the whole list also fails on an extra or a missing child, not just on a wrong
        // order.
        EXPECT_EQ(order, (std::vector<std::string>{"SpeechBoxTail", "SpeechBoxPaper", "SpeechBoxText"}));
        const nlohmann::json* paperObject = FindNamed(*imageObject, "SpeechBoxPaper");
        const nlohmann::json* tailObject = FindNamed(*imageObject, "SpeechBoxTail");
        ASSERT_TRUE(paperObject && tailObject);
        const nlohmann::json* paper = ComponentOf(*paperObject, "UiImage");
        const nlohmann::json* tail = ComponentOf(*tailObject, "UiImage");
        ASSERT_TRUE(paper && tail);
        EXPECT_EQ(ViewBoxOf(paper->value("sprite", "")).x, picture.x);
        EXPECT_EQ(ViewBoxOf(paper->value("sprite", "")).y, picture.y);
        // With the same picture size, border and box, both pictures are cut into the same patches,
        // so the paper's shape falls on the bubble's.
        EXPECT_EQ((*paper)["sliceBorder"], (*image)["sliceBorder"]);
        EXPECT_TRUE((*paperObject)["rect"].value("stretch", false));
        for (const nlohmann::json* part : {paper, tail}) {
            // The fallback is true, so a template that leaves the flag out fails; it has to say
            // false itself.
            EXPECT_FALSE(part->value("taps", true)) << "a tap on them is a tap on the bubble";
            EXPECT_EQ((*part)["color"][3].get<float>(), 0.0f) << "hidden until the bubble shows";
        }
    }
}

} // namespace
