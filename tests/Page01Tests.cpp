// Page 1, Adrian's flat, played headless on the bundled assets from the
// scene "Page1Scene": the opening, the cat, the walks, the fortune ball, the
// coffee, the door, the basket and the way out, asserted on the trace and on
// what the player would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LiveGameTestSupport.h"
#include "app/AssetCheck.h"
#include "overlay/GameMenuCanvasScript.h"
#include "platform/Localization.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/page01/Page01Script.h"

namespace {

using namespace livegame;
using State = Page01Script::SCREEN_STATE;

// One run of the game that starts on page 1's scene.
struct Page1Game : PageGame<Page01Script> {
    // Tests that resume from a checkpoint call WriteSave on `data` before they build this object,
    // so the save is already in the folder when the game starts. An untouched folder gives a fresh
    // start with the full opening.
    explicit Page1Game(const fs::path& data) : PageGame(data, "Page1Scene") {}
};

// ---- Steps of the page, as a player takes them ----

const std::string START_IDLE = WaitState("StartIdle");
// The step strings are built from one another during static initialisation, which runs from top to
// bottom within one file. A step must therefore stand below the strings it uses. TO_BALL_HELD, for
// instance, has to follow START_IDLE, WAKE_CAT, KNOCK_BALL and PICK_UP, or it would be joined from
// strings that are not constructed yet.
const std::string WAKE_CAT = "tap UICatA\n" + WaitState("CatUpIdle");
// CatTo('D') gives "tap UICatD" followed by a wait for CatUpIdle. The cat must already be awake
// and standing somewhere else, because the spot of its own place is switched off and the tap would
// land on the background.
std::string CatTo(char place) { return std::string("tap UICat") + place + "\n" + WaitState("CatUpIdle"); }
// This needs the cat at D, where panel 2 becomes tappable. The wait runs through the fall and the
// waking up to Adrian's first idle, so whatever follows can start with a walk.
const std::string KNOCK_BALL = "tap UIPanel2\n" + WaitState("AdrianIdle");
// The wait is for AdrianIdle and not for the place asked for. WalkTo('D') before the ball is on
// the table would also come back, but with Adrian at C, so the caller has to know which walks the
// page allows at that moment.
std::string WalkTo(char place) { return std::string("tap UIAndrian") + place + "\n" + WaitState("AdrianIdle"); }
// The tap is the same as in KNOCK_BALL, and only the state of the page tells them apart. Here
// Adrian must stand at C with the ball still on the floor, which is why TO_BALL_HELD puts
// WalkTo('C') between the two.
const std::string PICK_UP = "tap UIPanel2\n" + WaitState("HoldBall_Idle");
const std::string TO_BALL_HELD = START_IDLE + WAKE_CAT + CatTo('D') + KNOCK_BALL + WalkTo('C') + PICK_UP;

// Swipes from the middle of panel 2 (canvas units, seconds), and device jolts (g²).
const std::string WEAK_SWIPE = "drag UIPanel2 -300 0 1.0\n";        // about 300 units a second
// The length is sqrt(1400² + 700²), about 1565 units in one second. By the half-second sum in the
// swipe axes test that makes 30 * (1565 / 1080)², about 63, which lies inside the band from 50 to
// 100 that the strength cases call gentle.
const std::string GENTLE_SWIPE = "drag UIPanel2 -1400 -700 1.0\n";  // about 1570 units a second
// The length is 1700 units in 0.6 s, or about 2833 a second. The same sum gives 30 * (2833 /
// 1080)², about 206, well above the 100 from which a swipe counts as brisk. WEAK_SWIPE reaches
// only about 2.3.
const std::string BRISK_SWIPE = "drag UIPanel2 -1500 -800 0.6\n";   // about 2830 units a second
// A press and release without movement measures a strength of zero. While the page still waits for
// a stronger shake it brings up the hint, just as a plain tap on panel 2 does.
const std::string STILL_PRESS = "drag UIPanel2 0 0 0.4\n";
// The three jolts are graded so that the rules can be told apart. This one is used where even a
// hard shake has to stay regular, the 4 is fast on the third shake, and the 2.6 counts as a shake
// but stays regular until the fifth.
const std::string VIOLENT_SHAKE = "shake 9\n";
const std::string STRONG_SHAKE = "shake 4\n";
const std::string GENTLE_SHAKE = "shake 2.6\n";

// From a shake to Adrian holding the ball again (a regular shake) or the ball
// on the table (a fast one); panel 2 is tapped as soon as it takes the tap.
const std::string AFTER_REGULAR = WaitState("ShowBallResults") + "wait 0.6\ntap UIPanel2\n" + WaitState("HoldBall_Idle");
// Panel 2 takes taps from about 0.5 s after the answer appears, and the page turns the ball back
// by itself at 3.5 s, so a tap at 0.6 s falls safely between the two. After a fast shake Adrian
// goes on to put the ball on the table, hence the wait for AdrianIdle where AFTER_REGULAR waits
// for HoldBall_Idle.
const std::string AFTER_FAST = WaitState("ShowBallResults") + "wait 0.6\ntap UIPanel2\n" + WaitState("AdrianIdle");
const std::string TO_BALL_ON_TABLE = TO_BALL_HELD + BRISK_SWIPE + AFTER_REGULAR + BRISK_SWIPE + AFTER_FAST;

// Needs Adrian at D with the ball on the table and the cup not yet taken. The order matters, since
// each step switches on the spot for the next one. The drawer is tapped twice because the first
// tap pulls it open and the second takes the spoon. It ends with Adrian awake and idle at D.
const std::string COFFEE = "tap UICoffieeCup\n" + WaitState("AdrianIdle") + "tap UICoffieButton\n" +
                           WaitState("AdrianIdle") + "tap UICoffeeDrawer\n" + WaitState("AdrianIdle") +
                           "tap UICoffeeDrawer\n" + WaitState("AdrianIdle") + "tap UICoffeeDrink\n" +
                           WaitState("AdrianIdle");
// Starts when Adrian is already sitting at the basket. Three taps on panel 3 each return to
// AdrianBasketIdle, and the third leaves his hand in the basket, which moves the offer to panel 5.
// That last tap brings out the key and ends in AdrianIdle at G.
const std::string BASKET = "tap UIPanel3\n" + WaitState("AdrianBasketIdle") + "tap UIPanel3\n" +
                           WaitState("AdrianBasketIdle") + "tap UIPanel3\n" + WaitState("AdrianBasketIdle") +
                           "tap UIPanel5\n" + WaitState("AdrianIdle");

// Slack in seconds for comparing trace times. Events are stamped with the time of the frame they
// happen in, so an event that is due between two frames shows up slightly late.
constexpr double TOLERANCE = 2.5 * FRAME;
// A box that is showing a line lets it fade out (0.25 s) before the next one.
constexpr double AFTER_A_FADE = 0.25 + 4 * FRAME;

// The origin for the times of the opening. The result is negative while the page has not logged
// its first state, so callers run the game for 0.2 s first, and those that build on the number
// check it with ASSERT_GE.
double StartOf(const Trace& trace) { return trace.LogTime("Screen state from: None to: ShowPanel1"); }
// A sprite's alpha now; -1 where the page has no such sprite.
float SpriteAlpha(Page1Game& game, const std::string& name, LiveGame::Where where = LiveGame::Where::current()) {
    // The default for `where` is evaluated at the call, so Get is given the place in the test that
    // asked and not this helper. The -1 lies outside the range of an alpha, so a check for exactly
    // 0 fails on a missing sprite and does not mistake it for a faded one.
    auto* sprite = game.Get<eng::SpriteImage>(name, where);
    return sprite ? sprite->GetColor().a : -1.0f;
}
// A label's text and alpha now; empty and -1 where the page has no such label.
std::pair<std::string, float> LabelOf(Page1Game& game, const std::string& name,
                                      LiveGame::Where where = LiveGame::Where::current()) {
    // A missing label gives an empty text along with the -1. Tests that only bound the alpha from
    // above need the text check beside it, because -1 would pass a test such as "less than 0.2".
    auto* label = game.Get<eng::TextLabel>(name, where);
    return label ? std::pair{label->Text(), label->GetColor().a} : std::pair{std::string(), -1.0f};
}
// Gives the times at which `clip` was fired on soundsChannel in the half-open span from `from` up
// to but not including `to`. Both ends are moved down by 1e-9, so a sound stamped exactly at a
// border goes to the later span and is not lost to rounding or counted twice when spans follow one
// another.
std::vector<double> OneShots(const Trace& trace, const std::string& clip, double from, double to) {
    return Times(trace.All("sound", [&](const json& r) {
        double t = r["t"].get<double>();
        return r["channel"] == "soundsChannel" && r["op"] == "one_shot" && r["clip"] == clip && t >= from - 1e-9 &&
               t < to - 1e-9;
    }));
}

// ---- The opening ----

TEST(Page01Opening, LinesPanelsAndTheFirstWaitingStateKeepTheirTimes) {
    fs::path data = TempFolder("p1-open");
    Page1Game game(data);
    // The page needs a few frames to log its first state change, and t0 is read from that line.
    // The later times are offsets from t0, so the test does not depend on how long the scene took
    // to come up.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.2\n"));
    double t0 = StartOf(game.ReadTrace());
    ASSERT_GE(t0, 0);
    // Where panels 1 and 2 wait before they slide in. They are kept by name because the checks
    // further down compare against them twice, once just before the slide is due and once just
    // after it has begun.
    const eng::Vec3 panel1Entrance{1.46f, -2.4f, 0}, panel2Entrance{0, 7, 0};
    EXPECT_EQ(game.Position("Panel1"), panel1Entrance);
    // Off the left of a phone's 19.5:9 screen as well as a 16:9 one.
    EXPECT_EQ(game.Position("Panel3"), (eng::Vec3{-9, 0, 0}));
    EXPECT_EQ(game.Position("Panel5"), (eng::Vec3{12, 0, 0}));
    EXPECT_GT(SpriteAlpha(game, "TopWhiteLayer"), 0.5f);
    EXPECT_FALSE(game.Active("PauseButton"));

    // RunTo takes absolute times and the game only moves forward, so the checks stand in rising
    // order. Each movement is caught between two stops: 7.45 and 7.6 around the start of panel 1
    // at 7.5, 7.85 and 8.0 around panel 2 at 7.9, and 8.85 and 9.0 around the first waiting state
    // at 8.9.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 1.1));
    EXPECT_FLOAT_EQ(SpriteAlpha(game, "TopWhiteLayer"), 0.0f);
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 7.45));
    EXPECT_EQ(game.Position("Panel1"), panel1Entrance) << "panel 1 moved before 7.5 s";
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 7.6));
    EXPECT_NE(game.Position("Panel1"), panel1Entrance);
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 7.85));
    EXPECT_EQ(game.Position("Panel2"), panel2Entrance) << "panel 2 moved before 7.9 s";
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 8.0));
    EXPECT_NE(game.Position("Panel2"), panel2Entrance);
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 8.85));
    EXPECT_FALSE(game.Active("PauseButton"));
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 9.0));
    for (const char* panel : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel6"})
        EXPECT_EQ(game.Position(panel), (eng::Vec3{0, 0, 0})) << panel;
    EXPECT_TRUE(game.Active("PauseButton"));

    // The latest line checked here is due at 8.9 + 7.0 = 15.9 s, so 17 s leaves room for it. The
    // trace is read once after that and covers the whole opening.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 17));
    Trace trace = game.ReadTrace();
    EXPECT_NEAR(StateTime(trace, "StartIdle") - t0, 8.9, TOLERANCE);
    EXPECT_NEAR(game.LineTime("page_01_A_01", 1) - t0, 2.0, TOLERANCE);
    EXPECT_NEAR(game.LineTime("page_01_A_02", 2) - t0, 4.0, TOLERANCE);
    // Adrian talks in his sleep, 7 s after the page begins to wait.
    EXPECT_NEAR(game.LineTime("page_01_B_02", 1) - t0, 8.9 + 7.0, TOLERANCE);
    for (auto& line : game.Lines()) EXPECT_EQ(line.text, eng::Localization::Get(line.term));
    // Must come before front(), which needs at least one line. The check after it closes a gap: if
    // a translation were missing and Get handed back the term itself, the comparison in the loop
    // above would still hold, so one text is compared with its own term.
    ASSERT_FALSE(game.Lines().empty());
    EXPECT_NE(game.Lines().front().text, "page_01_A_01");
    // Only the sleeping cat can be tapped.
    EXPECT_TRUE(game.Active("UICatA"));
    for (const char* spot : {"UICatB", "UICatC", "UICatD", "UICatE", "UICatF", "UIAndrianB", "UIPanel2"})
        EXPECT_FALSE(game.Active(spot)) << spot;
    EXPECT_EQ(Milestones(trace), std::vector<int>{5});
}

// ---- Where the speech boxes speak ----

// The image of the overlay's speech box 1 or 2: a shown bubble takes the taps
// on it, so it hides whatever lies under it. A fatal failure when there is none.
void BubbleOf(Page1Game& game, int box, eng::SceneObject*& image) {
    // The ASSERT macros leave a function with a plain return, so they only compile in one that
    // returns void. That is why the image goes out through a reference. They also leave only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test before it uses a null
    // image.
    std::vector<GameMenuCanvasScript*> menus = game.World().FindComponents<GameMenuCanvasScript>(true);
    ASSERT_FALSE(menus.empty()) << "no overlay";
    SpeechBoxManager* manager = box == 1 ? menus.front()->mSpeechBox1 : menus.front()->mSpeechBox2;
    ASSERT_NE(manager, nullptr) << "no speech box " << box;
    image = manager->Owner()->FindDescendant("SpeechBoxImage");
    ASSERT_NE(image, nullptr) << "speech box " << box << " has no SpeechBoxImage";
}
// Chosen over the function above by the type of the third argument. It finds the image and works
// out its rectangle on the canvas at the moment of the call, so it has to be called again after
// the bubble has been resized.
void BubbleOf(Page1Game& game, int box, eng::CanvasPlacement& placement) {
    eng::SceneObject* image = nullptr;
    ASSERT_NO_FATAL_FAILURE(BubbleOf(game, box, image));
    ASSERT_TRUE(eng::PlaceOnCanvas(*image, placement)) << "speech box " << box << " is not on a canvas";
}
// Compares the bubble with the overlay's own canvas size, whose lower corner is at 0, 0, so the
// check holds for whatever screen shape the run uses. The four edges are separate EXPECTs, so one
// run reports each side that sticks out.
void ExpectOnScreen(Page1Game& game, const eng::CanvasPlacement& bubble, const std::string& what) {
    std::vector<GameMenuCanvasScript*> menus = game.World().FindComponents<GameMenuCanvasScript>(true);
    eng::Canvas* overlay = menus.empty() ? nullptr : menus.front()->Owner()->GetComponent<eng::Canvas>();
    ASSERT_NE(overlay, nullptr) << "no overlay canvas";
    eng::Vec2 canvas = overlay->Size();
    EXPECT_GE(bubble.Min().x, 0) << what;
    EXPECT_GE(bubble.Min().y, 0) << what;
    EXPECT_LE(bubble.Max().x, canvas.x) << what;
    EXPECT_LE(bubble.Max().y, canvas.y) << what;
}

TEST(Page01SpeechBoxes, TheOpeningLinesShowOnScreen) {
    fs::path data = TempFolder("p1-open-boxes");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.2\n"));
    double t0 = StartOf(game.ReadTrace());
    // Half a second after the second line is due, so both boxes have received their line. The two
    // ASSERT_NEAR checks confirm that before any placement is measured, since a box that has not
    // spoken need not be where its line puts it.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 4.5));
    ASSERT_NEAR(game.LineTime("page_01_A_01", 1) - t0, 2.0, TOLERANCE);
    ASSERT_NEAR(game.LineTime("page_01_A_02", 2) - t0, 4.0, TOLERANCE);
    // Line A_01 is spoken in box 1 and A_02 in box 2, so the box number serves to build the name
    // of the line in the failure message as well.
    for (int box : {1, 2}) {
        eng::CanvasPlacement bubble;
        ASSERT_NO_FATAL_FAILURE(BubbleOf(game, box, bubble));
        ExpectOnScreen(game, bubble, "page_01_A_0" + std::to_string(box) + " in box " + std::to_string(box));
    }
}

// Where the boxes rest for the rest of the page, a bubble of the greatest
// width the page allows stays on screen and off every hot spot the player
// may need while that box can speak.
TEST(Page01SpeechBoxes, AtTheirRestingPlacesTheBubblesLeaveTheNeededHotSpotsFree) {
    // One row for each speech box, with the hot spots that must stay reachable while that box may
    // be speaking. A spot missing from a row is deliberately not checked: box 2 is silent by the
    // time of the coffee, so those spots appear only under box 1.
    struct Rest {
        int box;
        std::vector<const char*> needed;
    };
    const Rest rests[] = {
        // Box 1 speaks for Adrian and the page all through.
        {1, {"UICatA", "UICatB", "UICatC", "UICatD", "UICatE", "UICatF", "UIAndrianB", "UIAndrianC", "UIAndrianD",
             "UIAndrianE", "UIAndrianF", "UIAndrianG", "UIBasket", "UICoffieeCup", "UICoffieButton", "UICoffeeDrawer",
             "UICoffeeDrink", "UIPanel2", "UIPanel3", "UIPanel5", "UIPanel6"}},
        // Box 2 speaks while the cat has been to D, and a line that is fading in
        // when the ball falls keeps its show time into Adrian's first idle.
        {2, {"UICatA", "UICatB", "UICatC", "UICatD", "UICatE", "UICatF", "UIPanel2", "UIAndrianB", "UIAndrianC",
             "UIAndrianD", "UIAndrianF"}},
    };
    constexpr float GREATEST_WIDTH = 1520;  // the page's SetMaxWidth for both boxes
    fs::path data = TempFolder("p1-rest-boxes");
    Page1Game game(data);
    // At StartIdle the opening moves are over and the boxes are at rest. Only UICatA is active at
    // this point, yet the other spots are measured too: the lookup and the placement must work on
    // objects that are switched off.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE));
    for (const Rest& rest : rests) {
        eng::SceneObject* image = nullptr;
        ASSERT_NO_FATAL_FAILURE(BubbleOf(game, rest.box, image));
        auto* rect = image->GetComponent<eng::RectTransform>();
        ASSERT_NE(rect, nullptr);
        // Only the width is forced and the height stays as it is. This stands in for the longest
        // line the page could show, so the test does not depend on which texts happen to be long
        // in the current language.
        rect->SetSize({GREATEST_WIDTH, rect->Size().y});
        eng::CanvasPlacement bubble;
        ASSERT_NO_FATAL_FAILURE(BubbleOf(game, rest.box, bubble));
        std::string box = "box " + std::to_string(rest.box);
        ExpectOnScreen(game, bubble, box);
        for (const char* name : rest.needed) {
            eng::SceneObject* object = game.Object(name);
            ASSERT_NE(object, nullptr);
            eng::CanvasPlacement spot;
            ASSERT_TRUE(eng::PlaceOnCanvas(*object, spot)) << name;
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges count as apart: a spot that ends at x = 400 beside a bubble that
            // starts at x = 400 is free.
            bool apart = spot.Max().x <= bubble.Min().x || bubble.Max().x <= spot.Min().x ||
                         spot.Max().y <= bubble.Min().y || bubble.Max().y <= spot.Min().y;
            EXPECT_TRUE(apart) << box << " covers " << name;
        }
    }
}

// ---- The cat ----

struct HintCase {
    // Becomes part of the test's name through NameOf. googletest accepts only letters, digits and
    // underscores there, and each name in a suite must be unique.
    const char* name;
    const char* beforeHint;  // what the player does in the first 30 s
    // Whether the arrow is expected. With false the test also demands that the arrow's clip was
    // never started, which is stricter than finding it hidden at the end.
    bool arrow;
};
// googletest finds this overload by the type of the parameter and uses it in its failure output.
// Without it the struct would be printed as raw bytes, pointers included. The other case structs
// have one for the same reason.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class Page01CatHint : public testing::TestWithParam<HintCase> {};

TEST_P(Page01CatHint, TheArrowPointsAtTheCatAfterThirtySecondsUnlessItWasTapped) {
    const HintCase& c = GetParam();
    fs::path data = TempFolder("p1-hint");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + c.beforeHint));
    double idle = StateTime(game.ReadTrace(), "StartIdle");
    // Six seconds beyond the time the arrow is due, so that it has come in, played Arrow_Down once
    // and settled into its loop. In the tapped case the same stretch shows that the tap at 20 s
    // really called the hint off and did not merely delay it.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(idle + 36));
    Trace trace = game.ReadTrace();
    auto down = ClipPlays(trace, "HintsArrowGAF", "Arrow_Down");
    if (!c.arrow) {
        EXPECT_TRUE(down.empty());
        EXPECT_FALSE(game.Active("HintsArrowGAF"));
        return;
    }
    // The size is asserted first because front() is read right after it. Exactly one play also
    // shows that the pointing afterwards comes from the looping Arrow_Idle and not from the entry
    // being started over and over.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down.front()["t"].get<double>() - idle, 30.0, TOLERANCE);
    EXPECT_TRUE(game.Active("HintsArrowGAF"));
    // The arrow goes on pointing until the cat is tapped.
    EXPECT_EQ(game.Sequence("HintsArrowGAF"), "Arrow_Idle");
    auto* arrow = game.Get<eng::MovieClip>("HintsArrowGAF");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetWrapMode(), eng::WrapMode::Loop);
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UICatA\nwait 0.1\n"));
    EXPECT_FALSE(game.Active("HintsArrowGAF"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Page01CatHint,
                         testing::Values(HintCase{"Untouched", "", true},
                                         HintCase{"TappedAfterTwentySeconds", "wait 20\ntap UICatA\n", false}),
                         NameOf<HintCase>);

// Each jump plays the cat's landing sounds on its own timetable.
TEST(Page01Cat, JumpSoundsFollowTheirTimetable) {
    // The starting place is not stored, since each jump begins where the previous one ended.
    // Moving or removing a row therefore changes the jump that the next row describes, and with it
    // the times that row needs.
    struct Jump {
        char to;
        std::vector<double> sounds;  // seconds after the jump starts
    };
    const Jump route[] = {
        {'B', {}},               // A_B makes no sound
        {'D', {3.0, 4.8}},       // B_D
        {'F', {0.0}},            // D_F: on the next frame
        {'D', {1.8, 2.6, 3.0}},  // F_D
        {'E', {0.0}},            // D_E
        {'C', {0.1}},            // E_C
        {'E', {2.6}},            // C_E
        {'D', {0.2, 0.6}},       // E_D
        {'A', {0.0, 0.4}},       // D_A
        {'E', {3.8}},            // A_E
        {'F', {0.6}},            // E_F
        {'E', {1.8}},            // F_E
        {'B', {0.1}},            // E_B
        {'E', {5.9}},            // B_E
    };
    fs::path data = TempFolder("p1-jumps");
    Page1Game game(data);
    // The whole route goes into one script and is judged afterwards from the trace. The first loop
    // below finds when each jump began, and the second gives each jump the sounds between its
    // start and the next one.
    std::string script = START_IDLE + WAKE_CAT;
    for (auto& j : route) script += CatTo(j.to);
    ASSERT_NO_FATAL_FAILURE(game.Play(script));
    Trace trace = game.ReadTrace();
    std::vector<double> starts;
    char at = 'A';
    for (auto& j : route) {
        // The search begins one frame after the previous jump, so a place visited several times
        // gives its next visit and not the first one again. E is the target five times on this
        // route, and each of them needs its own start time.
        double start = StateTime(trace, std::string("CatGoTo") + j.to, starts.empty() ? 0 : starts.back() + FRAME);
        ASSERT_GE(start, 0) << at << "_" << j.to;
        starts.push_back(start);
        at = j.to;
    }
    // Closes the span of the last jump, so that starts[i + 1] exists for the final row as well.
    // The extra second lies beyond the end of the run and cuts nothing off.
    starts.push_back(game.Time() + 1);
    at = 'A';
    for (size_t i = 0; i < std::size(route); ++i) {
        std::string jump = std::string{at, '_', route[i].to};
        std::vector<double> heard = OneShots(trace, "Cat_Jumps_Air", starts[i], starts[i + 1]);
        ASSERT_EQ(heard.size(), route[i].sounds.size()) << jump;
        // The counts were asserted equal above, so the index is valid in both lists. A time of 0.0
        // in the table is raised to one frame, because such a sound is heard on the frame after
        // the jump starts and not on the same one.
        for (size_t k = 0; k < heard.size(); ++k)
            EXPECT_NEAR(heard[k] - starts[i], std::max(route[i].sounds[k], FRAME), TOLERANCE) << jump << " sound " << k;
        at = route[i].to;
    }
}

struct StandCase {
    const char* name;
    // A string and not a pointer, because the cases build it with CatTo and the result has to live
    // as long as the case. An empty route means the cat jumps to C straight from A.
    std::string route;  // jumps before the one to C
    const char* idle;
};
void PrintTo(const StandCase& c, std::ostream* os) { *os << c.name; }

class Page01CatAtC : public testing::TestWithParam<StandCase> {};

TEST_P(Page01CatAtC, TheCatStandsAtCFacingTheWayItCame) {
    const StandCase& c = GetParam();
    fs::path data = TempFolder("p1-c");
    Page1Game game(data);
    // The last jump decides the pose. Coming from A or B the cat ends in C_Stand_Idle, and coming
    // from D, E or F in C_Stand_Idle_Right, so the five cases cover each place from which C can be
    // reached.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + c.route + CatTo('C')));
    EXPECT_EQ(game.Sequence("Panel1CatGAF"), c.idle);
    EXPECT_EQ(game.State(), State::CatUpIdle);
    // A standing cat offers every place but its own.
    EXPECT_FALSE(game.Active("UICatC"));
    for (const char* spot : {"UICatA", "UICatB", "UICatD", "UICatE", "UICatF"}) EXPECT_TRUE(game.Active(spot)) << spot;
}

INSTANTIATE_TEST_SUITE_P(Cases, Page01CatAtC,
                         testing::Values(StandCase{"FromA", "", "C_Stand_Idle"},
                                         StandCase{"FromB", CatTo('B'), "C_Stand_Idle"},
                                         StandCase{"FromD", CatTo('D'), "C_Stand_Idle_Right"},
                                         StandCase{"FromE", CatTo('E'), "C_Stand_Idle_Right"},
                                         StandCase{"FromF", CatTo('F'), "C_Stand_Idle_Right"}),
                         NameOf<StandCase>);

TEST(Page01Cat, AtDTheLinesGoToBoxTwoAndTheArrowPointsAtPanelTwo) {
    fs::path data = TempFolder("p1-d");
    Page1Game game(data);
    // The script stops right at the tap, without the wait that CatTo would add, so that
    // game.Time() on the next line is the moment the jump starts.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + "tap UICatD\n"));
    double jump = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("CatUpIdle") + "wait 3\n"));
    Trace trace = game.ReadTrace();
    // The search starts from the jump, because CatUpIdle already occurred when the cat woke. The
    // arrow is timed from this landing, 2 s later, while the random line is timed from the jump,
    // 10 s later, so the test needs both moments.
    double landed = StateTime(trace, "CatUpIdle", jump);
    // The random line waits 10 s, in box 2 beside the cat.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(jump + 10.5));
    auto lines = game.Lines(jump);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().box, 2);
    EXPECT_TRUE(lines.front().term == "page_01_C_01" || lines.front().term == "page_01_C_03") << lines.front().term;
    EXPECT_NEAR(lines.front().t - jump, 10.0, TOLERANCE);
    // The trace is read again here because ReadTrace returns what had been recorded at the time of
    // the call. The copy read before RunTo ends earlier.
    auto arrow = ClipPlays(game.ReadTrace(), "HintsArrowGAF", "Arrow_Down_Panel02");
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_NEAR(arrow.front()["t"].get<double>() - landed, 2.0, TOLERANCE);
    EXPECT_EQ(game.Sequence("Panel2CatGAF"), "D_Stand_Idle");
    EXPECT_TRUE(game.Active("UIPanel2"));
    // A jump away takes the arrow with it.
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UICatC\nwait 0.1\n"));
    EXPECT_FALSE(game.Active("HintsArrowGAF"));
    EXPECT_EQ(game.Sequence("Panel2CatGAF"), "D_C");
}

TEST(Page01Cat, AJumpAwayFromDWithinTwoSecondsStopsTheHint) {
    fs::path data = TempFolder("p1-d-away");
    Page1Game game(data);
    // The cat leaves D after one second, and the jump to C with the three seconds behind it
    // carries the run well past the two-second mark. An arrow that had only been postponed would
    // therefore still turn up in the trace.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + CatTo('D') + "wait 1\n" + CatTo('C') + "wait 3\n"));
    EXPECT_TRUE(ClipPlays(game.ReadTrace(), "HintsArrowGAF", "Arrow_Down_Panel02").empty());
    EXPECT_FALSE(game.Active("HintsArrowGAF"));
}

TEST(Page01Cat, LandingAtEShowsItsTwoLines) {
    fs::path data = TempFolder("p1-e");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + CatTo('E')));
    // The inner call finds the start of the jump to E and the outer one the next CatUpIdle after
    // it. Without the inner call the result would be the earlier CatUpIdle from waking the cat.
    double landed = StateTime(game.ReadTrace(), "CatUpIdle", StateTime(game.ReadTrace(), "CatGoToE"));
    // The second line is due 0.25 + 5 + 0.25 + 7 = 12.5 s after the first, so 14 s is enough to
    // see it. Its tolerance is three times the usual one because several timed stages follow one
    // another and each can add its own frame.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(landed + 14));
    double first = game.LineTime("page_01_C_02", 1, landed - FRAME);
    EXPECT_NEAR(first - landed, 0.0, TOLERANCE);
    // Shown 5 s between 0.25 s fades, then 7 s of waiting.
    EXPECT_NEAR(game.LineTime("page_01_C_03", 1, first) - first, 0.25 + 5 + 0.25 + 7, 3 * TOLERANCE);
}

TEST(Page01Cat, KnockingTheBallDownWakesAdrian) {
    fs::path data = TempFolder("p1-fall");
    Page1Game game(data);
    // KNOCK_BALL is not used here, since it would wait until everything is over. The 0.05 s stops
    // the run inside BallFall, where both cat clips and Adrian's Wake_Up can be seen playing at
    // once.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + CatTo('D') + "tap UIPanel2\nwait 0.05\n"));
    EXPECT_EQ(game.State(), State::BallFall);
    EXPECT_EQ(game.Sequence("Panel1CatGAF"), "D_Fall");
    EXPECT_EQ(game.Sequence("Panel2CatGAF"), "D_Fall");
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "Wake_Up");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle")));
    Trace trace = game.ReadTrace();
    // SoundTime is negative when nothing matches, so "not less than 0" means the sound was played
    // at some moment of the run.
    EXPECT_GE(trace.SoundTime("backgroundMusicChannel", "play", "background_music2"), 0);
    EXPECT_GE(trace.SoundTime("soundsChannel", "one_shot", "D_Fall"), 0);
    EXPECT_TRUE(game.Active("Panel2AndrianGAF"));
    EXPECT_FALSE(game.Active("Panel2CatGAF"));
    // Ball1 is the ball on the floor and Ball2 the one on the table. Exactly one of the two is
    // shown, and the change from the first to the second comes with the fast shake.
    EXPECT_TRUE(game.Active("Panel1Ball1"));
    EXPECT_FALSE(game.Active("Panel1Ball2"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "A_Idle");
    for (const char* spot : {"UIAndrianB", "UIAndrianC", "UIAndrianD", "UIAndrianF"}) EXPECT_TRUE(game.Active(spot)) << spot;
    for (const char* spot : {"UIAndrianE", "UIAndrianG", "UIBasket", "UIPanel2", "UICatA"})
        EXPECT_FALSE(game.Active(spot)) << spot;
    EXPECT_EQ(Milestones(trace), (std::vector<int>{5, 8}));
    // The page's own lines after the crash, in box 1.
    double fall = StateTime(trace, "BallFall");
    ASSERT_NO_FATAL_FAILURE(game.RunTo(fall + 5));
    EXPECT_NEAR(game.LineTime("page_01_D_01", 1, fall) - fall, 1.5, TOLERANCE);
}

// ---- Taps that change nothing ----

struct IdleTapCase {
    // The start of the name is also used by the test: a case whose name begins with "Resumed" runs
    // from saved point 11, and any other from a fresh start. Renaming a case can therefore change
    // how it is set up.
    const char* name;
    std::string reach;  // brings the page to the moment of the tap
    const char* tap;
    const char* hit;    // what the finger lands on; empty: nothing
};
void PrintTo(const IdleTapCase& c, std::ostream* os) { *os << c.name; }

class Page01IgnoredTap : public testing::TestWithParam<IdleTapCase> {};

TEST_P(Page01IgnoredTap, TheTapMovesThePageNowhere) {
    const IdleTapCase& c = GetParam();
    fs::path data = TempFolder("p1-ignored");
    // rfind with position 0 can only match at the very beginning, so this is a test for a prefix.
    // The save must be written before the game is constructed on the next lines.
    if (std::string(c.name).rfind("Resumed", 0) == 0) {
        ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    }
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(c.reach));
    std::optional<State> before = game.State();
    ASSERT_TRUE(before);
    // Comparing the states alone would miss a page that leaves its state and comes back within the
    // 0.05 s. The number of logged changes has to stay the same too, which rules that out.
    int changes = game.ReadTrace().LogCount("Screen state from: ");
    ASSERT_NO_FATAL_FAILURE(game.Play(std::string("tap ") + c.tap + "\nwait 0.05\n"));
    std::optional<State> after = game.State();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before) << Page01Script::StateName(*after);
    Trace trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("Screen state from: "), changes);
    std::vector<json> taps = trace.All("tap");
    ASSERT_FALSE(taps.empty());
    // The last record is the tap under test, because the steps that reach the moment have left
    // their own taps in the trace. The place it hit is checked so that a tap ignored because it
    // missed its target cannot pass for one ignored by the page: with the ball held it really
    // lands on UIPanel2.
    json tap = taps.back();
    if (*c.hit) EXPECT_EQ(tap["hit"], c.hit);
    else EXPECT_TRUE(tap["hit"].is_null()) << tap.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Page01IgnoredTap,
    testing::Values(IdleTapCase{"TheStandingCatsOwnPlace", START_IDLE + WAKE_CAT, "UICatA", "BackgroundImage"},
                    IdleTapCase{"TheCatsPlaceAtD", START_IDLE + WAKE_CAT + CatTo('D'), "UICatD", "BackgroundImage"},
                    IdleTapCase{"PanelTwoWhileTheBallIsHeld", TO_BALL_HELD, "UIPanel2", "UIPanel2"},
                    IdleTapCase{"ACatPlaceDuringAJump", START_IDLE + WAKE_CAT + "tap UICatE\nwait 0.5\n", "UICatB", ""},
                    IdleTapCase{"AWalkingTargetDuringAWalk",
                                START_IDLE + WAKE_CAT + CatTo('D') + KNOCK_BALL + "tap UIAndrianF\nwait 0.3\n",
                                "UIAndrianB", ""},
                    IdleTapCase{"ResumedPanelTwoWithTheBallOnTheTable", WaitState("AdrianIdle"), "UIPanel2",
                                "BackgroundImage"},
                    IdleTapCase{"ResumedTheDoorBeforeTheCoffee", WaitState("AdrianIdle"), "UIPanel6",
                                "BackgroundImage"}),
    NameOf<IdleTapCase>);

// ---- Walks ----

struct WalkCase {
    // The target letter, from B to G. The test also turns it into a state by its distance from
    // 'B', and into the name of the hot spot.
    char to;
    const char* idle;
    const char* arrivalLine;  // said in box 1 on arrival; empty: none
};

// From the bed, with the ball on the floor.
TEST(Page01Walks, EachWalkEndsInTheIdleOfItsPlaceAndDirection) {
    // Each walk starts where the previous one ended, the first from the bed at A. The order
    // decides the expected idle: B is reached once from A, facing left, and once from F, facing
    // the other way.
    const WalkCase before[] = {
        {'B', "B_Idle_Left", ""}, {'F', "F_Idle", "page_01_E_01"}, {'B', "B_Idle", ""},
        {'C', "C_Idle", "page_01_E_03"}, {'F', "F_Idle", "page_01_E_01"}, {'C', "C_Idle", "page_01_E_03"},
    };
    fs::path data = TempFolder("p1-walks");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + CatTo('D') + KNOCK_BALL));
    for (auto& w : before) {
        ASSERT_NO_FATAL_FAILURE(game.Play(std::string("tap UIAndrian") + w.to + "\n"));
        // Taken right after the tap, before any waiting, so it is the start of the walk. The
        // searches for the arrival and for the sound of the steps begin from it, which keeps
        // earlier walks out of the result.
        double start = game.Time();
        // Relies on the states from AdrianGoToB onwards being declared in the order of the place
        // letters, without gaps. For 'F' the distance is 4, so the state expected is the fourth
        // after AdrianGoToB.
        EXPECT_EQ(game.State(), Page01Script::SCREEN_STATE(int(State::AdrianGoToB) + (w.to - 'B')));
        EXPECT_FALSE(game.Active("BackgroundImage")) << "no tap reaches the page during a walk";
        ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.05\n"));
        EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), w.idle) << "walk to " << w.to;
        Trace trace = game.ReadTrace();
        double arrived = StateTime(trace, "AdrianIdle", start);
        // The steps loop on channel 3 until the walk ends.
        EXPECT_NEAR(trace.SoundTime("soundsChannel3", "play", "AdrianWalkCycleSlow", start - FRAME), start, TOLERANCE);
        EXPECT_NEAR(trace.SoundTime("soundsChannel3", "stop", "", start), arrived, TOLERANCE);
        if (*w.arrivalLine) {
            // At once, or once the line on show has faded out.
            ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.4\n"));
            // The search opens one frame before the arrival, so that a line said too early would
            // be found and then rejected by the next check. The upper limit allows for an earlier
            // line that must fade out first.
            double said = game.LineTime(w.arrivalLine, 1, arrived - FRAME);
            EXPECT_GE(said, arrived) << "walk to " << w.to;
            EXPECT_LE(said, arrived + AFTER_A_FADE) << "walk to " << w.to;
        }
        EXPECT_FALSE(game.Active(std::string("UIAndrian") + w.to)) << "his own place is not offered";
    }
    EXPECT_TRUE(game.Active("UIPanel2")) << "at C with the ball on the floor";
}

TEST(Page01Walks, TheCoffeeMachineBeforeTheBallIsPutAwaySendsHimToTheBall) {
    fs::path data = TempFolder("p1-d-early");
    Page1Game game(data);
    // No wait follows the tap, so the state read next shows the redirection at once: the request
    // for D has already been turned into a walk to C within the same step.
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE + WAKE_CAT + CatTo('D') + KNOCK_BALL + "tap UIAndrianD\n"));
    EXPECT_EQ(game.State(), State::AdrianGoToC);
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "A_C");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "tap UIAndrianD\nwait 0.05\n"));
    // Already at the ball: he stays and waits, without a walk.
    EXPECT_EQ(game.State(), State::AdrianIdle);
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "C_Idle");
    Trace trace = game.ReadTrace();
    // AdrianGoToD is entered at both taps, even though he never walks there, because the page
    // decides only inside that state. The first time it passes on to AdrianGoToC, the second time
    // it falls back to waiting, hence two entries of one and a single one of the other.
    EXPECT_EQ(trace.LogCount("to: AdrianGoToD"), 2);
    EXPECT_EQ(trace.LogCount("to: AdrianGoToC"), 1);
}

TEST(Page01Walks, WithTheBallOnTheTableTheMachineIsOpenAndItsLineComesOnce) {
    fs::path data = TempFolder("p1-d-line");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "tap UIAndrianD\n"));
    // The line is due one second after this tap, while Adrian is still on his way or has just
    // arrived, and not one second after his arrival.
    double first = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.05\n"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "D_Idle");
    EXPECT_EQ(game.Sequence("Panel4AndrianGAF"), "C_D");
    // Panel 2 no longer follows him once the ball is on the table.
    EXPECT_EQ(game.Sequence("Panel2AndrianGAF"), "D_F");
    // He has to leave the machine and return, because his own place is not offered. The three
    // seconds after the second arrival give the line the time it would need to come again, so a
    // count of one means it was held back.
    ASSERT_NO_FATAL_FAILURE(game.Play(WalkTo('C') + "wait 0.05\n"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "C_Idle_Left");
    ASSERT_NO_FATAL_FAILURE(game.Play(WalkTo('D') + "wait 3\n"));
    auto said = game.Lines();
    EXPECT_EQ(std::count_if(said.begin(), said.end(), [](auto& l) { return l.term == "page_01_I_01"; }), 1);
    EXPECT_NEAR(game.LineTime("page_01_I_01", 1) - first, 1.0, TOLERANCE);
}

// ---- The fortune ball ----

TEST(Page01Swipe, PointerAxesMeasureASwipeAlikeAtAnyFrameRate) {
    // A steady swipe of 1500 canvas units a second over half a second.
    const float speed = 1500.0f, window = 0.5f;
    // The squared axes summed over the window. At 1500 units a second this is 30 * (1500 / 1080)²,
    // about 57.9. The rate 60 is part of the scale and not of the run, so the same sum is expected
    // whatever the frame rate is.
    const float expected = window * 60.0f * (speed / 1080.0f) * (speed / 1080.0f);
    for (float fps : {30.0f, 60.0f, 90.0f, 144.0f}) {
        // With fewer frames each one has to weigh more. At 30 frames a second 15 frames share the
        // sum of 57.9, about 3.86 each, and at 144 there are 72 frames with about 0.80 each. An
        // axis simply proportional to the movement or to the speed would give sums that vary with
        // the rate.
        float dt = 1.0f / fps, sum = 0;
        for (int frame = 0; frame < int(std::lround(window * fps)); ++frame) {
            // 0.6 and 0.8 form a direction of length one, so the swipe has the full speed although
            // it moves on both axes. A result that looked at one axis only would come out too
            // small.
            eng::Vec2 axes = Page01Script::PointerMovementAxes({speed * dt * 0.6f, -speed * dt * 0.8f}, dt);
            sum += axes.x * axes.x + axes.y * axes.y;
        }
        EXPECT_NEAR(sum, expected, expected * 0.01f) << fps << " frames a second";
    }
    // At 60 frames a second an axis is the frame's movement over 18 canvas units.
    eng::Vec2 axes = Page01Script::PointerMovementAxes({36, -18}, 1.0f / 60.0f);
    EXPECT_NEAR(axes.x, 2.0f, 1e-4f);
    EXPECT_NEAR(axes.y, -1.0f, 1e-4f);
    // A frame that took no time gives no movement. Dividing by dt here would yield infinities that
    // spread into the strength of the whole swipe.
    EXPECT_EQ(Page01Script::PointerMovementAxes({10, 10}, 0), (eng::Vec2{}));
}

struct StrengthCase {
    const char* name;
    std::string drag;
    // The strength must be at least the first and strictly less than the second, so neighbouring
    // bands meet without overlapping: exactly 50 is gentle and exactly 100 is brisk. The pair 0
    // and 1e-6 stands for a strength of zero.
    float atLeast, below;
};
void PrintTo(const StrengthCase& c, std::ostream* os) { *os << c.name; }

class Page01SwipeStrength : public testing::TestWithParam<StrengthCase> {};

// The first counted shake is regular whatever the strength, so a strength is
// read from the log line of the release.
TEST_P(Page01SwipeStrength, ASwipeMeasuresByItsSpeed) {
    const StrengthCase& c = GetParam();
    fs::path data = TempFolder("p1-strength");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD + c.drag));
    Trace trace = game.ReadTrace();
    // Keeps the lines that begin with the given text. That text is 21 characters long with its
    // final space, so substr(21) below leaves just the number. Changing the wording of the log
    // line means changing both.
    auto lines = trace.All("log", [](const json& r) { return r["text"].get<std::string>().rfind("Mouse up, Max shake: ", 0) == 0; });
    // Exactly one release is expected. The taps that led up to holding the ball must not write
    // this line, or the strength read below could belong to the wrong press.
    ASSERT_EQ(lines.size(), 1u);
    float strength = std::stof(lines.front()["text"].get<std::string>().substr(21));
    EXPECT_GE(strength, c.atLeast);
    EXPECT_LT(strength, c.below);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Page01SwipeStrength,
    testing::Values(StrengthCase{"HeldStill", STILL_PRESS, 0, 1e-6f},
                    StrengthCase{"ReleasedWithinHalfASecond", "drag UIPanel2 -1400 -800 0.35\n", 0, 1e-6f},
                    StrengthCase{"Slow", WEAK_SWIPE, 0, 50},
                    StrengthCase{"SlowOnADiagonal", "drag UIPanel2 -700 -700 1.0\n", 0, 50},
                    StrengthCase{"Gentle", GENTLE_SWIPE, 50, 100},
                    StrengthCase{"GentleSideways", "drag UIPanel2 -1650 0 1.0\n", 50, 100},
                    StrengthCase{"Brisk", BRISK_SWIPE, 100, 1e9f},
                    StrengthCase{"BriskDownwards", "drag UIPanel2 0 -1400 0.6\n", 100, 1e9f}),
    NameOf<StrengthCase>);

struct ShakeCase {
    const char* name;
    std::vector<std::string> inputs;
    // Read in step with the inputs, so both must have the same length. "RRF", for example, says
    // that the first two inputs give regular shakes and the third a fast one.
    std::string outcomes;  // per input: R regular, F fast, H the hint only
};
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class Page01ShakeRules : public testing::TestWithParam<ShakeCase> {};

TEST_P(Page01ShakeRules, EachShakeCountsAsTheRulesSay) {
    const ShakeCase& c = GetParam();
    ASSERT_EQ(c.inputs.size(), c.outcomes.size());
    fs::path data = TempFolder("p1-shake");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD));
    // The page keeps its count from one input to the next, so the loop must bring it back to
    // holding the ball each time. AFTER_REGULAR does so. AFTER_FAST ends with the ball on the
    // table, and therefore an F can only be the last outcome of a case.
    for (size_t i = 0; i < c.inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i + 1) + ": " + c.inputs[i]);
        ASSERT_NO_FATAL_FAILURE(game.Play(c.inputs[i]));
        std::optional<State> state = game.State();
        ASSERT_TRUE(state);
        // The state is judged directly after the input, before anything else runs. For H the page
        // must still be in HoldBall_Idle, because a press that is too weak is answered by the hint
        // alone and is not counted as a shake.
        switch (c.outcomes[i]) {
        case 'H':
            EXPECT_EQ(*state, State::HoldBall_Idle) << Page01Script::StateName(*state);
            ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.4\n"));
            EXPECT_FLOAT_EQ(SpriteAlpha(game, "ShakeHint"), 1.0f);
            // The hint's three passes and its fades take 4.45 s; the first
            // weak swipe's is over just before the clue brings it back.
            ASSERT_NO_FATAL_FAILURE(game.Play("wait 4.5\n"));
            EXPECT_FLOAT_EQ(SpriteAlpha(game, "ShakeHint"), 0.0f);
            break;
        case 'R':
            EXPECT_EQ(*state, State::ShakeBallReglar) << Page01Script::StateName(*state);
            ASSERT_NO_FATAL_FAILURE(game.Play(AFTER_REGULAR));
            break;
        case 'F':
            EXPECT_EQ(*state, State::ShakeBallFast) << Page01Script::StateName(*state);
            ASSERT_NO_FATAL_FAILURE(game.Play(AFTER_FAST));
            EXPECT_EQ(game.State(), State::AdrianIdle);
            break;
        }
    }
    Trace trace = game.ReadTrace();
    // The totals confirm that nothing was counted between the inputs. The tap on panel 2 that
    // turns the ball back, for instance, must not be taken for a shake of its own.
    EXPECT_EQ(trace.LogCount("to: ShakeBallReglar"), int(std::count(c.outcomes.begin(), c.outcomes.end(), 'R')));
    EXPECT_EQ(trace.LogCount("to: ShakeBallFast"), int(std::count(c.outcomes.begin(), c.outcomes.end(), 'F')));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Page01ShakeRules,
    testing::Values(
        ShakeCase{"FirstSwipeIsRegularHoweverBrisk", {BRISK_SWIPE, BRISK_SWIPE}, "RF"},
        ShakeCase{"GentleSwipesStayRegular", {BRISK_SWIPE, GENTLE_SWIPE, GENTLE_SWIPE, BRISK_SWIPE}, "RRRF"},
        ShakeCase{"WeakSwipesOnlyShowTheHint", {WEAK_SWIPE, STILL_PRESS, "tap UIPanel2\n", GENTLE_SWIPE}, "HHHR"},
        ShakeCase{"AfterFourShakesEveryReleaseIsFast",
                  {GENTLE_SWIPE, GENTLE_SWIPE, GENTLE_SWIPE, GENTLE_SWIPE, "tap UIPanel2\n"}, "RRRRF"},
        ShakeCase{"FirstTwoDeviceShakesAreRegularHoweverViolent", {VIOLENT_SHAKE, VIOLENT_SHAKE, STRONG_SHAKE}, "RRF"},
        ShakeCase{"GentleDeviceShakesUntilTheFifth",
                  {VIOLENT_SHAKE, VIOLENT_SHAKE, GENTLE_SHAKE, GENTLE_SHAKE, GENTLE_SHAKE}, "RRRRF"},
        ShakeCase{"SwipesAndDeviceShakesCountTogether", {GENTLE_SWIPE, VIOLENT_SHAKE, STRONG_SHAKE}, "RRF"}),
    NameOf<ShakeCase>);

// ---- The shake hint ----

// The swipe the hint's finger makes, as a player copies it.
std::string HintSwipe() {
    // Writes a "drag-at" step with the starting point, the sweep and the duration, in that order,
    // taken from the constants the page itself uses. If the hint is moved or slowed down, the
    // tests below follow it, and they fail when the new swipe is no longer strong enough.
    return "drag-at " + std::to_string(Page01Script::SHAKE_HINT_FROM.x) + " " +
           std::to_string(Page01Script::SHAKE_HINT_FROM.y) + " " + std::to_string(Page01Script::SHAKE_HINT_SWEEP.x) +
           " " + std::to_string(Page01Script::SHAKE_HINT_SWEEP.y) + " " +
           std::to_string(Page01Script::SHAKE_HINT_SECONDS) + "\n";
}

TEST(Page01ShakeHint, TheSwipeTheHintShowsShakesTheBallAndThenShakesItFast) {
    fs::path data = TempFolder("p1-hint-swipe");
    Page1Game game(data);
    // The first counted shake is regular at any strength, so this run only shows that the swipe is
    // counted at all. Repeating it after AFTER_REGULAR is what proves it strong enough, since the
    // second one must be fast.
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD + HintSwipe()));
    EXPECT_EQ(game.State(), State::ShakeBallReglar);
    ASSERT_NO_FATAL_FAILURE(game.Play(AFTER_REGULAR + HintSwipe()));
    EXPECT_EQ(game.State(), State::ShakeBallFast);
    ASSERT_NO_FATAL_FAILURE(game.Play(AFTER_FAST));
    EXPECT_EQ(game.State(), State::AdrianIdle);
}

// The four sprites that make up the hint. The tests go through them together, because a part left
// visible after the others would otherwise go unnoticed.
const char* const SHAKE_HINT_PARTS[] = {"ShakeHint", "ShakeHintTrail", "ShakeHintHand", "ShakeHintPhone"};

// The hint comes with the clue and again when he holds the ball after a
// regular shake; its finger sweeps; a counted shake takes all of it away.
TEST(Page01ShakeHint, TheHintShowsWhileThePageWaitsForTheShakeAndGoesWithIt) {
    fs::path data = TempFolder("p1-hint-moments");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD));
    double held = StateTime(game.ReadTrace(), "HoldBall_Idle");
    // Just before the clue at six seconds, so the hint must still be wholly invisible. The next
    // stop at 6.3 s leaves it 0.3 s to fade in.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(held + 5.9));
    for (const char* part : SHAKE_HINT_PARTS) EXPECT_FLOAT_EQ(SpriteAlpha(game, part), 0.0f) << part;

    // With the clue: the path and the phone, and the finger on its press.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(held + 6.3));
    EXPECT_FLOAT_EQ(SpriteAlpha(game, "ShakeHint"), 1.0f);
    EXPECT_FLOAT_EQ(SpriteAlpha(game, "ShakeHintPhone"), 1.0f);
    EXPECT_GT(SpriteAlpha(game, "ShakeHintHand"), 0.9f);
    // The position of the finger before its sweep, measured and not taken from the constants. The
    // distance covered is then compared with the full length of the sweep.
    float pressed = game.Position("ShakeHintHand").x;
    ASSERT_NO_FATAL_FAILURE(game.RunTo(held + 6.75));
    float swept = pressed - game.Position("ShakeHintHand").x;
    // The sweep goes to the left, so its x is negative and the sign is turned to give a length.
    // Dividing by 100 converts canvas units to world units, in which Position is given. The finger
    // must have covered between 30 and 90 percent of it, so neither a still finger nor one already
    // at the end passes.
    const float whole = -Page01Script::SHAKE_HINT_SWEEP.x / 100.0f;
    EXPECT_GT(swept, 0.3f * whole) << "the finger does not sweep";
    EXPECT_LT(swept, 0.9f * whole) << "the finger jumps";
    EXPECT_GT(SpriteAlpha(game, "ShakeHintTrail"), 0.5f);

    // No time is added after the swipe, so the four parts must be gone as soon as the shake is
    // counted, without a fade that would lie over the shaking ball.
    ASSERT_NO_FATAL_FAILURE(game.Play(BRISK_SWIPE));
    EXPECT_EQ(game.State(), State::ShakeBallReglar);
    for (const char* part : SHAKE_HINT_PARTS) EXPECT_FLOAT_EQ(SpriteAlpha(game, part), 0.0f) << part;

    // "Let's shake it harder": he holds the ball again and the hint is back.
    ASSERT_NO_FATAL_FAILURE(game.Play(AFTER_REGULAR + "wait 0.4\n"));
    EXPECT_FLOAT_EQ(SpriteAlpha(game, "ShakeHint"), 1.0f);
    EXPECT_FLOAT_EQ(SpriteAlpha(game, "ShakeHintPhone"), 1.0f);
}

TEST(Page01Ball, EveryShakePlaysItsSequenceThreeTimesWithItsSound) {
    fs::path data = TempFolder("p1-passes");
    Page1Game game(data);
    // A gentle swipe and then a brisk one produce one regular and one fast shake, so both
    // sequences occur exactly once, each with its three passes.
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD + GENTLE_SWIPE + AFTER_REGULAR + BRISK_SWIPE + AFTER_FAST));
    Trace trace = game.ReadTrace();
    // The sequence and its sound have the same name, so one string serves for both clips and for
    // the one-shot. Both panels must play it, as panel 2 shows the same moment close up.
    for (const char* shake : {"C_Ball_Shake", "C_Ball_Shake_Fast"}) {
        EXPECT_EQ(ClipPlays(trace, "Panel1AndrianGAF", shake).size(), 3u) << shake;
        EXPECT_EQ(ClipPlays(trace, "Panel2AndrianGAF", shake).size(), 3u) << shake;
        EXPECT_EQ(OneShots(trace, shake, 0, 1e9).size(), 3u) << shake;
    }
    EXPECT_EQ(OneShots(trace, "C_Turn_Ball", 0, 1e9).size(), 2u);
    // Turning the ball waits for the third pass.
    std::vector<double> passes = Times(ClipPlays(trace, "Panel1AndrianGAF", "C_Ball_Shake"));
    ASSERT_GE(passes.size(), 3u);
    // The passes are in order of time, so index 2 is the start of the last one. Leaving for
    // TurnBallToSeeResult before that moment would cut the shake short.
    double third = passes[2];
    EXPECT_GT(StateTime(trace, "TurnBallToSeeResult"), third);
}

TEST(Page01Ball, TheClueComesSixSecondsAfterThePickUpUnlessTheBallIsShaken) {
    // Two separate games, the same except for a shake three seconds after the pick-up. The second
    // run goes on to the same time, so it shows that the clue was cancelled and not only delayed
    // by the shake.
    for (bool shaken : {false, true}) {
        SCOPED_TRACE(shaken ? "shaken after 3 s" : "left alone");
        fs::path data = TempFolder("p1-clue");
        Page1Game game(data);
        ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD));
        double held = StateTime(game.ReadTrace(), "HoldBall_Idle");
        if (shaken) {
            ASSERT_NO_FATAL_FAILURE(game.Play("wait 3\n" + VIOLENT_SHAKE));
        }
        ASSERT_NO_FATAL_FAILURE(game.RunTo(held + 12));
        // The pick-up line follows the arrival line's fade.
        double line = game.LineTime("page_01_F_01", 1, held - FRAME);
        EXPECT_GE(line, held);
        EXPECT_LE(line, held + AFTER_A_FADE);
        // A negative time means that the line was never shown, and that is what the shaken run
        // expects.
        double clue = game.LineTime("page_01_F_03", 1, held);
        if (shaken) {
            EXPECT_LT(clue, 0);
        } else {
            EXPECT_NEAR(clue - held, 6.0, TOLERANCE);
        }
    }
}

TEST(Page01Ball, TheAnswerFadesInAndTheBallTurnsBackByItself) {
    fs::path data = TempFolder("p1-answer");
    Page1Game game(data);
    // Shaken once the pick-up line and the clue are over, so that box 1 is free.
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_BALL_HELD + "wait 12\n" + GENTLE_SWIPE + WaitState("ShowBallResults")));
    double shown = StateTime(game.ReadTrace(), "ShowBallResults");
    // Read on the frame on which the answer appears, so the text must be set already while the
    // label is still nearly transparent. The ending 0 belongs to the first answer and the ending 1
    // to the fast one further down.
    auto [answer, alpha] = LabelOf(game, "BallText");
    EXPECT_EQ(answer, eng::Localization::Get("page_01_ball_result_0"));
    // Get may hand back the term when a translation is missing. The comparison above would then
    // hold for the bare term as well, so it is ruled out here.
    EXPECT_NE(answer, "page_01_ball_result_0");
    EXPECT_LT(alpha, 0.2f);
    // The stops at 0.45 and 0.55 s enclose the half second the answer takes to fade in. Panel 2
    // must refuse taps until it is readable, otherwise a quick second tap could turn the ball away
    // unseen.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + 0.45));
    EXPECT_FALSE(game.Active("UIPanel2"));
    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + 0.55));
    EXPECT_FLOAT_EQ(LabelOf(game, "BallText").second, 1.0f);
    EXPECT_TRUE(game.Active("UIPanel2"));
    ASSERT_NO_FATAL_FAILURE(game.RunTo(shown + 3.6));
    Trace trace = game.ReadTrace();
    EXPECT_NEAR(StateTime(trace, "TurnBallBack") - StateTime(trace, "ShowBallResults"), 3.5, TOLERANCE);
    // A tap on panel 2 would also lead to TurnBallBack, so the state alone does not say who turned
    // the ball. The absence of a click line after the answer shows that it was the page's own
    // timer.
    EXPECT_TRUE(trace.All("log", [&](const json& r) {
                         return r["t"].get<double>() >= shown && r["text"] == "UI Click: UIPanel2";
                     }).empty())
        << "the routine's own turn is no tap";
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("HoldBall_Idle") + "wait 0.2\n"));
    EXPECT_FLOAT_EQ(LabelOf(game, "BallText").second, 0.0f);
    EXPECT_NEAR(game.LineTime("page_01_G_02", 1, shown) - shown, 1.0, TOLERANCE);
    EXPECT_GE(game.LineTime("page_01_H_01", 1, shown), 0);

    // The fast answer, turned back at once by a tap.
    ASSERT_NO_FATAL_FAILURE(game.Play(BRISK_SWIPE + WaitState("ShowBallResults") + "wait 0.6\n"));
    EXPECT_EQ(LabelOf(game, "BallText").first, eng::Localization::Get("page_01_ball_result_1"));
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIPanel2\nwait 0.05\n"));
    EXPECT_EQ(game.State(), State::TurnBallBack);
}

TEST(Page01Ball, AFastShakePutsTheBallOnTheTableAndSavesSectionOne) {
    fs::path data = TempFolder("p1-table");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(
        game.Play(TO_BALL_HELD + BRISK_SWIPE + AFTER_REGULAR + BRISK_SWIPE + WaitState("PutBallOnTable") + "wait 0.05\n"));
    // Out of his hands the ball is on the table while he reaches to set it down.
    EXPECT_TRUE(game.Active("Panel1Ball2"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "C_Put_Ball");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle")));
    Trace trace = game.ReadTrace();
    // The trace shows that the page asked for a save, and the check after it reads the point back
    // from the data folder. Both are needed to know that the progress reached the disk.
    EXPECT_EQ(Last(SavedPoints(trace)), 11);
    EXPECT_EQ(SavedPoint(data), 11);
    EXPECT_TRUE(game.Active("Panel1Ball2"));
    EXPECT_FALSE(game.Active("Panel1Ball1"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "C_Idle");
    EXPECT_EQ(ClipPlays(trace, "Panel1AndrianGAF", "Add_Ball_Table").size(), 1u);
    EXPECT_EQ(Milestones(trace), (std::vector<int>{5, 8, 11, 14}));
    // A single timing record is expected, for section 0, the part of the page that ends when the
    // ball is on the table. More than one would mean that the section was closed twice.
    auto timing = trace.All("analytics", [](const json& r) { return r["name"] == "ScreenTime"; });
    ASSERT_EQ(timing.size(), 1u);
    EXPECT_EQ(timing.front()["params"]["section"]["value"], 0);
    for (const char* spot : {"UIAndrianB", "UIAndrianD", "UIAndrianF"}) EXPECT_TRUE(game.Active(spot)) << spot;
    EXPECT_FALSE(game.Active("UIPanel2"));
}

// ---- A resumed page ----

TEST(Page01Resume, SectionOneStartsWithAdrianBesideTheBallOnTheTable) {
    fs::path data = TempFolder("p1-resume");
    // Saved point 11 is the one the page writes when the ball goes on the table, so this run
    // begins where the test above ended, without the cat and without the opening.
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.2\n"));
    double t0 = StartOf(game.ReadTrace());
    ASSERT_GE(t0, 0);
    EXPECT_NE(game.Position("Panel1"), (eng::Vec3{1.46f, -2.4f, 0})) << "panel 1 moves at once";
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 6));
    Trace trace = game.ReadTrace();
    // A resumed page waits for taps after 1.4 s, where a fresh one takes 8.9 s. The check that
    // StartIdle never occurs shows that it goes straight to Adrian's idle.
    EXPECT_NEAR(StateTime(trace, "AdrianIdle") - t0, 1.4, TOLERANCE);
    EXPECT_EQ(trace.LogCount("to: StartIdle"), 0);
    // The message after << is only evaluated when the expectation fails, that is when there is at
    // least one line. front() is therefore not called on an empty list.
    EXPECT_TRUE(game.Lines().empty()) << game.Lines().front().term;
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "C_Idle");
    EXPECT_EQ(game.Sequence("Panel2AndrianGAF"), "D_F");
    EXPECT_TRUE(game.Active("Panel2AndrianGAF"));
    EXPECT_FALSE(game.Active("Panel1CatGAF"));
    EXPECT_FALSE(game.Active("Panel2CatGAF"));
    EXPECT_TRUE(game.Active("Panel1Ball2"));
    EXPECT_FALSE(game.Active("Panel1Ball1"));
    EXPECT_TRUE(game.Active("PauseButton"));
    for (const char* spot : {"UIAndrianB", "UIAndrianD", "UIAndrianF"}) EXPECT_TRUE(game.Active(spot)) << spot;
    for (const char* spot : {"UIAndrianC", "UIAndrianE", "UIAndrianG", "UICatA", "UIBasket"})
        EXPECT_FALSE(game.Active(spot)) << spot;
    EXPECT_TRUE(Milestones(trace).empty()) << "no start milestone on a resumed page";
}

// ---- Coffee ----

const std::string AT_THE_MACHINE = WaitState("AdrianIdle") + WalkTo('D') + "wait 6\n";  // his line is over

TEST(Page01Coffee, TheButtonBeforeTheCupGivesNothing) {
    fs::path data = TempFolder("p1-button");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(AT_THE_MACHINE + "tap UICoffieButton\nwait 0.05\n"));
    // The same button has two sequences: this one without a cup, and D_Push_Botton_Cup once the
    // cup is under the spout. The name shows which branch the page took.
    EXPECT_EQ(game.Sequence("Panel4AndrianGAF"), "D_Push_Botton");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.1\n"));
    // The inner search finds the press and the outer one the idle that follows it. The line is
    // timed from the end of the press, so the page must not speak before the animation has
    // finished.
    double pressed = StateTime(game.ReadTrace(), "AdrianIdle", StateTime(game.ReadTrace(), "CoffeePressButton"));
    EXPECT_NEAR(game.LineTime("page_01_I_02", 1, pressed - FRAME) - pressed, 0.0, TOLERANCE);
    EXPECT_TRUE(game.Active("UICoffieeCup"));
    EXPECT_TRUE(game.Active("UICoffieButton"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "D_Idle");
}

TEST(Page01Coffee, ASecondPressOfTheFullCupsButtonIsRefusedAtOnce) {
    fs::path data = TempFolder("p1-full");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(AT_THE_MACHINE + "tap UICoffieeCup\n" + WaitState("AdrianIdle") +
                                      "tap UICoffieButton\n" + WaitState("AdrianIdle") + "wait 0.5\ntap UICoffieButton\n" +
                                      WaitState("AdrianIdle") + "wait 0.1\n"));
    Trace trace = game.ReadTrace();
    // The second press is found by searching from one frame after the first. The half second
    // between them in the script keeps the two well apart.
    double second = trace.LogTime("to: CoffeePressButton", trace.LogTime("to: CoffeePressButton") + FRAME);
    ASSERT_GE(second, 0);
    // The state is entered and left within one frame, so both entries carry the same time. This,
    // with the single play of the clip below, is how the test sees that the press was turned down
    // without an animation.
    EXPECT_NEAR(StateTime(trace, "AdrianIdle", second), second, 1e-9) << "no animation";
    EXPECT_EQ(ClipPlays(trace, "Panel4AndrianGAF", "D_Push_Botton_Cup").size(), 1u);
    EXPECT_NEAR(game.LineTime("page_01_I_03", 1, second - FRAME) - second, 0.0, TOLERANCE);
    EXPECT_TRUE(game.Active("UICoffeeDrawer"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "D_Idle_Cup");
}

TEST(Page01Coffee, FiveTapsMakeTheCoffeeAndWakeAdrian) {
    fs::path data = TempFolder("p1-coffee");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(AT_THE_MACHINE));
    // `sequence` must play in panels 1 and 4 alike, while `idle` is what panel 1 settles into.
    // `offered` lists the spots of the machine that may be tapped afterwards, and any that is not
    // listed must be off.
    struct Step {
        const char* tap;
        const char* sequence;
        const char* idle;
        std::vector<std::string> offered;
    };
    // The rows follow the one order in which the coffee can be made. After the cup has been filled
    // the button stays on beside the drawer, which is what makes a second press of it possible.
    const Step steps[] = {
        {"UICoffieeCup", "D_Take_Cup", "D_Idle_Cup", {"UICoffieButton"}},
        {"UICoffieButton", "D_Push_Botton_Cup", "D_Idle_Cup", {"UICoffieButton", "UICoffeeDrawer"}},
        {"UICoffeeDrawer", "D_Pull_Drawer", "D_Drawer_Idle", {"UICoffeeDrawer"}},
        {"UICoffeeDrawer", "D_Take_Spoon", "D_Idle_Cup2", {"UICoffeeDrink"}},
    };
    const std::vector<std::string> machine{"UICoffieeCup", "UICoffieButton", "UICoffeeDrawer", "UICoffeeDrink"};
    for (auto& step : steps) {
        SCOPED_TRACE(step.sequence);
        ASSERT_NO_FATAL_FAILURE(game.Play(std::string("tap ") + step.tap + "\nwait 0.05\n"));
        EXPECT_EQ(game.Sequence("Panel4AndrianGAF"), step.sequence);
        EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), step.sequence);
        ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.05\n"));
        EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), step.idle);
        for (auto& spot : machine)
            EXPECT_EQ(game.Active(spot), std::count(step.offered.begin(), step.offered.end(), spot) == 1) << spot;
        // In the middle of the coffee he stays at the machine.
        for (const char* target : {"UIAndrianB", "UIAndrianC", "UIAndrianF"}) EXPECT_FALSE(game.Active(target)) << target;
    }

    ASSERT_NO_FATAL_FAILURE(game.Play("tap UICoffeeDrink\n"));
    // The moment of the last tap. The new music starts with the drink itself and not when it is
    // over, and the line of waking up is due seven seconds after it, so both are measured from
    // here.
    double drink = StateTime(game.ReadTrace(), "CoffeeDrink");
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.05\n"));
    Trace trace = game.ReadTrace();
    EXPECT_NEAR(trace.SoundTime("backgroundMusicChannel", "play", "background_music3"), drink, TOLERANCE);
    EXPECT_GE(trace.SoundTime("soundsChannel", "one_shot", "D_Drink_Coffee", drink - FRAME), 0);
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "D_Wake_Idle_Left");
    for (const char* spot : {"UIAndrianB", "UIAndrianC", "UIAndrianE", "UIAndrianF", "UIAndrianG", "UIBasket"})
        EXPECT_TRUE(game.Active(spot)) << spot;
    for (auto& spot : machine) EXPECT_FALSE(game.Active(spot)) << spot;
    EXPECT_FALSE(game.Active("UIAndrianD"));
    EXPECT_EQ(Milestones(trace), std::vector<int>{17});
    // The line is due at 7.0 s, so the run stops shortly after it. The walk that comes next would
    // otherwise begin before the line had been said.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(drink + 7.5));
    EXPECT_NEAR(game.LineTime("page_01_I_05", 1, drink) - drink, 7.0, TOLERANCE);

    // Awake: fast steps, "_Wake" walks, and panel 4 keeps its last picture.
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIAndrianE\nwait 0.05\n"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "D_Wake_E");
    EXPECT_EQ(game.Sequence("Panel6GAF"), "D_Wake_E");
    EXPECT_EQ(game.Sequence("Panel4AndrianGAF"), "D_Drink_Coffee");
    EXPECT_GE(game.ReadTrace().SoundTime("soundsChannel3", "play", "AdrianWalkCycleFast"), 0);
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.05\n"));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "E_Wake_Idle");
    EXPECT_TRUE(game.Active("UIPanel6"));
}

// ---- The door and the basket ----

const std::string TO_AWAKE_AT_D = AT_THE_MACHINE + COFFEE;

TEST(Page01Door, WithoutTheKeyHeSaysSoAndLooksForIt) {
    fs::path data = TempFolder("p1-door");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    // The walk must be made awake, since the door at E is offered only after the coffee.
    // TO_AWAKE_AT_D supplies that from the saved point.
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_AWAKE_AT_D + WalkTo('E') + "wait 0.05\n"));
    EXPECT_EQ(game.Sequence("Panel6GAF"), "E_Wake_Idle");
    EXPECT_TRUE(game.Active("UIPanel6"));
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIPanel6\n" + WaitState("AdrianIdle") + "wait 0.1\n"));
    EXPECT_EQ(game.State(), State::AdrianIdle);
    EXPECT_TRUE(game.Active("UIPanel6")) << "the door is still offered";
    Trace trace = game.ReadTrace();
    double tried = StateTime(trace, "OpenDoor");
    // E_Out is the sequence of leaving. It must not start at all, and the return to AdrianIdle in
    // the same frame shows that the refused attempt plays nothing in its place.
    EXPECT_TRUE(ClipPlays(trace, "Panel6GAF", "E_Out").empty());
    EXPECT_NEAR(StateTime(trace, "AdrianIdle", tried), tried, 1e-9) << "no animation";
    double said = game.LineTime("page_01_J_01", 1, tried - FRAME);
    EXPECT_GE(said, tried);
    EXPECT_LE(said, tried + AFTER_A_FADE);

    // The short hints where the key might be: at the computer and at the basket.
    struct Hint {
        char place;
        const char* line;
    };
    // The order forms a walk from E by way of F, B and C to G. F and C used to have lines of their
    // own while he was looking after the ball, and now that he is awake they must stay silent.
    for (const Hint& h : {Hint{'F', ""}, Hint{'B', "page_01_K_01"}, Hint{'C', ""}, Hint{'G', "page_01_K_04"}}) {
        double from = game.Time();
        ASSERT_NO_FATAL_FAILURE(game.Play(WalkTo(h.place) + "wait 0.1\n"));
        double arrived = StateTime(game.ReadTrace(), "AdrianIdle", from);
        ASSERT_GE(arrived, 0) << h.place;
        ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.4\n"));
        // Only lines from the arrival onwards count, with one frame of slack. What was said at the
        // door or at the previous place is left out of the comparison.
        auto lines = game.Lines(arrived - FRAME);
        if (!*h.line) {
            EXPECT_TRUE(lines.empty()) << h.place << ": " << lines.front().term;
            continue;
        }
        ASSERT_FALSE(lines.empty()) << h.place;
        EXPECT_EQ(lines.front().term, h.line);
        EXPECT_LE(lines.front().t, arrived + AFTER_A_FADE);
        ASSERT_NO_FATAL_FAILURE(game.Play("wait 4\n"));
    }
}

// At the front door before the basket and after it: the same sequences, in
// pyjamas in the morning and dressed once he has been to the basket.
struct DoorOutfit {
    const char* name;
    // Makes the test insert the whole visit to the basket before the walk to the door. The walk
    // and the idle at E have the same names either way.
    bool basketFirst;
    bool dressed;
};
const DoorOutfit DOOR_OUTFITS[] = {{"InPyjamasBeforeTheBasket", false, false},
                                   {"DressedAfterTheBasket", true, true}};

class Page01AtTheDoor : public testing::TestWithParam<DoorOutfit> {};

TEST_P(Page01AtTheDoor, HeWearsWhatHeHasPutOn) {
    const DoorOutfit& row = GetParam();
    fs::path data = TempFolder("p1-outfit");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    // From D, the tap on the basket both walks him to G and sits him down, and BASKET then takes
    // him through to the key. He ends at G, from where the walk to E is open.
    const std::string basket = "tap UIBasket\n" + WaitState("AdrianBasketIdle", 15) + BASKET;
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_AWAKE_AT_D + (row.basketFirst ? basket : "") + WalkTo('E')));
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "E_Wake_Idle");
    for (const char* name : {"Panel1AndrianGAF", "Panel6GAF"}) {
        eng::MovieClip* clip = game.Get<eng::MovieClip>(name);
        eng::ClipPose pose;
        // The order of the conditions matters: the clip must exist before it is asked for a pose,
        // and the pose must have a picture before the name is read through the pointer below.
        ASSERT_TRUE(clip && clip->CurrentPose(pose) && pose.picture) << name;
        // The sequence is the same for both outfits, so only the name of the drawn picture tells
        // them apart. It must contain "pyjama" exactly when he is not dressed, in the wide panel
        // and in the close-up alike.
        EXPECT_EQ(pose.picture->find("pyjama") == std::string::npos, row.dressed) << name << " draws " << *pose.picture;
    }
}

INSTANTIATE_TEST_SUITE_P(Outfits, Page01AtTheDoor, testing::ValuesIn(DOOR_OUTFITS),
                         [](const testing::TestParamInfo<DoorOutfit>& row) { return std::string(row.param.name); });

TEST(Page01Basket, FromAfarHeWalksThereSitsDownAndFindsTheKeyInFourTaps) {
    fs::path data = TempFolder("p1-basket");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(
        game.Play(TO_AWAKE_AT_D + "tap UIBasket\n" + WaitState("AdrianBasketIdle", 15) + "wait 0.05\n"));
    Trace trace = game.ReadTrace();
    // AdrianIdle is passed through on arrival at G even though he sits down at once. Both states
    // carry the same time, and the idle clip of the place must never have been started, so no
    // standing pose flashes up in between.
    double arrived = StateTime(trace, "AdrianIdle", StateTime(trace, "AdrianGoToG"));
    EXPECT_NEAR(StateTime(trace, "BasketSitDown", arrived), arrived, 1e-9) << "no idle between the walk and sitting";
    EXPECT_TRUE(ClipPlays(trace, "Panel1AndrianGAF", "G_Wake_Idle_Left").empty());
    EXPECT_EQ(game.Sequence("Panel3AndrianGAF"), "G_Wake_sit_Idel");
    EXPECT_TRUE(game.Active("UIPanel3"));

    struct Take {
        const char* tap;
        const char* panel5;
        const char* shirt;  // hidden after this step
        const char* line;
    };
    // Three taps on the same panel, told apart by what panel 5 shows. The first two each remove a
    // shirt and the third puts his hand in, after which nothing more is hidden. The fourth tap, on
    // panel 5, is made after the loop because it ends in a different state.
    const Take takes[] = {
        {"UIPanel3", "Dark_Half", "Panel3Shirt1", "page_01_L_01"},
        {"UIPanel3", "White", "Panel3Shirt2", "page_01_L_02"},
        {"UIPanel3", "Hand_In", "", "page_01_L_03"},
    };
    for (const Take& t : takes) {
        SCOPED_TRACE(t.panel5);
        double from = game.Time();
        ASSERT_NO_FATAL_FAILURE(game.Play(std::string("tap ") + t.tap + "\nwait 0.05\n"));
        EXPECT_EQ(game.Sequence("Panel5GAF"), t.panel5);
        ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianBasketIdle") + "wait 0.4\n"));
        if (*t.shirt) {
            EXPECT_FALSE(game.Active(t.shirt));
        }
        EXPECT_GE(game.LineTime(t.line, 1, from), 0);
    }
    EXPECT_TRUE(game.Active("Panel3Basket"));
    // The hand is in: only panel 5 is offered now.
    EXPECT_TRUE(game.Active("UIPanel5"));
    EXPECT_FALSE(game.Active("UIPanel3"));
    EXPECT_EQ(game.Sequence("Panel3AndrianGAF"), "G_Wake_Hand_In");
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIPanel5\n" + WaitState("AdrianIdle") + "wait 0.05\n"));
    trace = game.ReadTrace();
    // The milestone of the key is sent while he is still pulling it out, so its time must lie
    // before the end of G_Wake_Take_Key. Sending it only after the animation would fail here.
    auto tookKey = trace.All("analytics", [](const json& r) {
        return r["name"] == "GameFlow" && Param(r, "eventId") == 20;
    });
    ASSERT_EQ(tookKey.size(), 1u);
    auto keyEnd = trace.All("clip", [](const json& r) {
        return r["object"] == "Panel1AndrianGAF" && r["event"] == "stopped" && r["sequence"] == "G_Wake_Take_Key";
    });
    ASSERT_FALSE(keyEnd.empty());
    EXPECT_LT(tookKey.front()["t"].get<double>(), keyEnd.front()["t"].get<double>());
    EXPECT_EQ(game.Sequence("Panel1AndrianGAF"), "G_Wake_Idle");
    EXPECT_EQ(game.Sequence("Panel5GAF"), "Hand_Out");
    EXPECT_FALSE(game.Active("UIBasket"));
    EXPECT_TRUE(game.Active("UIAndrianE"));
}

// ---- The whole page ----

// The page's walkthrough: the ball, the coffee, the locked door, the basket, the door.
std::string WholePage() { return ReadWalkthrough("Page1.txt"); }

// The whole page leaves the start of page 2 saved once the pack has page 2;
// until then the save stays at the page's own last checkpoint.
int PointSavedByTheWholePage() {
    // Decided when the test runs, from the scene file in the asset folder, so the same tests hold
    // for a pack with page 2 and for one without it.
    return fs::exists(fs::path(ADRIAN_ASSETS) / "scenes" / "Page2Scene.json") ? 20 : 11;
}

TEST(Page01Exit, FromTheFirstTapToTheDoorThePageSavesAndAsksForTheNext) {
    fs::path data = TempFolder("p1-whole");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(WholePage()));
    Trace trace = game.ReadTrace();
    // Limited to Page01, because the run may go on into the next page, whose own milestones would
    // otherwise be mixed in.
    EXPECT_EQ(Milestones(trace, "Page01"), (std::vector<int>{5, 8, 11, 14, 17, 20, 23}));
    std::vector<int> points = SavedPoints(trace);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), PointSavedByTheWholePage());
    EXPECT_NE(std::find(points.begin(), points.end(), 11), points.end());
    EXPECT_EQ(SavedPoint(data), PointSavedByTheWholePage());
    double exit = StateTime(trace, "ExitPanelsEffect");
    // The door is tried twice in this walkthrough, and the first attempt fails for want of the
    // key. Searching from ten seconds before the exit skips that one and finds the attempt that
    // opens the door.
    double open = StateTime(trace, "OpenDoor", exit - 10);
    double said = game.LineTime("page_01_M_01", 1, open - FRAME);
    EXPECT_GE(said, open);
    EXPECT_LE(said, open + AFTER_A_FADE);
    EXPECT_EQ(ClipPlays(trace, "Panel6GAF", "E_Out").size(), 1u);
    EXPECT_NEAR(trace.LogTime("Page changed from: 1 to: 2", exit) - exit, 1.2, TOLERANCE);
    auto clicks = trace.All("analytics", [](const json& r) { return r["name"] == "ScreenClicks"; });
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.front()["params"]["name"]["value"], "Page01");
    // Every panel is in its place outside the page.
    const std::map<std::string, eng::Vec3> outside{{"Panel1", {0, 8, 0}},  {"Panel2", {0, 7, 0}},
                                                   {"Panel3", {-6, 0, 0}}, {"Panel4", {0, -8, 0}},
                                                   {"Panel5", {12, 0, 0}}, {"Panel6", {0, -8, 0}}};
    // Once the next scene has taken over, the panels of this page are no longer there to be
    // measured, so their places are compared only while Page1Scene is still active.
    if (game.World().ActiveSceneName() == "Page1Scene") {
        for (auto& [panel, place] : outside) EXPECT_EQ(game.Position(panel), place) << panel;
    }
}

TEST(Page01Exit, PanelTwoLeavesLastAndAllAreOutWhenTheNextScreenIsAskedFor) {
    fs::path data = TempFolder("p1-exit");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_AWAKE_AT_D + "tap UIBasket\n" + WaitState("AdrianBasketIdle", 15) + BASKET +
                                      WalkTo('E') + "tap UIPanel6\n" + WaitState("ExitPanelsEffect")));
    double exit = StateTime(game.ReadTrace(), "ExitPanelsEffect");
    // The ball on the close-up's table keeps its place in its panel as the panels part.
    auto ballInPanel2 = [&game] {
        eng::SceneObject* ball = game.Object("Panel2TableBall");
        eng::SceneObject* backdrop = game.Object("Panel2Backdrop");
        return ball && backdrop ? ball->Position() - backdrop->Position() : eng::Vec3{};
    };
    // Shortly after the start panel 1 is already moving while panel 2 still rests. The next stop
    // at 1.15 s finds panel 6 at its outer place and panel 2 between its two ends, and the page
    // change follows at 1.2 s, so it may be missing then and must be there at 1.25 s.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(exit + 0.15));
    EXPECT_NE(game.Position("Panel1"), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(game.Position("Panel2"), (eng::Vec3{0, 0, 0}));
    const eng::Vec3 ballAtRest = ballInPanel2();
    EXPECT_TRUE(game.Active("Panel2TableBall"));
    ASSERT_NO_FATAL_FAILURE(game.RunTo(exit + 1.15));
    EXPECT_EQ(game.Position("Panel6"), (eng::Vec3{0, -8, 0}));
    EXPECT_NE(game.Position("Panel2"), (eng::Vec3{0, 7, 0}));
    EXPECT_NE(game.Position("Panel2"), (eng::Vec3{0, 0, 0}));
    const eng::Vec3 ballLeaving = ballInPanel2();
    EXPECT_NEAR(ballLeaving.x, ballAtRest.x, 1e-4f);
    EXPECT_NEAR(ballLeaving.y, ballAtRest.y, 1e-4f);
    EXPECT_LT(game.ReadTrace().LogTime("Page changed from: 1 to: 2"), 0);
    ASSERT_NO_FATAL_FAILURE(game.RunTo(exit + 1.25));
    EXPECT_NEAR(game.ReadTrace().LogTime("Page changed from: 1 to: 2") - exit, 1.2, TOLERANCE);
}

// The binary itself, as a player's session would run it: the whole page,
// then the save file read back by `adrian save show`.
TEST(Page01Exit, TheBinaryPlaysThePageAndLeavesTheNextPageSaved) {
    fs::path work = TempFolder("p1-binary");
    fs::path data = work / "data";
    fs::create_directories(data);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file, so the script is complete on disk before the command below reads it. The final
    // "quit" lets the program end by itself.
    std::ofstream(work / "script.txt") << WholePage() << "quit\n";
    // Single quotes keep paths with spaces together. The fixed seed makes the run repeatable, and
    // 2>&1 puts the error output beside the normal one in the test's log.
    std::string command = std::string("'") + ADRIAN_BINARY + "' --headless --script '" + (work / "script.txt").string() +
                          "' --trace '" + (work / "trace.jsonl").string() + "' --data-dir '" + data.string() +
                          "' --scene Page1Scene --seed 1 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Trace trace = Trace::Read(work / "trace.jsonl");
    EXPECT_EQ(Last(SavedPoints(trace)), PointSavedByTheWholePage());
    std::string show = std::string("'") + ADRIAN_BINARY + "' save show --data-dir '" + data.string() + "'";
    // pclose serves as the deleter, so the process is waited for and the stream closed on any way
    // out of the test. This second process has only the data folder to go by, so it sees what the
    // first one really left on disk.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(show.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    std::string saved = "<lastSavingPoint>" + std::to_string(PointSavedByTheWholePage()) + "</lastSavingPoint>";
    EXPECT_NE(out.find(saved), std::string::npos) << out;
}

// ---- The tables ----

struct WayCase {
    const char* name;
    const char* walkthrough;
    // Written as a save before the game is built. Page1FromTheTable.txt starts from point 11 and
    // leaves out the cat and the shaking, so it would not fit a fresh start.
    int savedPoint;  // 0: a fresh start
};
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

class Page01Ways : public testing::TestWithParam<WayCase> {};

// Every walk, jump, act and coffee or basket step that a way through the
// page takes has its row: a missing one is logged as an error, and the page
// goes back to where it waits for taps instead of playing it.
TEST_P(Page01Ways, EveryRowTheWayAsksForIsInThePagesTables) {
    const WayCase& c = GetParam();
    fs::path data = TempFolder("p1-ways");
    if (c.savedPoint != 0) {
        ASSERT_NO_FATAL_FAILURE(WriteSave(data, c.savedPoint));
    }
    Page1Game game(data);
    // A way that stalls at a missing row fails here too; the rows it missed follow.
    game.Play(ReadWalkthrough(c.walkthrough));
    // Each logged error becomes a failure of its own with the text of the log line, so one run
    // names all the missing rows and does not stop at the first.
    for (const json& error : game.ReadTrace().All("log", [](const json& r) { return r["level"] == "error"; }))
        ADD_FAILURE() << error["text"].get<std::string>();
}

INSTANTIATE_TEST_SUITE_P(Cases, Page01Ways,
                         testing::Values(WayCase{"ToTheDoor", "Page1.txt", 0},
                                         WayCase{"CatAndBallDetours", "Page1Detours.txt", 0},
                                         WayCase{"FromTheBallOnTheTable", "Page1FromTheTable.txt", 11}),
                         NameOf<WayCase>);

// ---- Assets ----

// ---- What the pictures show ----

// The canvas point of a place of a clip drawn by `clipObject` (its box
// centred on the object, 100 canvas units a world unit, the camera at the
// canvas's middle).
eng::Vec2 PlaceOnCanvasOf(Page1Game& game, const char* clipObject, const std::string& place) {
    // Places are measured from the lower left corner of the clip's box, in world units. With the
    // object at (1, 0), a box of 4 by 2 and a place at (3, 0.5), x is (1 - 2 + 3) * 100 + 960 =
    // 1160 and y is (0 - 1 + 0.5) * 100 + 540 = 490.
    eng::SceneObject* object = game.Object(clipObject);
    if (!object) {
        ADD_FAILURE() << "no " << clipObject;
        return {};
    }
    const eng::ClipDefinition* def = object->GetComponent<eng::MovieClip>()->Definition();
    eng::Vec3 centre = object->Position();
    eng::Vec2 at = def->places.at(place);
    return {(centre.x - def->size.x / 2 + at.x) * 100 + 960, (centre.y - def->size.y / 2 + at.y) * 100 + 540};
}

// The overlay owns the screen's top right corner (x >= 1540, y >= 930 of the
// 1920 x 1080 reference): no picture the player sees there, panels at rest.
TEST(Page01Layout, NoPictureReachesIntoTheOverlaysCorner) {
    // The corner in world units, with the middle of the canvas as origin: (1540 - 960) / 100 = 5.8
    // and (930 - 540) / 100 = 3.9.
    constexpr float CORNER_X = (1540 - 960) / 100.0f, CORNER_Y = (930 - 540) / 100.0f;
    fs::path data = TempFolder("p1-corner");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE));
    eng::SceneObject* all = game.Object("All");
    ASSERT_NE(all, nullptr);
    // Counts the pictures that were measured. Without it the test would pass just as well on a
    // tree in which nothing was found.
    int looked = 0;
    // Held in a std::function because the lambda calls itself for the children, which needs a name
    // that already has a type.
    std::function<void(const eng::SceneObject&)> look = [&](const eng::SceneObject& object) {
        // Returning here leaves out the children as well, so nothing below a hidden object is
        // measured.
        if (!object.ActiveInHierarchy() || object.DeveloperOnly()) return;
        eng::Vec2 size{};
        // A sprite that is fully transparent keeps a size of zero and is passed over. If the
        // object also carries a clip, the size of the clip replaces that of the sprite on the next
        // line.
        if (auto* sprite = object.GetComponent<eng::SpriteImage>(); sprite && sprite->mColor.a > 0) size = sprite->mSize;
        if (auto* clip = object.GetComponent<eng::MovieClip>(); clip && clip->Definition()) size = clip->Definition()->size;
        if (size.x > 0) {
            ++looked;
            eng::Vec3 at = object.Position();
            // A box reaches into the corner only if it passes both limits. One that ends at (7, 3)
            // goes beyond 5.8 to the right but stays under 3.9, so it is allowed.
            bool inCorner = at.x + size.x / 2 > CORNER_X && at.y + size.y / 2 > CORNER_Y;
            EXPECT_FALSE(inCorner) << object.Path() << " reaches to (" << at.x + size.x / 2 << ", " << at.y + size.y / 2
                                   << ")";
        }
        for (const eng::SceneObject* child : object.Children()) look(*child);
    };
    look(*all);
    EXPECT_GT(looked, 30) << "the flat's pictures were not found";
}

// At every place of its clip a figure stands with its head inside its
// panel's frame (7 units of ink at 100 a world unit): none is cut by the top.
TEST(Page01Layout, EveryFigureStandsInsideItsPanel) {
    const std::pair<const char*, const char*> clips[] = {
        {"Panel1AndrianGAF", "Panel1Backdrop"}, {"Panel1CatGAF", "Panel1Backdrop"},
        {"Panel2AndrianGAF", "Panel2Backdrop"}, {"Panel2CatGAF", "Panel2Backdrop"},
        {"Panel3AndrianGAF", "Panel3Backdrop"}, {"Panel4AndrianGAF", "Panel4Backdrop"},
        {"Panel6GAF", "Panel6Backdrop"},
    };
    constexpr float FRAME_INK = 0.07f;
    fs::path data = TempFolder("p1-figures");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE));
    for (const auto& [clipName, panelName] : clips) {
        SCOPED_TRACE(clipName);
        eng::SceneObject* clipObject = game.Object(clipName);
        eng::SceneObject* panel = game.Object(panelName);
        ASSERT_NE(clipObject, nullptr);
        ASSERT_NE(panel, nullptr);
        const eng::ClipDefinition* def = clipObject->GetComponent<eng::MovieClip>()->Definition();
        // The upper edge of the panel is its centre plus half its height, less the width of the
        // frame's line, so a head may touch the ink from below but not cover it.
        float top = panel->Position().y + panel->GetComponent<eng::SpriteImage>()->mSize.y / 2 - FRAME_INK;
        // The lower edge of the clip's box, from which the places are measured. The height of a
        // head is this edge plus the y of the place plus the height of the figure, and each place
        // of the clip is checked that way.
        float bottom = clipObject->Position().y - def->size.y / 2;
        for (const auto& [place, at] : def->places)
            EXPECT_LE(bottom + at.y + def->figure.y, top) << "the head at " << place;
    }
}

TEST(Page01Marks, EachCatSpotAndWalkTargetMarksWhereTheCatOrAdrianStandsThere) {
    struct Spot {
        const char* hotSpot;
        const char* clip;
        const char* place;
    };
    const Spot spots[] = {
        {"UICatA", "Panel1CatGAF", "A"},           {"UICatB", "Panel1CatGAF", "B"},
        {"UICatC", "Panel1CatGAF", "C"},           {"UICatD", "Panel1CatGAF", "D"},
        {"UICatE", "Panel1CatGAF", "E"},           {"UICatF", "Panel1CatGAF", "F"},
        {"UIAndrianB", "Panel1AndrianGAF", "B"},   {"UIAndrianC", "Panel1AndrianGAF", "C"},
        {"UIAndrianD", "Panel1AndrianGAF", "D"},   {"UIAndrianE", "Panel1AndrianGAF", "E"},
        {"UIAndrianF", "Panel1AndrianGAF", "F"},   {"UIAndrianG", "Panel1AndrianGAF", "G"},
    };
    // Half the mark's height: its ring lies on the shelf or the floor there.
    constexpr float NEAR = 24;
    fs::path data = TempFolder("p1-marks");
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(START_IDLE));
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.hotSpot);
        eng::SceneObject* object = game.Object(spot.hotSpot);
        ASSERT_NE(object, nullptr);
        auto* image = object->GetComponent<eng::UiImage>();
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->mMark.empty()) << "no mark";
        eng::CanvasPlacement rect;
        ASSERT_TRUE(eng::PlaceOnCanvas(*object, rect));
        // mMarkAt gives the mark's place as a fraction of the spot's rectangle, so (0.5, 0) is the
        // middle of its lower edge. On a spot from x = 200 to x = 400 a value of 0.5 comes to 300.
        eng::Vec2 mark{rect.Min().x + (rect.Max().x - rect.Min().x) * image->mMarkAt.x,
                       rect.Min().y + (rect.Max().y - rect.Min().y) * image->mMarkAt.y};
        eng::Vec2 feet = PlaceOnCanvasOf(game, spot.clip, spot.place);
        EXPECT_NEAR(mark.x, feet.x, NEAR);
        EXPECT_NEAR(mark.y, feet.y, NEAR);
    }
}

TEST(Page01Coffee, TheCupTheDrawerAndTheSugarShowWhereTheyAreAtEachStep) {
    struct Step {
        const char* tap;
        // The props that must be visible 0.3 s into the step and once it is over. The empty
        // `during` of the first and last steps is meant: the cup is in his hand then, and Panel1
        // and Panel4 draw it as part of him.
        std::vector<std::string> during, after;
    };
    // The cup in his hand is in neither of its places.
    const Step steps[] = {
        {"UICoffieeCup", {}, {"Panel4SpoutCup"}},
        {"UICoffieButton", {"Panel4SpoutCup"}, {"Panel4SpoutCupFull"}},
        {"UICoffeeDrawer", {"Panel4SpoutCupFull"}, {"Panel4SpoutCupFull", "Panel4DrawerOpen"}},
        {"UICoffeeDrawer", {"Panel4SpoutCupFull", "Panel4DrawerOpen"}, {"Panel4SpoutCupSugar"}},
        {"UICoffeeDrink", {}, {"Panel4SpoutCup"}},
    };
    const std::vector<std::string> props{"Panel4SinkCup", "Panel4SpoutCup", "Panel4SpoutCupFull", "Panel4SpoutCupSugar",
                                         "Panel4DrawerOpen"};
    // Goes through the full list of props and not only through `shown`, so one left visible from
    // an earlier step fails as surely as one that is missing.
    auto expectShown = [&](Page1Game& game, const std::vector<std::string>& shown) {
        for (const std::string& prop : props)
            EXPECT_EQ(game.Active(prop), std::count(shown.begin(), shown.end(), prop) == 1) << prop;
    };
    fs::path data = TempFolder("p1-coffee-props");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(AT_THE_MACHINE));
    expectShown(game, {"Panel4SinkCup"});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tap);
        // Far enough into the step for the props to have changed, and before its end, since the
        // state is AdrianIdle again only after the animation. The wait for that state then leads
        // to the second comparison.
        ASSERT_NO_FATAL_FAILURE(game.Play(std::string("tap ") + step.tap + "\nwait 0.3\n"));
        {
            SCOPED_TRACE("during the step");
            expectShown(game, step.during);
        }
        ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.05\n"));
        expectShown(game, step.after);
    }
}

// A close-up's clip draws its figure only while Adrian is in it; otherwise it
// shows its place alone (or a picture of it without him).
TEST(Page01CloseUps, EachCloseUpShowsAdrianOnlyWhileHeIsInIt) {
    struct Moment {
        // The moments are played one after another in the same game, so each begins where the last
        // one stopped: COFFEE needs the walk to D before it, and the basket is reached from the
        // door.
        std::string play;
        std::vector<std::string> showingHim;
    };
    const std::vector<std::string> closeUps{"Panel2AndrianGAF", "Panel3AndrianGAF", "Panel4AndrianGAF", "Panel6GAF"};
    const Moment moments[] = {
        {WaitState("AdrianIdle"), {}},
        {WalkTo('D'), {"Panel4AndrianGAF"}},
        {COFFEE, {"Panel4AndrianGAF"}},
        {WalkTo('E'), {"Panel6GAF"}},
        {"tap UIBasket\n" + WaitState("AdrianBasketIdle"), {"Panel3AndrianGAF"}},
    };
    fs::path data = TempFolder("p1-close-ups");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 11));
    Page1Game game(data);
    for (const Moment& moment : moments) {
        ASSERT_NO_FATAL_FAILURE(game.Play(moment.play + "wait 0.05\n"));
        SCOPED_TRACE("Adrian's " + game.Sequence("Panel1AndrianGAF"));
        for (const std::string& name : closeUps) {
            eng::SceneObject* object = game.Object(name);
            ASSERT_NE(object, nullptr);
            const eng::MovieClip* clip = object->GetComponent<eng::MovieClip>();
            eng::ClipPose pose;
            // Both parts are needed. A clip without a pose draws nothing, and one with a pose may
            // still be showing only its place once the figure has gone.
            bool drawsHim = clip->CurrentPose(pose) && !clip->FigureGone();
            EXPECT_EQ(drawsHim, std::count(moment.showingHim.begin(), moment.showingHim.end(), name) == 1) << name;
        }
    }
}

TEST(Page01Assets, TheBundledPackHasEverythingThePageAsksFor) {
    // CheckAssets looks at the whole pack, so gaps of other pages are let through here. Only those
    // that name this page's scene or its script count, and each of them is reported in full.
    for (const std::string& gap : CheckAssets(ADRIAN_ASSETS)) {
        EXPECT_EQ(gap.find("Page1Scene"), std::string::npos) << gap;
        EXPECT_EQ(gap.find("Page01Script"), std::string::npos) << gap;
    }
    // Every line and answer the page says reads as English, not as its term.
    for (const std::string& term : Page01Script::Needs().terms) EXPECT_NE(eng::Localization::Get(term), term);
}

} // namespace

