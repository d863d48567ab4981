// A speech bubble's tail: where it leaves the box and which way it points
// for a speaker anywhere around it, and in the running box, that it follows
// the speaker's head as the speaker moves, fades with the bubble, and is not
// there for the storyteller's lines or for a line nobody is said to speak.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/SceneBuilder.h"
#include "platform/SceneObject.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SpeechBoxManager.h"

namespace {

using Tail = SpeechBoxManager::Tail;

// A box 600 × 110 from (100, 200) to (700, 310).
constexpr eng::Vec2 BOX_MIN{100, 200}, BOX_MAX{700, 310};

struct TailRow {
    const char* name;
    eng::Vec2 target;
    eng::Vec2 base;
    float angle;   // degrees: 0 points down, 90 right, -90 left, 180 up
    float length;  // base to tip
};

// The base lies 30 under the paper, and the tip reaches 36 to 1000 past the
// edge, stopping 24 short of the head; the tail leans at most 60 degrees.
const TailRow TAIL_ROWS[] = {
    {"BelowTheMiddle", {400, 50}, {400, 230}, 0, 156},
    {"CloseBelow", {400, 150}, {400, 230}, 0, 66},
    {"BelowWithinReach", {400, 100}, {400, 230}, 0, 106},
    {"Above", {300, 400}, {300, 280}, 180, 96},
    {"FarBelowLeftLeansAtMost60Degrees", {-200, 0}, {185.98f, 215}, -60, 417.83f},
    {"AcrossTheScreenStopsAtItsLongest", {2000, 255}, {670, 255}, 90, 1030},
    {"LeftAtMiddleHeight", {0, 255}, {130, 255}, -90, 106},
    {"RightAndALittleUp", {900, 330}, {671.91f, 244.47f}, 110.56f, 219.6f},
};

class SpeechTailTest : public ::testing::TestWithParam<TailRow> {};

TEST_P(SpeechTailTest, LeavesTheNearestEdgeTowardsTheSpeaker) {
    const TailRow& row = GetParam();
    Tail tail = SpeechBoxManager::PlaceTail(BOX_MIN, BOX_MAX, row.target);
    ASSERT_TRUE(tail.shown);
    EXPECT_NEAR(tail.base.x, row.base.x, 0.05f);
    EXPECT_NEAR(tail.base.y, row.base.y, 0.05f);
    EXPECT_NEAR(tail.angle, row.angle, 0.05f);
    EXPECT_NEAR(tail.length, row.length, 0.05f);

    // The tip is outside the box and nearer the speaker than the base is.
    float turn = tail.angle * 3.14159265f / 180.0f;
    eng::Vec2 tip{tail.base.x + std::sin(turn) * tail.length, tail.base.y - std::cos(turn) * tail.length};
    bool inside = tip.x > BOX_MIN.x && tip.x < BOX_MAX.x && tip.y > BOX_MIN.y && tip.y < BOX_MAX.y;
    EXPECT_FALSE(inside);
    EXPECT_LT(std::hypot(row.target.x - tip.x, row.target.y - tip.y),
              std::hypot(row.target.x - tail.base.x, row.target.y - tail.base.y));
}

INSTANTIATE_TEST_SUITE_P(Speakers, SpeechTailTest, ::testing::ValuesIn(TAIL_ROWS),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(SpeechTail, NoTailForASpeakerBehindTheBubble) {
    EXPECT_FALSE(SpeechBoxManager::PlaceTail(BOX_MIN, BOX_MAX, {400, 250}).shown);
}

TEST(SpeechTail, ANarrowBubbleCarriesItsTailInTheMiddleOfItsEdge) {
    Tail tail = SpeechBoxManager::PlaceTail({100, 200}, {180, 310}, {400, 0});
    ASSERT_TRUE(tail.shown);
    EXPECT_GT(tail.angle, 0) << "leaning right, towards the speaker";
    // Where it crosses the bottom edge, 30 along it from the base.
    float turn = tail.angle * 3.14159265f / 180.0f;
    EXPECT_NEAR(tail.base.x + std::sin(turn) * 30, 140, 0.05f) << "kept off both rounded corners alike";
    EXPECT_NEAR(tail.base.y - std::cos(turn) * 30, 200, 0.05f);
}

// The overlay's box on a 1920 × 1080 canvas (one unit a pixel) beside a
// world whose camera shows 100 pixels a unit with the origin mid-screen: the
// box spans y 485..595 from x 700, and is as wide as its line needs (about 140).
const char* const TAIL_SCENE = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
  "children": [{
    "name": "SpeechBox1",
    "components": [{"type": "SpeechBoxManager", "fields": {
      "mNarrationSprite": "overlay/narration_box.svg", "mNarrationSliceBorder": [18, 18]}}],
    "children": [{
      "name": "SpeechBoxImage",
      "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "position": [700, 0], "size": [300, 110]},
      "components": [
        {"type": "UiImage", "color": [1, 1, 1, 1], "sprite": "overlay/speech_bubble.svg", "sliceBorder": [46, 46]},
        {"type": "Button", "onClick": "OnUISpeechClick"}
      ],
      "children": [
        {"name": "SpeechBoxTail", "rect": {"anchor": [0, 0], "pivot": [0.5, 1], "size": [56, 120]},
         "components": [{"type": "UiImage", "color": [1, 1, 1, 0], "taps": false}]},
        {"name": "SpeechBoxPaper", "rect": {"stretch": true},
         "components": [{"type": "UiImage", "color": [1, 1, 1, 0], "taps": false}]},
        {"name": "SpeechBoxText", "components": [{"type": "TextLabel", "fontSize": 40}]}
      ]
    }]
  }]
})";

const char* const CAMERA = R"({"name": "Main Camera", "components": [{"type": "Camera"}]})";

class SpeechTailBoxTest : public ::testing::Test {
protected:
    SpeechTailBoxTest() : world({ADRIAN_ASSETS, {1920, 1080}}, device, measurer) {
        SingletonRegistry::ResetAll();
        eng::Log::SetEcho(false);
        RegisterGameComponents(world.Registry());
        eng::SceneBuilder builder(world, "speech tail test");
        builder.Build(camera, nullptr, 0);
        builder.Build(canvas, nullptr, 0);
        bool built = builder.Finish();
        for (auto& e : builder.Errors()) ADD_FAILURE() << e;
        if (!built) return;
        builder.Create();
        box = world.Find("Canvas/SpeechBox1")->GetComponent<SpeechBoxManager>();
        image = world.Find("Canvas/SpeechBox1/SpeechBoxImage")->GetComponent<eng::UiImage>();
        tail = world.Find("Canvas/SpeechBox1/SpeechBoxImage/SpeechBoxTail")->GetComponent<eng::UiImage>();
        paper = world.Find("Canvas/SpeechBox1/SpeechBoxImage/SpeechBoxPaper")->GetComponent<eng::UiImage>();

        // A figure 1 wide and 2 high standing at either end of a clip box
        // 10 × 4 whose middle is below the bubble's middle.
        speaker = world.CreateObject("Speaker");
        speaker->SetPosition({-1.9f, -3.5f, 0});
        clipDefinition.name = "Speaker";
        clipDefinition.size = {10, 4};
        clipDefinition.figure = {1, 2};
        clipDefinition.places = {{"Left", {1, 0.5f}}, {"Right", {9, 0.5f}}};
        for (const char* place : {"Left", "Right"}) {
            eng::ClipSequence sequence;
            sequence.name = std::string("At") + place;
            sequence.route = {place};
            clipDefinition.sequences.push_back(sequence);
        }
        clip = speaker->AddComponent<eng::MovieClip>();
        clip->SetDefinition(&clipDefinition);
        clip->SetSequence("AtLeft", false);
        box->Initialize();
    }

    void Run(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) world.Step(1.0f / 60.0f);
    }
    float TailAngle() const { return tail->Owner()->LocalRotation().z; }
    // Drawn, and at the bubble's own brightness.
    bool Shows(const eng::UiImage* part) const {
        return part->Owner()->ActiveInHierarchy() && part->GetColor().a > 0 &&
               part->GetColor().a == image->GetColor().a;
    }

    nlohmann::json camera = nlohmann::json::parse(CAMERA);
    nlohmann::json canvas = nlohmann::json::parse(TAIL_SCENE);
    eng::AudioDevice device;
    eng::TextMeasurer measurer;
    eng::World world;
    eng::ClipDefinition clipDefinition;
    SpeechBoxManager* box = nullptr;
    eng::UiImage* image = nullptr;
    eng::UiImage* tail = nullptr;
    eng::UiImage* paper = nullptr;
    eng::SceneObject* speaker = nullptr;
    eng::MovieClip* clip = nullptr;
};

TEST_F(SpeechTailBoxTest, TheTailFollowsTheSpeakersHeadAndFadesWithTheBubble) {
    box->SetSpeaker(speaker);
    box->ShowSpeech({{"line", 0.0f, 2.0f}});
    Run(0.1);
    EXPECT_GT(image->GetColor().a, 0.0f);
    EXPECT_LT(image->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(tail->GetColor().a, image->GetColor().a) << "fading in with the bubble";
    EXPECT_FLOAT_EQ(paper->GetColor().a, image->GetColor().a);
    Run(0.5);
    ASSERT_FLOAT_EQ(image->GetColor().a, 1.0f);
    EXPECT_TRUE(Shows(tail));
    EXPECT_TRUE(Shows(paper)) << "the paper covers the tail's base";
    // The object's own position is below the bubble's middle; its figure's head is to the left.
    EXPECT_LT(TailAngle(), -10.0f) << "leaning left, to the head";

    // The speaker walks to the right end of the clip: the tail follows.
    clip->SetSequence("AtRight", false);
    Run(0.1);
    EXPECT_GT(TailAngle(), 10.0f) << "leaning right, to the head";

    Run(2.0);
    EXPECT_EQ(box->SpeechTextState(), SpeechTextStateEnum::NotActive);
    EXPECT_FALSE(Shows(tail)) << "gone with the bubble";
    EXPECT_FALSE(Shows(paper));
}

TEST_F(SpeechTailBoxTest, NarrationHasItsOwnLookAndNoTailAndTheNextSpokenLineHasBoth) {
    box->SetSpeaker(speaker);
    box->ShowSpeech({{"told", 0.0f, 1.0f, true, true}, {"said", 0.0f, 1.0f}});
    Run(0.5);
    ASSERT_FLOAT_EQ(image->GetColor().a, 1.0f);
    EXPECT_EQ(image->mSprite, "overlay/narration_box.svg");
    EXPECT_FLOAT_EQ(image->mSliceBorder.x, 18);
    EXPECT_FALSE(Shows(tail)) << "the storyteller has no tail";
    EXPECT_FALSE(Shows(paper));

    Run(1.5);
    ASSERT_EQ(box->SpeechBubbleTexts().size(), 1u);
    ASSERT_FLOAT_EQ(image->GetColor().a, 1.0f);
    EXPECT_EQ(image->mSprite, "overlay/speech_bubble.svg") << "back to the bubble";
    EXPECT_FLOAT_EQ(image->mSliceBorder.x, 46);
    EXPECT_TRUE(Shows(tail));
}

TEST_F(SpeechTailBoxTest, NoSpeakerNoTailAndANewScreenForgetsTheSpeaker) {
    box->ShowSpeech({{"line", 0.0f, 1.0f}});
    Run(0.5);
    ASSERT_FLOAT_EQ(image->GetColor().a, 1.0f);
    EXPECT_FALSE(Shows(tail));

    box->SetSpeaker(speaker);
    box->Initialize();
    EXPECT_EQ(box->Speaker(), nullptr);
    box->ShowSpeech({{"line", 0.0f, 1.0f}});
    Run(0.5);
    EXPECT_FALSE(Shows(tail));

    // A speaker without a clip: the tail points at the object itself, here
    // straight below the bubble.
    eng::SceneObject* plain = world.CreateObject("Plain");
    plain->SetPosition({-1.9f, -3, 0});
    box->SetSpeaker(plain);
    Run(0.1);
    EXPECT_TRUE(Shows(tail));
    EXPECT_NEAR(TailAngle(), 0.0f, 1.0f);
}

} // namespace
