// Speech bubbles: a line waits for its delay, fades in beside its speaker,
// stays and fades out; lines queue, taps close them, and a new ShowSpeech
// or a cancel or hide cuts in by the state the box is in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolders.h"
#include "app/GameComponents.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SpeechBoxManager.h"

namespace fs = std::filesystem;
using State = SpeechTextStateEnum;

namespace {

// Run advances the world in whole frames of this length, and several expected times add one FRAME
// because a tap or a cut in made between two steps shows its effect in the next one.
constexpr float FRAME = 1.0f / 60.0f;
// Transitions land within a few frames of their nominal time (frame steps,
// the sizing's three frame ends).
constexpr double SLACK = 6 * FRAME;
// Must equal the height of SpeechBoxImage in BOX_SCENE, since fitting a text changes the box's
// width and leaves its height alone.
constexpr float BOX_HEIGHT = 120.0f;
// Must equal the fontSize of the labels in BOX_SCENE: the size tests measure their texts at this
// size to work out the expected width.
constexpr float FONT_SIZE = 40.0f;

// The overlay's canvas with its two speech boxes. Each box names its own
// image and text by paths under its object, as two boxes share the names.
const char* const BOX_SCENE = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
  "children": [
    {
      "name": "SpeechBox1",
      "components": [{"type": "SpeechBoxManager", "fields": {
        "mSpeechBoxImage": "SpeechBoxImage", "mSpeechBoxText": "SpeechBoxImage/SpeechBoxText"}}],
      "children": [{
        "name": "SpeechBoxImage",
        "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "position": [200, 100], "size": [300, 120]},
        "components": [
          {"type": "UiImage", "color": [1, 0.9, 0.8, 1]},
          {"type": "Button", "onClick": "OnUISpeechClick"}
        ],
        "children": [{
          "name": "SpeechBoxText",
          "components": [{"type": "TextLabel", "fontSize": 40, "color": [0.1, 0.2, 0.3, 1]}]
        }]
      }]
    },
    {
      "name": "SpeechBox2",
      "components": [{"type": "SpeechBoxManager", "fields": {
        "mSpeechBoxImage": "SpeechBoxImage", "mSpeechBoxText": "SpeechBoxImage/SpeechBoxText"}}],
      "children": [{
        "name": "SpeechBoxImage",
        "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-200, -300], "size": [300, 120]},
        "components": [
          {"type": "UiImage", "color": [1, 1, 1, 1]},
          {"type": "Button", "onClick": "OnUISpeechClick"}
        ],
        "children": [{
          "name": "SpeechBoxText",
          "components": [{"type": "TextLabel", "fontSize": 40}]
        }]
      }]
    }
  ]
})";

// Does its work in the constructor, so that as a member of the fixture it can run before the
// members declared after it.
struct SingletonsReset {
    SingletonsReset() {
        SingletonRegistry::ResetAll();
        eng::Log::SetEcho(false);
    }
};

// What the player sees of the box on one frame.
struct Frame {
    // World time after the step, so the first frame of a run from 0 has about 0.0167 here.
    double t;
    State state;
    std::string text;
    float imageAlpha;
    float textAlpha;
    bool takesTaps;
    // Width of the bubble's image, which the box changes to fit the text.
    float width;
};

// Builds BOX_SCENE in a world of its own for each test. A test queues lines on box or box2, lets
// Run step the world, and then searches the returned frames for the moment something became true,
// so timing is checked against what was on screen and not against the box's inner timers.
class SpeechBoxTest : public ::testing::Test {
protected:
    SpeechBoxTest() : world({ADRIAN_ASSETS, {1920, 1080}}, device, measurer) {
        // The scene names SpeechBoxManager as a component type, so the game's components are
        // registered before the builder reads the description.
        RegisterGameComponents(world.Registry());
        nlohmann::json description = nlohmann::json::parse(BOX_SCENE);
        eng::SceneBuilder builder(world, "speech box test");
        builder.Build(description, nullptr, 0);
        bool built = builder.Finish();
        // ADD_FAILURE rather than a fatal assertion, because gtest's ASSERT macros return from the
        // function and cannot be used in a constructor.
        for (auto& e : builder.Errors()) ADD_FAILURE() << e;
        if (!built) return;
        builder.Create();
        box = world.Find("Canvas/SpeechBox1")->GetComponent<SpeechBoxManager>();
        box2 = world.Find("Canvas/SpeechBox2")->GetComponent<SpeechBoxManager>();
        image = world.Find("Canvas/SpeechBox1/SpeechBoxImage")->GetComponent<eng::UiImage>();
        label = world.Find("Canvas/SpeechBox1/SpeechBoxImage/SpeechBoxText")->GetComponent<eng::TextLabel>();
        image2 = world.Find("Canvas/SpeechBox2/SpeechBoxImage")->GetComponent<eng::UiImage>();
        label2 = world.Find("Canvas/SpeechBox2/SpeechBoxImage/SpeechBoxText")->GetComponent<eng::TextLabel>();
        imageRect = image->Owner()->GetComponent<eng::RectTransform>();
        labelRect = label->Owner()->GetComponent<eng::RectTransform>();
        // A copy, taken before a test can load a table of its own, for the destructor to put back.
        savedTable = eng::Localization::Table();
        // The scene gives both images and labels an alpha of 1. Initialize takes it to 0, so that
        // tests start from a hidden box with an empty queue.
        box->Initialize();
        box2->Initialize();
    }

    ~SpeechBoxTest() override {
        // Other tests share the process's string table: put it back.
        WriteAndLoadTable("restored", savedTable);
    }

    // Writes the table as a language file and loads it through the ordinary loader. The stream is
    // a temporary that is closed at the end of its statement, so the file is complete before Load
    // reads it. The function returns void because ASSERT_TRUE needs that, and a failure leaves
    // this function but not the calling test.
    void WriteAndLoadTable(const std::string& language, const std::map<std::string, std::string>& table) {
        // The folder is made on first use, and later tables of the same test go into it under
        // their own language names.
        if (mTables.empty()) mTables = TempFolder("speech-tables");
        std::ofstream(mTables / (language + ".json")) << nlohmann::json(table).dump();
        std::string error;
        ASSERT_TRUE(eng::Localization::Load(mTables.string(), language, &error)) << error;
    }

    // Reads the box as it stands now; Run calls it after every step, so a change that came and
    // went within one step is not seen.
    Frame Look() const {
        return {world.Time(),         box->SpeechTextState(), label->Text(),      image->GetColor().a,
                label->GetColor().a, image->mReceivesTaps,   imageRect->Size().x};
    }

    // Steps `seconds` of frames, returning what each frame showed.
    std::vector<Frame> Run(double seconds) {
        std::vector<Frame> frames;
        // Rounded, not truncated: FRAME is a float slightly above 1/60, so 1.0 / FRAME is about
        // 59.999997, which truncation would turn into 59 frames instead of 60.
        int count = int(std::lround(seconds / FRAME));
        for (int i = 0; i < count; ++i) {
            world.Step(FRAME);
            frames.push_back(Look());
        }
        return frames;
    }
    // Takes a point on the world's clock, not a duration. A time already past gives a negative
    // count in Run, and so no frames.
    void RunTo(double t) { Run(t - world.Time()); }

    // A finger on the middle of the bubble, down and up within the next frame.
    void TapBox() {
        // The bubble's place is known in canvas units while pointers come in screen units, so the
        // middle is converted by the canvas the image lies on. Both are looked up at the moment of
        // the tap, as the box changes its width with its text.
        eng::CanvasPlacement placement;
        eng::Canvas* canvas = nullptr;
        ASSERT_TRUE(eng::PlaceOnCanvas(*image->Owner(), placement, &canvas));
        eng::Vec2 centre = (placement.Min() + placement.Max()) * 0.5f;
        eng::Vec2 screen = canvas->CanvasToScreen(centre);
        world.GetInput().QueuePointer({eng::PointerAction::Down, screen});
        world.GetInput().QueuePointer({eng::PointerAction::Up, screen});
    }

    // Picks the box's queue messages out of everything logged, in order, so a test can compare the
    // whole sequence and notice a missing or repeated one.
    std::vector<std::string> QueueLogLines() const {
        std::vector<std::string> lines;
        for (auto& line : log.Lines())
            if (line.text.starts_with("Speech queue")) lines.push_back(line.text);
        return lines;
    }

    // Members are built in this order and destroyed in reverse. The reset therefore comes before
    // the world is made, and the device and the measurer, which the world is given, outlive it.
    // The log capture starts before the constructor's body builds the scene.
    SingletonsReset reset;
    eng::AudioDevice device;
    eng::TextMeasurer measurer;
    eng::World world;
    eng::LogCapture log;
    // These pointers lead to components that live in the world; the fixture looks them up by path
    // and does not delete them.
    SpeechBoxManager* box = nullptr;
    SpeechBoxManager* box2 = nullptr;
    eng::UiImage* image = nullptr;
    eng::TextLabel* label = nullptr;
    eng::UiImage* image2 = nullptr;
    eng::TextLabel* label2 = nullptr;
    eng::RectTransform* imageRect = nullptr;
    eng::RectTransform* labelRect = nullptr;
    std::map<std::string, std::string> savedTable;
    fs::path mTables;  // the string tables the test loads
};

// The first frame (from `from`) on which `pred` holds; infinity when none.
template <class Pred>
double FirstTime(const std::vector<Frame>& frames, Pred pred, double from = 0) {
    // The small tolerance keeps a frame lying exactly at `from` in the search, so one result can
    // be handed on as the start of the next search.
    for (auto& f : frames)
        if (f.t >= from - 1e-9 && pred(f)) return f.t;
    // Compared with a finite expected time this fails the check, and handed on as `from` it yields
    // infinity again, so an event that did not happen cannot pass for one at time 0.
    return INFINITY;
}

// The text alone proves nothing, because a line's text is set while the bubble is still invisible;
// the image must have some alpha on the same frame.
bool EverShows(const std::vector<Frame>& frames, const std::string& text) {
    for (auto& f : frames)
        if (f.text == text && f.imageAlpha > 0) return true;
    return false;
}

} // namespace

TEST_F(SpeechBoxTest, LineWaitsForItsDelayFadesInStaysAndFadesOut) {
    box->ShowSpeech({{"line_one", 1.0f, 2.0f}});
    EXPECT_EQ(label->Text(), "line_one") << "the text is set at once, still invisible";
    auto frames = Run(4.0);

    double appears = FirstTime(frames, [](const Frame& f) { return f.imageAlpha > 0; });
    double full = FirstTime(frames, [](const Frame& f) { return f.imageAlpha >= 1; });
    // Searched from `full`, since alpha is also below 1 while the line waits and fades in. For the
    // same reason `gone` is searched from `fading`: the waiting frames have an alpha of 0 too.
    double fading = FirstTime(frames, [](const Frame& f) { return f.imageAlpha < 1; }, full);
    double gone = FirstTime(frames, [](const Frame& f) { return f.imageAlpha <= 0; }, fading);
    // Delay 1.0, fade in 0.25, shown 2.0, fade out 0.25: the borders lie at 1.0, 1.25, 3.25 and
    // 3.5, all within the 4 s that were run.
    EXPECT_NEAR(appears, 1.0, SLACK);
    EXPECT_NEAR(full, 1.25, SLACK);
    EXPECT_NEAR(fading, 3.25, SLACK);
    EXPECT_NEAR(gone, 3.5, SLACK);

    for (auto& f : frames) {
        EXPECT_FLOAT_EQ(f.textAlpha, f.imageAlpha) << "at " << f.t;
        // The bubble takes taps from the start of its fade in to the start of its fade out.
        bool tappable = f.state == State::FadeIn || f.state == State::Shown;
        EXPECT_EQ(f.takesTaps, tappable) << "at " << f.t;
    }
    EXPECT_EQ(frames.back().state, State::NotActive);
    EXPECT_EQ(QueueLogLines(), (std::vector<std::string>{"Speech queue size is 1", "Speech queue is empty"}));
}

TEST_F(SpeechBoxTest, TwoBoxesSpeakAtTheSameTimeEachInItsOwnBubble) {
    box->ShowSpeech({{"adrian_says", 0.0f, 1.0f}});
    box2->ShowSpeech({{"cat_says", 0.5f, 1.0f}});
    // At 0.4 s box 1 has finished its fade in (0.25), while box 2 still waits for its delay of 0.5
    // although its text is already set.
    Run(0.4);
    EXPECT_EQ(label->Text(), "adrian_says");
    EXPECT_EQ(label2->Text(), "cat_says");
    EXPECT_EQ(image->GetColor().a, 1.0f);
    EXPECT_EQ(image2->GetColor().a, 0.0f) << "box 2 waits for its own delay";
    // Now at 0.9 s: box 2 has been fully visible since 0.75 and box 1 stays so until 1.25, so the
    // two overlap.
    Run(0.5);
    EXPECT_EQ(image2->GetColor().a, 1.0f);
    box2->HideSpeech();
    EXPECT_EQ(image->GetColor().a, 1.0f) << "hiding box 2 leaves box 1 alone";
}

TEST_F(SpeechBoxTest, QueuedLinesFollowEachAfterThePreviousFadeOutAndTheirOwnDelay) {
    int finished = 0;
    box->OnSpeechFinished = [&] { ++finished; };
    // Nominal course: line_a from 0 to 1.5 (0.25 + 1.0 + 0.25), line_b after its delay from 2.0 to
    // 3.5, line_c from 3.5 to 4.5. The 5 s run therefore includes the end of the queue.
    box->ShowSpeech({{"line_a", 0.0f, 1.0f}, {"line_b", 0.5f, 1.0f}, {"line_c", 0.0f, 0.5f}});
    auto frames = Run(5.0);

    auto shownFrom = [&](const std::string& text) {
        return FirstTime(frames, [&](const Frame& f) { return f.text == text && f.imageAlpha > 0; });
    };
    // Looks first for the line at full alpha, then for its end. A changed text counts as the end
    // as well, because a follower without a delay may replace the text on the very frame the alpha
    // would read 0.
    auto goneAt = [&](const std::string& text) {
        double t = FirstTime(frames, [&](const Frame& f) { return f.text == text && f.imageAlpha >= 1; });
        return FirstTime(frames, [&](const Frame& f) { return f.text != text || f.imageAlpha <= 0; }, t);
    };
    EXPECT_NEAR(shownFrom("line_a"), 0.0, SLACK);
    EXPECT_NEAR(shownFrom("line_b"), goneAt("line_a") + 0.5, SLACK);
    EXPECT_NEAR(shownFrom("line_c"), goneAt("line_b"), SLACK);
    EXPECT_NEAR(goneAt("line_c"), shownFrom("line_c") + 0.25 + 0.5 + 0.25, SLACK);
    EXPECT_EQ(QueueLogLines(), (std::vector<std::string>{"Speech queue size is 3", "Speech queue size is 2",
                                                         "Speech queue size is 1", "Speech queue is empty"}));
    // The callback belongs to the queue as a whole: three lines, one call.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(frames.back().state, State::NotActive);
}

TEST_F(SpeechBoxTest, TermIsTurnedIntoTextWhenItsTurnComes) {
    WriteAndLoadTable("SpeechEnglish", {{"speech_test_hello", "Hello"}, {"speech_test_bye", "Goodbye"}});
    box->ShowSpeech({{"speech_test_hello", 0.0f, 1.0f}, {"speech_test_bye", 0.0f, 1.0f}, {"speech_test_none"}});
    EXPECT_EQ(label->Text(), "Hello");
    Run(0.5);
    // Loaded at 0.5 s, while the first line is on screen. The second line's turn comes at about
    // 1.5 s, so its term is looked up in this table and not in the one that was current when
    // ShowSpeech was called.
    WriteAndLoadTable("SpeechGerman", {{"speech_test_hello", "Hallo"}, {"speech_test_bye", "Tschuess"}});
    auto frames = Run(3.0);
    EXPECT_TRUE(EverShows(frames, "Tschuess"));
    EXPECT_FALSE(EverShows(frames, "Goodbye"));
    EXPECT_FALSE(EverShows(frames, "Hallo")) << "a line on screen keeps its text";
    EXPECT_TRUE(EverShows(frames, "speech_test_none")) << "a term without a text shows as the term";
}

// A new ShowSpeech, or a cancel, by the state the first line is in. The first
// line (delay 0.5 s, shown 2 s) waits to 0.5, fades in to 0.75, is shown to
// 2.75 and fades out to 3.0; a second line waits behind it.
enum class CutIn { ShowSpeech, CancelSpeech };

struct CutInRow {
    const char* name;
    // Seconds after the first ShowSpeech at which the cut comes; `state` is the state the box must
    // be in by then.
    double at;
    State state;
    // Whether the first line is seen at all; a line cut while it waits is not.
    bool firstAppears;
    double followerTextAt;  // when the following line's text is set
};

const CutInRow CUT_IN_ROWS[] = {
    {"WhileWaiting", 0.25, State::WaitForActivate, false, 0.25},
    // A line that is fading in is shown for its full time all the same.
    {"WhileFadingIn", 0.6, State::FadeIn, true, 0.6 + FRAME + 2.0 + 0.25},
    {"WhileShown", 1.5, State::Shown, true, 1.5 + FRAME + 0.25},
    {"WhileFadingOut", 2.85, State::FadeOut, true, 3.0},
};

// gtest finds this overload by the type's own namespace, so it has to stay beside the struct;
// failures then show the row's name instead of its bytes.
void PrintTo(const CutInRow& row, std::ostream* out) { *out << row.name; }

// Uses WithParamInterface because SpeechBoxTest is already a gtest Test; TestWithParam would bring
// in a second Test base.
class SpeechBoxCutInTest : public SpeechBoxTest, public ::testing::WithParamInterface<std::tuple<CutIn, CutInRow>> {};

TEST_P(SpeechBoxCutInTest, FollowingLineComesByTheFirstLinesState) {
    auto [cut, row] = GetParam();
    box->ShowSpeech({{"first", 0.5f, 2.0f}, {"queued", 0.0f, 1.0f}});
    auto before = Run(row.at);
    ASSERT_EQ(box->SpeechTextState(), row.state);
    std::string follower = "queued";
    if (cut == CutIn::ShowSpeech) {
        box->ShowSpeech({{"new", 0.0f, 1.0f}});
        follower = "new";
    } else {
        box->CancelSpeech();
    }
    auto after = Run(4.0);

    double followerAt = FirstTime(after, [&](const Frame& f) { return f.text == follower; });
    EXPECT_NEAR(followerAt, row.followerTextAt, SLACK);
    // The first line may have been visible before the cut, after it or both, so the question
    // whether it appeared is put to the joined frames.
    before.insert(before.end(), after.begin(), after.end());
    EXPECT_EQ(EverShows(before, "first"), row.firstAppears);
    double full = FirstTime(after, [&](const Frame& f) { return f.text == follower && f.imageAlpha >= 1; });
    // The follower has no delay, so it needs the 0.25 s fade in plus some frames; 0.4 s leaves no
    // room for another wait.
    EXPECT_LT(full, followerAt + 0.4) << follower << " shows after its turn comes";
    if (cut == CutIn::ShowSpeech) {
        // Checked for ShowSpeech alone: after a cancel the queued line is the follower and is
        // meant to appear.
        for (auto& f : after) EXPECT_NE(f.text, "queued") << "lines queued behind the first are dropped";
    }
}

// Two ways to cut in times four states gives eight tests, with names such as
// ShowSpeechWhileWaiting and CancelWhileShown.
INSTANTIATE_TEST_SUITE_P(States, SpeechBoxCutInTest,
                         ::testing::Combine(::testing::Values(CutIn::ShowSpeech, CutIn::CancelSpeech),
                                            ::testing::ValuesIn(CUT_IN_ROWS)),
                         [](const auto& rowInfo) {
                             return std::string(std::get<0>(rowInfo.param) == CutIn::ShowSpeech ? "ShowSpeech"
                                                                                               : "Cancel") +
                                    std::get<1>(rowInfo.param).name;
                         });

TEST_F(SpeechBoxTest, CancelOnAnIdleBoxChangesNothing) {
    box->CancelSpeech();
    // The handler the bubble's button names in the scene, called directly, as a hidden bubble
    // takes no taps.
    box->OnUISpeechClick();
    EXPECT_EQ(box->SpeechTextState(), State::NotActive);
    EXPECT_TRUE(QueueLogLines().empty());
}

TEST_F(SpeechBoxTest, HideHidesAtOnceKeepsTheQueueAndTheNextShowDropsIt) {
    int finished = 0;
    box->ShowSpeech({{"hidden_head", 0.0f, 5.0f}, {"hidden_tail", 0.0f, 1.0f}});
    box->OnSpeechFinished = [&] { ++finished; };
    Run(1.0);
    ASSERT_EQ(image->GetColor().a, 1.0f);

    box->HideSpeech();
    EXPECT_EQ(box->SpeechTextState(), State::NotActive);
    EXPECT_EQ(image->GetColor().a, 0.0f);
    EXPECT_EQ(label->GetColor().a, 0.0f);
    EXPECT_FALSE(image->mReceivesTaps);
    // The line on screen stays in the queue until it is done, so hiding it leaves the head as well
    // as the tail.
    EXPECT_EQ(box->SpeechBubbleTexts().size(), 2u);

    // Long enough for both lines had they gone on: the head had 4.5 s left and the tail needs 1.5
    // s.
    auto idle = Run(7.0);
    for (auto& f : idle) EXPECT_EQ(f.imageAlpha, 0.0f) << "nothing resumes by itself, at " << f.t;

    box->ShowSpeech({{"after_hide", 0.0f, 1.0f}});
    EXPECT_EQ(box->SpeechBubbleTexts().size(), 1u);
    auto frames = Run(2.0);
    EXPECT_TRUE(EverShows(frames, "after_hide"));
    EXPECT_FALSE(EverShows(frames, "hidden_head"));
    EXPECT_FALSE(EverShows(frames, "hidden_tail"));
    // The new line has run to its end by now and emptied the queue, so a callback that survived
    // the hide would have been called.
    EXPECT_EQ(finished, 0) << "HideSpeech clears the finished callback";
    EXPECT_TRUE(log.Contains("Speech queue is empty"));
}

TEST_F(SpeechBoxTest, HidingALineThatHasJustBegunToAppearKeepsTheBoxHidden) {
    box->ShowSpeech({{"just_begun", 0.5f, 2.0f}});
    while (box->SpeechTextState() != State::FadeIn) world.Step(FRAME);
    box->HideSpeech();
    // Four times the length of a fade in, so a fade that carried on after the hide would show up
    // as alpha.
    auto frames = Run(1.0);
    for (auto& f : frames) EXPECT_EQ(f.imageAlpha, 0.0f) << "at " << f.t;
}

TEST_F(SpeechBoxTest, InitializeEmptiesTheQueueAndHidesTheBoxKeepingItsTint) {
    box->ShowSpeech({{"before_start", 0.0f, 5.0f}, {"left_over", 0.0f, 1.0f}});
    Run(1.0);
    box->Initialize();
    EXPECT_TRUE(box->SpeechBubbleTexts().empty());
    EXPECT_EQ(box->SpeechTextState(), State::NotActive);
    EXPECT_FALSE(image->mReceivesTaps);
    // The colours given in the scene with their alpha at 0: the tint has to survive, as later
    // fades change the alpha of the same colour.
    EXPECT_EQ(image->GetColor(), (eng::Color{1, 0.9f, 0.8f, 0}));
    EXPECT_EQ(label->GetColor(), (eng::Color{0.1f, 0.2f, 0.3f, 0}));
    box->ShowSpeech({{"after_start", 0.0f, 1.0f}});
    auto frames = Run(2.0);
    EXPECT_TRUE(EverShows(frames, "after_start"));
    EXPECT_FALSE(EverShows(frames, "left_over"));
}

// A finger on the bubble. The line waits 0.5 s, fades in to 0.75 and would
// begin to fade out at 2.75.
struct TapRow {
    const char* name;
    // Passed on as the line's fourth value, which decides whether a tap may end it.
    bool clickWillClose;
    double tapAt;
    double fadeOutAt;
};

// A tap at 0.6 ends the fade in and leaves the full 2.0 s to run, so the fade out begins at about
// 2.617. That is 0.133 before the untouched 2.75 and so outside SLACK, which keeps this row
// distinct from the ones where the tap does nothing.
const TapRow TAP_ROWS[] = {
    {"ClosableWhileShown", true, 1.0, 1.0 + FRAME},
    {"ClosableWhileFadingIn", true, 0.6, 0.6 + FRAME + 2.0},
    {"NotClosable", false, 1.0, 2.75},
    // The bubble takes no taps before it begins to appear.
    {"ClosableWhileWaiting", true, 0.3, 2.75},
};

void PrintTo(const TapRow& row, std::ostream* out) { *out << row.name; }

class SpeechBoxTapTest : public SpeechBoxTest, public ::testing::WithParamInterface<TapRow> {};

TEST_P(SpeechBoxTapTest, TapEndsTheLineOnlyWhenItMay) {
    const TapRow& row = GetParam();
    box->ShowSpeech({{"tapped", 0.5f, 2.0f, row.clickWillClose}});
    // The tap is queued after the frame at tapAt, so the box meets it one frame later; hence the +
    // FRAME in the rows.
    RunTo(row.tapAt);
    TapBox();
    auto frames = Run(3.5);
    double fadeOut = FirstTime(frames, [](const Frame& f) { return f.state == State::FadeOut; });
    EXPECT_NEAR(fadeOut, row.fadeOutAt, SLACK);
    EXPECT_EQ(frames.back().imageAlpha, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Taps, SpeechBoxTapTest, ::testing::ValuesIn(TAP_ROWS),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(SpeechBoxTest, TwoQuickTapsAsTheLineAppearsLeaveTheBoxHidden) {
    box->ShowSpeech({{"double_tapped", 0.5f, 2.0f}});
    while (box->SpeechTextState() != State::FadeIn) world.Step(FRAME);
    // The first tap ends the fade in and the second ends the shown state, a frame apart, so the
    // fade out begins when the bubble has hardly begun to appear.
    TapBox();
    world.Step(FRAME);
    ASSERT_EQ(box->SpeechTextState(), State::Shown);
    TapBox();
    world.Step(FRAME);
    ASSERT_EQ(box->SpeechTextState(), State::FadeOut);
    auto frames = Run(1.0);
    EXPECT_EQ(frames.back().state, State::NotActive);
    // Holds from the first frame after the second tap: neither the fade in cut short nor the fade
    // out may lift the bubble back into view.
    for (auto& f : frames) EXPECT_EQ(f.imageAlpha, 0.0f) << "at " << f.t;
}

// The box takes the text's width plus 70, up to its greatest width; a text
// that does not fit shrinks its font instead.
enum class MaxWidth { BoxDefault, Screen1220, ExactFit, OneUnderFit };

struct SizeRow {
    const char* name;
    int characters;
    MaxWidth maxWidth;
    // The label's auto size before the line is shown. In every row but LongTextUnderTheBoxsOwnMax
    // it is the opposite of the expected result, so the box must set it itself, both on and off.
    bool autoSizeBefore;
    bool capped;
};

// The limit is inclusive: a box that needs exactly the greatest width is not capped, one that
// needs a single unit more is.
const SizeRow SIZE_ROWS[] = {
    {"ShortText", 10, MaxWidth::BoxDefault, true, false},
    {"LongTextUnderTheBoxsOwnMax", 80, MaxWidth::BoxDefault, false, false},
    {"LongTextOverAScreensMax", 80, MaxWidth::Screen1220, false, true},
    {"ExactlyAtMax", 30, MaxWidth::ExactFit, true, false},
    {"OneUnitOverMax", 30, MaxWidth::OneUnderFit, false, true},
};

void PrintTo(const SizeRow& row, std::ostream* out) { *out << row.name; }

class SpeechBoxSizeTest : public SpeechBoxTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(SpeechBoxSizeTest, BoxFitsItsTextUpToTheGreatestWidth) {
    const SizeRow& row = GetParam();
    std::string text(size_t(row.characters), 'w');
    float textWidth = world.Text().Width(text, FONT_SIZE);
    float fitted = textWidth + 70;
    // The box's own limit, kept here for comparison; it is not passed to the box in the BoxDefault
    // rows.
    float maxWidth = 2000;
    switch (row.maxWidth) {
    case MaxWidth::BoxDefault: break;
    case MaxWidth::Screen1220: maxWidth = 1220; break;
    case MaxWidth::ExactFit: maxWidth = fitted; break;
    case MaxWidth::OneUnderFit: maxWidth = fitted - 1; break;
    }
    if (row.maxWidth != MaxWidth::BoxDefault) box->SetMaxWidth(maxWidth);
    label->SetAutoSize(row.autoSizeBefore);

    box->ShowSpeech({{text, 0.0f, 1.0f}});
    auto frames = Run(0.5);
    double appears = FirstTime(frames, [](const Frame& f) { return f.imageAlpha > 0; });
    // Also stops the test when the line did not appear at all, since `appears` is then infinity
    // and the loop below would check nothing.
    ASSERT_LT(appears, 0.5);
    for (auto& f : frames)
        if (f.t >= appears) {
            // Looks at the first visible frame alone, because a box resized a frame later would be
            // seen to jump.
            EXPECT_FLOAT_EQ(f.width, row.capped ? maxWidth : fitted) << "sized before it shows, at " << f.t;
            break;
        }
    EXPECT_FLOAT_EQ(imageRect->Size().y, BOX_HEIGHT);
    EXPECT_FLOAT_EQ(labelRect->Size().x, imageRect->Size().x);
    EXPECT_FLOAT_EQ(labelRect->Size().y, imageRect->Size().y);
    EXPECT_EQ(label->AutoSize(), row.capped);
    // A capped box need not shrink its font: in OneUnitOverMax the limit is 69 above the bare text
    // width, because the 70 of padding is what no longer fits.
    if (textWidth > maxWidth) {
        EXPECT_LT(label->DrawnFontSize(labelRect->Size().x, labelRect->Size().y), FONT_SIZE) << "the font shrinks";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SpeechBoxSizeTest, ::testing::ValuesIn(SIZE_ROWS),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Left-anchored boxes hang from the middle of their left edge and widen to
// the right; right-anchored ones the other way.
TEST_F(SpeechBoxTest, AnchorSideAndPositionPlaceTheBoxEdge) {
    struct Row {
        bool isLeft;
        eng::Vec2 position;
    };
    // On the 1920 by 1080 canvas these give a left edge at 138 with the middle at 930, a right
    // edge at 1690 with the middle at 150, and a left edge at 60 with the middle at 540.
    const Row rows[] = {{true, {138, 390}}, {false, {-230, -390}}, {true, {60, 0}}};
    std::string text(20, 'w');
    float width = world.Text().Width(text, FONT_SIZE) + 70;
    for (const Row& row : rows) {
        // The previous row's line is still on screen after its 0.5 s, and a new one would first
        // have to wait for its fade out; Initialize clears it away at once.
        box->Initialize();
        box->ChooseHorizontalAnchore(row.isLeft);
        box->SetPosition(row.position);
        box->ShowSpeech({{text, 0.0f, 1.0f}});
        Run(0.5);
        eng::CanvasPlacement placement;
        ASSERT_TRUE(eng::PlaceOnCanvas(*image->Owner(), placement));
        // The edge on the anchored side must not depend on the text's width, so that edge is
        // compared and the width is checked separately.
        float edge = row.isLeft ? placement.Min().x : placement.Max().x;
        float expectedEdge = row.isLeft ? row.position.x : 1920 + row.position.x;
        EXPECT_FLOAT_EQ(edge, expectedEdge) << (row.isLeft ? "left" : "right");
        EXPECT_FLOAT_EQ(placement.Max().x - placement.Min().x, width);
        EXPECT_FLOAT_EQ((placement.Min().y + placement.Max().y) / 2, 540 + row.position.y);
    }
}
