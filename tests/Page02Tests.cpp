// Page 2, the way out of Adrian's building, played headless on the bundled
// assets from the scene "Page2Scene": the whole page from a fresh start, a
// resume at the screwdriver, the lines at A, the door and the neighbour at B,
// the wheel's swing and the hose at each of its places, asserted on the trace
// and on what the player would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "platform/Localization.h"
#include "screens/page02/Page02Script.h"

namespace {

using namespace livegame;

// Ties the page's script to its scene, so a test supplies only the data folder. What that folder
// holds decides the start: left empty it is a fresh page, and after WriteSave(data, 21) a resumed
// one. The save therefore has to be written before this is constructed.
struct Page2Game : PageGame<Page02Script> {
    explicit Page2Game(const fs::path& data) : PageGame(data, "Page2Scene") {}
};

// ---- Steps of the page, as a player takes them ----

std::string Tap(const std::string& spot, const std::string& state = "AdrianIdle") {
    // Ends with a wait for the state the tap leads to, so strings of taps can be joined without
    // one overtaking the walk before it. A tap that changes no state, or whose middle is to be
    // looked at, is written out as a plain "tap" with a timed wait instead.
    return "tap " + spot + "\n" + WaitState(state);
}
// Goes first in the longer scripts, before any tap. The opening of a fresh page runs for about
// 9.56 s, hence the 15 here in place of the default.
const std::string IDLE = WaitState("AdrianIdle", 15);
// From the screwdriver in hand (section 1) to the wheel put in place.
const std::string OPEN_GATE = Tap("UIAndrianE") + Tap("UIPanel2");
// The same two taps fetch the broom on a fresh page. They bring the wheel only once the gate has
// been opened, so this has to follow OPEN_GATE.
const std::string FETCH_WHEEL = Tap("UIAndrianD") + Tap("UIPanel5");
// The first tap takes him into the wheel room and the second puts the wheel on. He must already
// hold the wheel.
const std::string WHEEL_IN_PLACE = Tap("UIAndrianF", "WheelIdle") + Tap("UIPanel3", "WheelIdle");
// The same tap as the one that puts the wheel on: what it does depends on the page's state, so it
// counts as a turn only after WHEEL_IN_PLACE.
const std::string TURN = Tap("UIPanel3", "WheelIdle");
// Once the wheel is on, this spot is offered only after a turn, so at least one TURN has to come
// between WHEEL_IN_PLACE and this.
const std::string BACK_TO_A = Tap("UIReturnToPanel4");
std::string Turns(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += TURN;
    return s;
}

// Allows for an event landing on a neighbouring frame. Times that hang on when a line is spoken
// are mostly given a wider 0.3 s.
constexpr double TOLERANCE = 2.5 * FRAME;
// The camera's rotation about z at each place, about 10 degrees apart.
constexpr float CAMERA_AT_A = -36.4f, CAMERA_AT_B = -26.34f;

// `change` is the rest of the log line after its fixed start, as in "AdrianIdle to: AdrianGoToB".
// The same change can happen several times in a run, so `from` skips the earlier ones. A negative
// result means it was not logged.
double ChangeTime(const Trace& trace, const std::string& change, double from = 0) {
    return trace.LogTime("Screen state from: " + change, from);
}
// Matches channel, operation and clip together, and passes over records whose clip is not a
// string. The whole records are returned, so callers can count them or read their "t" and "loop".
std::vector<json> Sounds(const Trace& trace, const std::string& channel, const std::string& op,
                         const std::string& clip) {
    return trace.All("sound", [&](const json& r) {
        return r["channel"] == channel && r["op"] == op && r["clip"].is_string() && r["clip"] == clip;
    });
}
// Keeps the order and any repeats, so comparing the result checks both the sequence of lines and
// that none was said twice.
std::vector<std::string> Terms(const std::vector<SpeechProbe::Line>& lines) {
    std::vector<std::string> terms;
    for (auto& l : lines) terms.push_back(l.term);
    return terms;
}
// Hose n is at index n - 1, which is how the tests turn a wheel position into the expected
// picture.
std::vector<bool> HosesShown(Page2Game& game) {
    return {game.Active("Hose1"), game.Active("Hose2"), game.Active("Hose3")};
}
bool Has(const std::vector<std::string>& terms, const std::string& term) {
    return std::find(terms.begin(), terms.end(), term) != terms.end();
}

// ---- The whole page ----

TEST(Page02Walkthrough, FromTheCorridorToTheRequestForPageThree) {
    fs::path data = TempFolder("p2-all");
    Page2Game game(data);
    // The gate, empty-handed.
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + "wait 2.5\n" + Tap("UIAndrianE") + Tap("UIPanel2")));
    ASSERT_NO_FATAL_FAILURE(game.Play(Tap("UIAndrianD") + Tap("UIPanel5")));         // the broom
    ASSERT_NO_FATAL_FAILURE(
        game.Play(Tap("UIAndrianB") + Tap("UIElectricCabinet", "BroomIdle") + Tap("UIPanel1", "BroomIdle")));
    // By now the broom has opened the cabinet, but the screwdriver is still inside it.
    EXPECT_EQ(SavedPoint(data), 0) << "nothing is saved before the screwdriver";
    ASSERT_NO_FATAL_FAILURE(game.Play(Tap("UIPanel1")));  // the screwdriver drops into his hand
    EXPECT_EQ(SavedPoint(data), 21);
    // Two turns bring the wheel from its first position to 2, and a grab there ends back at A with
    // the hose still on offer.
    ASSERT_NO_FATAL_FAILURE(
        game.Play(OPEN_GATE + FETCH_WHEEL + WHEEL_IN_PLACE + Turns(2) + BACK_TO_A + Tap("UIHose") + "wait 0.5\n"));
    EXPECT_TRUE(game.Active("Hose2")) << "at 2 the hose swings back to its place";
    EXPECT_TRUE(game.Active("UIHose"));
    // The wheel is still on and remembers its position and direction: from 2 on the way up, three
    // turns give 3, 2, 1. Position 1 is the one whose hose carries him to C.
    ASSERT_NO_FATAL_FAILURE(game.Play(Tap("UIAndrianF", "WheelIdle") + Turns(3) + BACK_TO_A + Tap("UIHose")));
    // Carried up to C, where only the way out is offered.
    EXPECT_TRUE(game.Active("UIAndrianC"));
    for (const char* spot : {"UIAndrianA", "UIAndrianB", "UIAndrianD", "UIAndrianE", "UIAndrianF", "UIHose"})
        EXPECT_FALSE(game.Active(spot)) << spot;
    EXPECT_FALSE(game.Active("Hose1"));
    // The space in the log pattern is written as \\s. The extra half second leaves time for the
    // outcome of the page request to be logged before the trace is read.
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIAndrianC\nwait-log Page\\schanged 6\nwait 0.5\n"));

    Trace trace = game.ReadTrace();
    std::vector<std::string> said = Terms(game.Lines());
    std::vector<std::string> story = {"page_02_A_01", "page_02_A_02", "page_02_B_02", "page_02_F_01",
                                      "page_02_G_01", "page_02_C_01", "page_02_C_02", "page_02_J_01",
                                      "page_02_L_01", "page_02_Q_01", "page_02_S_01"};
    // Each search starts where the last one stopped, so the story must appear in this order while
    // other lines may come between. The position is not moved past a match, so the same term twice
    // in a row in `story` would be satisfied by a single line.
    auto at = said.begin();
    for (auto& term : story) {
        at = std::find(at, said.end(), term);
        EXPECT_NE(at, said.end()) << term << " is not said, or not in its turn";
        if (at == said.end()) break;
    }
    // This is the line for a grab at position 3, which the wheel passed through without the hose
    // being tapped.
    EXPECT_FALSE(Has(said, "page_02_R_01"));
    for (auto& line : game.Lines()) EXPECT_EQ(line.text, eng::Localization::Get(line.term)) << line.term;
    // The checkpoint comes with the screwdriver in hand, not as it falls.
    double drop = ChangeTime(trace, "BroomIdle to: HandlePanel1", ChangeTime(trace, "HandlePanel1 to: BroomIdle"));
    // HandlePanel1 runs twice: the first ends in BroomIdle with the cabinet open, the second in
    // AdrianIdle. This change therefore happens once and needs no start time, while the drop has
    // to be looked for after the first return to BroomIdle.
    double inHand = ChangeTime(trace, "HandlePanel1 to: AdrianIdle");
    auto saves = trace.All("save", [](const json& r) { return r["lastSavingPoint"] == 21; });
    ASSERT_FALSE(saves.empty());
    EXPECT_GT(inHand, drop + 1.0);
    // The first save at 21 is the one that counts, since later ones may repeat the same point.
    EXPECT_NEAR(saves.front()["t"].get<double>(), inHand, TOLERANCE);

    // The way out: the panels leave and 1.2 s later page 3 is asked for, once.
    double leaving = ChangeTime(trace, "GetOut to: ExitPanelsEffect");
    ASSERT_GE(leaving, 0);
    EXPECT_EQ(trace.LogCount("Page changed from: 2 to: 3"), 1);
    std::vector<int> milestones;
    // Events after the panels begin to leave are left out, so nothing the next page might report
    // can enter the list.
    for (auto& r : trace.All("analytics", [&](const json& r) { return r["name"] == "GameFlow" && r["t"].get<double>() <= leaving; }))
        milestones.push_back(r["params"]["eventId"]["value"].get<int>());
    EXPECT_EQ(milestones, (std::vector<int>{5, 8, 11, 14, 17, 20}));
    EXPECT_NEAR(trace.LogTime("Page changed from: 2 to: 3") - leaving, 1.2, TOLERANCE);
    // Both outcomes are accepted, depending on whether page 3's scene is in the assets, but
    // exactly one must be logged. The saved point follows it: 30 if the scene loads, otherwise
    // still 21.
    bool loads = trace.LogTime("Loading new scene: Page3Scene", leaving) >= 0;
    bool missing = trace.LogTime("Scene Page3Scene is not in the assets; staying on screen 2", leaving) >= 0;
    EXPECT_TRUE(loads != missing) << "loads: " << loads << ", missing: " << missing;
    EXPECT_EQ(SavedPoint(data), loads ? 30 : 21);
}

TEST(Page02Opening, AdrianWalksInSaysBothLinesAndWaitsAtAWithHisPlaces) {
    fs::path data = TempFolder("p2-open");
    Page2Game game(data);
    // Short enough to catch the panels before they have come in. The checks below need them still
    // at their starting offsets.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.2\n"));
    double t0 = ChangeTime(game.ReadTrace(), "None to: ShowPanelsEffect");
    ASSERT_GE(t0, 0);
    EXPECT_EQ(game.Position("Panel3"), (eng::Vec3{15, 0, 0}));
    EXPECT_EQ(game.Position("Panel1"), (eng::Vec3{-8, 0, 0}));
    eng::SceneObject* panel4 = game.Object("Panel4");
    EXPECT_TRUE(panel4 && panel4->LocalScale().x < 1.0f) << "panel 4 is shrunk before it comes in";
    // The reminder at A comes 2 s after he falls idle, so 2.5 s is enough to hear it.
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + "wait 2.5\n"));
    Trace trace = game.ReadTrace();
    EXPECT_NEAR(game.LineTime("page_02_A_01", 1) - t0, 2.66, 0.3);
    EXPECT_NEAR(game.LineTime("page_02_A_02", 2) - game.LineTime("page_02_A_01", 1), 2.0, TOLERANCE);
    double idle = ChangeTime(trace, "ShowPanelsEffect to: AdrianIdle");
    // The parts add up to 9.56 s. The first two make the 2.66 s before the first line, and the
    // third is the gap between the two lines.
    EXPECT_NEAR(idle - t0, 1 + 1.66 + 2 + 3.5 + 0.4 + 1, TOLERANCE);
    EXPECT_NEAR(game.LineTime("page_02_B_02", 1) - idle, 2.0, 0.3);
    EXPECT_EQ(ClipPlays(trace, "Panel4GAF", "Adrian_Walk").size(), 1u);
    EXPECT_EQ(game.Sequence("Panel4GAF"), "A_Idle");
    for (const char* panel : {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"})
        EXPECT_EQ(game.Position(panel), (eng::Vec3{0, 0, 0})) << panel;
    for (const char* spot : {"UIAndrianB", "UIAndrianC", "UIAndrianD", "UIAndrianE"})
        EXPECT_TRUE(game.Active(spot)) << spot;
    // A is where he already stands, F waits for the gate to open, and the panels and the hose take
    // no tap from here.
    for (const char* spot : {"UIAndrianA", "UIAndrianF", "UIPanel1", "UIPanel2", "UIPanel3", "UIPanel5", "UIHose"})
        EXPECT_FALSE(game.Active(spot)) << spot;
    EXPECT_EQ(Milestones(trace), std::vector<int>{5});
}

// ---- A resumed page ----

TEST(Page02Resume, SectionOneStartsAtAWithTheScrewdriverAndTheCabinetOpen) {
    fs::path data = TempFolder("p2-resume");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 21));
    Page2Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + "wait 0.1\n"));
    Trace trace = game.ReadTrace();
    double t0 = ChangeTime(trace, "None to: ShowPanelsEffect");
    // Without the walk and the two lines, only 1.4 s of the fresh page's 9.56 s is left.
    EXPECT_NEAR(ChangeTime(trace, "ShowPanelsEffect to: AdrianIdle") - t0, 1.4, TOLERANCE);
    EXPECT_TRUE(ClipPlays(trace, "Panel4GAF", "Adrian_Walk").empty());
    EXPECT_EQ(game.Sequence("Panel4GAF"), "A_Idle_Screwdriver");
    EXPECT_EQ(game.Sequence("Panel1GAF"), "A_Idle_Open");
    EXPECT_EQ(game.Sequence("Panel5GAF"), "A_D_Screwdriver");
    // A negative time means the line was not said.
    EXPECT_LT(game.LineTime("page_02_A_01", 1), 0);
    EXPECT_TRUE(Milestones(trace).empty());
    // The gate now opens with the screwdriver.
    ASSERT_NO_FATAL_FAILURE(game.Play(OPEN_GATE));
    EXPECT_GE(game.LineTime("page_02_L_01", 1), 0);
    // Once the gate is open, the place beyond it takes over from the place in front of it.
    EXPECT_TRUE(game.Active("UIAndrianF"));
    EXPECT_FALSE(game.Active("UIAndrianE"));

    // The wheel room without the wheel: nothing to do there yet, and the way
    // back is offered at once.
    ASSERT_NO_FATAL_FAILURE(game.Play(Tap("UIAndrianF", "WheelIdle")));
    EXPECT_EQ(game.Sequence("Panel3GAF"), "Adrian_Idel");
    EXPECT_TRUE(game.Active("UIReturnToPanel4"));
    // Lines said up to this moment, such as the one for the opened gate, are kept out of the
    // comparison at the end.
    double inside = game.Time();
    // Without the wheel this tap leads to no new state, so there is no change to wait for, only a
    // moment in which one could have wrongly happened.
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIPanel3\nwait 0.5\n"));
    EXPECT_EQ(game.State(), Page02Script::SCREEN_STATE::WheelIdle);
    ASSERT_NO_FATAL_FAILURE(game.Play(BACK_TO_A + "wait 2\n"));
    EXPECT_EQ(Terms(game.Lines(inside)), (std::vector<std::string>{"page_02_M_02", "page_02_M_01"}));
}

// ---- The lines at A ----

TEST(Page02PlaceA, EachReturnSaysTheOtherLineUntilTheGateIsOpen) {
    fs::path data = TempFolder("p2-a");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 21));
    Page2Game game(data);
    // Each stay at A lasts 2.5 s because the line comes only after 2 s. Tapping sooner could leave
    // without hearing it, and the alternation could not be seen.
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + "wait 2.5\n" + Tap("UIAndrianD") + Tap("UIAndrianA") + "wait 2.5\n" +
                                      Tap("UIAndrianB") + Tap("UIAndrianA") + "wait 2.5\n"));
    std::vector<std::string> atA;
    // rfind with position 0 tests for a prefix, so this keeps both lines of A and drops what is
    // said elsewhere.
    for (auto& term : Terms(game.Lines()))
        if (term.rfind("page_02_B_0", 0) == 0) atA.push_back(term);
    EXPECT_EQ(atA, (std::vector<std::string>{"page_02_B_02", "page_02_B_01", "page_02_B_02"}));

    double opened = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play(OPEN_GATE + Tap("UIAndrianA") + "wait 3\n"));
    // Any result other than 0 passes, npos included: no line said since the gate opened may begin
    // with this prefix.
    for (auto& term : Terms(game.Lines(opened))) EXPECT_NE(term.rfind("page_02_B_0", 0), 0u) << term;
}

// ---- Standing at A ----

// Whatever he holds, Adrian's idle at A is a pass of fifty frames (two
// seconds), not a still that the loop restarts every frame.
struct IdleCase {
    // Also becomes part of the data folder's name and of the test's name, so it must be unique and
    // made only of letters, digits or underscores.
    std::string name;
    // 0 means that no save is written and the page starts fresh.
    int savedPoint;
    std::string steps;  // ending with Adrian back at A
    std::string idle;
};

// Without this, a failing case would be printed by gtest as the raw bytes of the struct.
void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

class Page02IdleAtA : public testing::TestWithParam<IdleCase> {};

TEST_P(Page02IdleAtA, TakesTwoSecondsAPass) {
    const IdleCase& c = GetParam();
    fs::path data = TempFolder("p2-idle-" + c.name);
    if (c.savedPoint != 0) {
        ASSERT_NO_FATAL_FAILURE(WriteSave(data, c.savedPoint));
    }
    Page2Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + "wait 2.5\n" + c.steps));
    // Taken after he has settled, so that only passes begun during the next 3 s are counted. The
    // small margin in the filter leaves out one that started at this very moment.
    double back = game.Time();
    ASSERT_EQ(game.Sequence("Panel4GAF"), c.idle);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 3\n"));
    auto passes = game.ReadTrace().All("clip", [&](const json& r) {
        return Field(r, "object") == "Panel4GAF" && Field(r, "event") == "started" && TimeOf(r) > back + 1e-6;
    });
    // A two-second pass can begin once or twice in 3 s: at 2 s, for example, or at 0.5 and 2.5 s.
    // None would mean the loop has stopped, and a still restarted every frame would give dozens.
    EXPECT_GE(passes.size(), 1u);
    EXPECT_LE(passes.size(), 2u) << "in 3 s";
}

// The first two cases start fresh because a save at 21 already puts the screwdriver in his hand.
// Each case leaves A and returns, since the idle after the opening, A_Idle, is a different
// sequence from the one after a return.
INSTANTIATE_TEST_SUITE_P(
    Items, Page02IdleAtA,
    testing::Values(IdleCase{"EmptyHanded", 0, Tap("UIAndrianB") + Tap("UIAndrianA"), "A_Idle_Left"},
                    IdleCase{"WithTheBroom", 0, Tap("UIAndrianD") + Tap("UIPanel5") + Tap("UIAndrianA"), "A_Idle_Broom"},
                    IdleCase{"WithTheScrewdriver", 21, Tap("UIAndrianD") + Tap("UIAndrianA"), "A_Idle_Screwdriver"}),
    NameOf<IdleCase>);

// ---- The door at B ----

TEST(Page02DoorB, TheDoorOpensBeforeHeArrivesAndTheNeighbourTalksUntilHeLeaves) {
    fs::path data = TempFolder("p2-door");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 21));
    Page2Game game(data);
    // Stops just short of the 3 s the camera waits, so its angle must still be exactly the one at
    // A.
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + "tap UIAndrianB\nwait 2.9\n"));
    Trace trace = game.ReadTrace();
    double tap = ChangeTime(trace, "AdrianIdle to: AdrianGoToB");
    eng::SceneObject* camera = game.Object("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->LocalRotation().z, CAMERA_AT_A) << "the camera waits 3 s";
    // Long enough for the camera to finish turning, for both of the neighbour's lines and for at
    // least three passes of the idle.
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 6\n"));
    trace = game.ReadTrace();
    double arrived = ChangeTime(trace, "AdrianGoToB to: AdrianIdle");
    camera = game.Object("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->LocalRotation().z, CAMERA_AT_B, 0.01) << "and turns for 3 s";

    // The door is heard half a second before the walk's last frame.
    auto opens = Sounds(trace, "soundsChannel2", "play", "Door_Open");
    ASSERT_EQ(opens.size(), 1u);
    // Measured back from his arrival, so a change in the walk's length must move the door's sound
    // with it.
    EXPECT_NEAR(arrived - opens.front()["t"].get<double>(), 0.5, TOLERANCE);
    EXPECT_GE(trace.LogTime("timeToMakeDoorOpenSound: 1.1", tap), 0);
    EXPECT_NEAR(game.LineTime("page_02_C_01", 1) - arrived, 0, 0.3);
    EXPECT_NEAR(game.LineTime("page_02_C_02", 2) - arrived, 2, 0.3);
    EXPECT_EQ(game.Sequence("Panel4Door1GAF"), "B_Idle_Broom");

    // The talking loops; every pass of the idle at B has its sound.
    auto talk = Sounds(trace, "soundsChannel2", "play", "Bla_Bla");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_TRUE(talk.front()["loop"].get<bool>());
    auto passes = trace.All("clip", [&](const json& r) {
        return r["object"] == "Panel4GAF" && r["event"] == "started" && r["sequence"] == "B_Idle_Screwdriver";
    });
    EXPECT_GE(passes.size(), 3u);
    // One sound per pass: fewer would mean a silent repeat, more a sound started twice.
    EXPECT_EQ(Sounds(trace, "soundsChannel3", "play", "B_Idle").size(), passes.size());
    EXPECT_TRUE(Sounds(trace, "soundsChannel3", "stop", "B_Idle").empty()) << "the end of the steps cuts no pass";
    // The margin excludes stops at the moment of arrival itself. After it, nothing may cut the
    // talking short while he stays.
    EXPECT_TRUE(trace.All("sound", [&](const json& r) {
                         return r["channel"] == "soundsChannel2" && r["op"] == "stop" && r["t"].get<double>() > arrived + 1e-6;
                     }).empty());

    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIAndrianA\nwait 0.1\n"));
    trace = game.ReadTrace();
    double left = ChangeTime(trace, "AdrianIdle to: AdrianGoToA", arrived);
    // The talking stops and the door closes as he sets off, not when he reaches A.
    EXPECT_NEAR(trace.SoundTime("soundsChannel2", "stop", "Bla_Bla", arrived), left, TOLERANCE);
    EXPECT_NEAR(trace.SoundTime("soundsChannel", "one_shot", "Door_Close", arrived), left, TOLERANCE);
}

// ---- The wheel and the hose ----

TEST(Page02Wheel, TurnsSwingBetweenOneAndThreeShowingOneHoseAtATime) {
    fs::path data = TempFolder("p2-wheel");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 21));
    Page2Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + OPEN_GATE + FETCH_WHEEL + WHEEL_IN_PLACE));
    EXPECT_FALSE(game.Active("UIReturnToPanel4")) << "the way back waits for a turn";
    EXPECT_EQ(HosesShown(game), (std::vector<bool>{false, false, false}));
    // Nine turns pass both ends more than once. The direction reverses at 3 and at 1 without
    // stopping there for a second turn, so neither number appears twice in a row.
    const int swing[] = {1, 2, 3, 2, 1, 2, 3, 2, 1};
    for (int w : swing) {
        ASSERT_NO_FATAL_FAILURE(game.Play(TURN));
        std::vector<bool> shown(3, false);
        shown[std::size_t(w) - 1] = true;
        EXPECT_EQ(HosesShown(game), shown) << "at " << w;
        EXPECT_TRUE(game.Active("UIReturnToPanel4"));
    }
    Trace trace = game.ReadTrace();
    std::vector<int> positions;
    // The prefix is 16 characters long, so substr(16) leaves just the number. As the list must
    // equal `swing`, putting the wheel on may log no position of its own.
    for (auto& r : trace.All("log", [](const json& r) { return r["text"].get<std::string>().rfind("Wheel position: ", 0) == 0; }))
        positions.push_back(std::stoi(r["text"].get<std::string>().substr(16)));
    EXPECT_EQ(positions, std::vector<int>(std::begin(swing), std::end(swing)));
}

struct HoseCase {
    const char* name;
    // Used as the wheel's position too, which holds only for 1 to 3, on the first way up. Four
    // turns would put the wheel at 2 and index past the three hoses.
    int turns;
    // Names both the clip on panel 4 and the one-shot sound played with it.
    const char* grab;
    const char* line;
    // Whether the grab carries him up to C. If not, he is back at A and can try again.
    bool atC;
};

class Page02Hose : public testing::TestWithParam<HoseCase> {};

TEST_P(Page02Hose, TheGrabAtEachPlaceEndsWithItsLine) {
    const HoseCase& c = GetParam();
    fs::path data = TempFolder("p2-hose");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 21));
    Page2Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(IDLE + OPEN_GATE + FETCH_WHEEL + WHEEL_IN_PLACE + Turns(c.turns) + BACK_TO_A));
    Trace trace = game.ReadTrace();
    // The walk back has its own clip for each position, F_A_Hose_02 after two turns for example,
    // so he is seen returning to the hose where the wheel has left it.
    std::string back = "F_A_Hose_0" + std::to_string(c.turns);
    EXPECT_EQ(ClipPlays(trace, "Panel4GAF", back).size(), 1u) << back;
    EXPECT_TRUE(game.Active("UIHose"));
    double before = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play(Tap("UIHose") + "wait 0.5\n"));
    trace = game.ReadTrace();
    EXPECT_EQ(ClipPlays(trace, "Panel4GAF", c.grab).size(), 1u);
    EXPECT_GE(trace.SoundTime("soundsChannel", "one_shot", c.grab, before), 0);
    // The whole list is compared, so the grab must say its own line once and nothing else.
    EXPECT_EQ(Terms(game.Lines(before)), std::vector<std::string>{c.line});
    std::vector<bool> shown(3, false);
    // Up at C no hose is shown. After a failed grab, the one at the wheel's position is back.
    if (!c.atC) shown[std::size_t(c.turns) - 1] = true;
    EXPECT_EQ(HosesShown(game), shown);
    EXPECT_EQ(game.Active("UIHose"), !c.atC);
    EXPECT_EQ(game.Active("UIAndrianB"), !c.atC) << "at C only the way out is offered";
    EXPECT_TRUE(game.Active("UIAndrianC"));
}

INSTANTIATE_TEST_SUITE_P(
    WheelPositions, Page02Hose,
    testing::Values(HoseCase{"AtOneUpToC", 1, "Hose_01_Grab", "page_02_S_01", true},
                    HoseCase{"AtTwoBackToA", 2, "Hose_02_Grab", "page_02_Q_01", false},
                    HoseCase{"AtThreeBackToA", 3, "Hose_03_Grab", "page_02_R_01", false}),
    NameOf<HoseCase>);

} // namespace
