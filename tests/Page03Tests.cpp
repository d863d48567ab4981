// Page 3, the tram stop, played headless on the bundled assets from the
// scene "Page3Scene": the way past the animals, the ticket machine's puzzle,
// the tram's timetable, the missed tram and the boarding, asserted on the
// trace and on what the player would see. The machine's sequence is drawn
// from the seeded generator and read from the page before it is answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "platform/FocusShade.h"
#include "platform/Localization.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"
#include "screens/page03/Page03Script.h"

namespace {

using namespace livegame;

struct Page3Game : PageGame<Page03Script> {
    explicit Page3Game(const fs::path& data) : PageGame(data, "Page3Scene") {}
};

constexpr double TOLERANCE = 2.5 * FRAME;
// A box that is showing a line fades it out before the next one appears.
constexpr double AFTER_A_FADE = 0.3 + 2 * FRAME;

// ---- Steps of the page, as a player takes them ----

std::string TapThenIdle(const std::string& hotSpot, int seconds = 15) {
    return "tap " + hotSpot + "\n" + WaitState("AdrianIdle", seconds);
}
const std::string ENTRANCE = WaitState("AdrianIdle", 20);
// Three kicks (walking to the sign first), the banana for the gorilla, the
// paper for the pig, and the walk to the machine.
const std::string TO_MACHINE = ENTRANCE + TapThenIdle("UISign") + TapThenIdle("UISign") + TapThenIdle("UISign") +
                               TapThenIdle("UIBanana") + TapThenIdle("UIPaper") + TapThenIdle("UIAndrianD");
// Eyes down to the button, the button, eyes up: the machine shows its sequence;
// eyes up again to its face.
const std::string SWITCH_ON = TapThenIdle("UIPanel2") + TapThenIdle("UIMachineButton");
const std::string WATCH_AND_LOOK_UP = "tap UIPanel2\n" + WaitState("ShowMachineSequence") +
                                      WaitState("AdrianIdle") + TapThenIdle("UIPanel2");

const char* AnswerSpot(int signal) {
    static const char* SPOTS[] = {"UIMachineEye", "UIMachineFinger", "UIMachineVoice"};
    return SPOTS[signal];
}

double StartOf(const Trace& trace) { return trace.LogTime("Screen state from: None to: ShowPanelsEnterEffectPart1"); }
std::vector<std::string> Plays(const Trace& trace, const std::string& object, double from = 0) {
    std::vector<std::string> out;
    for (auto& r : trace.All("clip", [&](const json& r) {
             return r["object"] == object && r["event"] == "play" && r["t"].get<double>() >= from - 1e-9;
         }))
        out.push_back(r["sequence"]);
    return out;
}
std::vector<bool> RiddleResults(const Trace& trace) {
    std::vector<bool> out;
    for (auto& r : trace.All("analytics", [](const json& r) { return r["name"] == "ButtonClick"; })) {
        EXPECT_EQ(r["params"]["riddleName"]["value"], "screen3_machine");
        out.push_back(r["params"]["success"]["value"].get<bool>());
    }
    return out;
}
// The machine's sequence now; none when page 3 is not running.
std::vector<int> Signals(Page3Game& game) {
    Page03Script* page = game.Page();
    return page ? page->MachineSequence() : std::vector<int>{};
}
// Five signals in 0-2 with at most one pair of equal neighbours; a fatal
// failure when they cannot be answered.
void ExpectWellDrawn(const std::vector<int>& sequence) {
    ASSERT_EQ(sequence.size(), 5u);
    int pairs = 0;
    for (size_t i = 0; i < sequence.size(); ++i) {
        ASSERT_TRUE(sequence[i] >= 0 && sequence[i] <= 2) << "signal " << i << " is " << sequence[i];
        if (i > 0 && sequence[i] == sequence[i - 1]) ++pairs;
    }
    EXPECT_LE(pairs, 1);
}

// Answers the machine's current sequence, right all through, up to the end of the page.
void AnswerRight(Page3Game& game, int count = 5) {
    std::vector<int> sequence = Signals(game);
    ASSERT_NO_FATAL_FAILURE(ExpectWellDrawn(sequence));
    for (int i = 0; i < count; ++i) {
        std::string spot = AnswerSpot(sequence[size_t(i)]);
        ASSERT_NO_FATAL_FAILURE(game.Play(i + 1 < 5 ? TapThenIdle(spot) : "tap " + spot + "\n"));
    }
}

void ExpectPage4Requested(Page3Game& game, const fs::path& data, double from) {
    ASSERT_NO_FATAL_FAILURE(game.Play("wait-log Loading\\snew\\sscene:\\sPage4Scene 30\n"));
    Trace trace = game.ReadTrace();
    EXPECT_GE(StateTime(trace, "ExitPanelsEffect", from), 0);
    EXPECT_EQ(Last(SavedPoints(trace)), 40);
    EXPECT_EQ(SavedPoint(data), 40);
}

// ---- The whole page ----

TEST(Page03Playthrough, FromTheArrivalToTheTramWithBothCheckpoints) {
    fs::path data = TempFolder("p3-whole");
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(TO_MACHINE));
    Trace trace = game.ReadTrace();
    double t0 = StartOf(trace);
    ASSERT_GE(t0, 0);
    EXPECT_EQ(Last(SavedPoints(trace)), 31) << "reaching the machine saves section 1";
    EXPECT_EQ(SavedPoint(data), 31);
    // The opening lines, the first kick's line after 2 s, and the way past the animals.
    EXPECT_NEAR(game.LineTime("page_03_A_01", 1) - StateTime(trace, "ShowPanelsEnterEffectPart2"), 1.0, TOLERANCE);
    EXPECT_NEAR(game.LineTime("page_03_A_02", 2) - StateTime(trace, "ShowPanelsEnterEffectPart2"), 3.0, TOLERANCE);
    EXPECT_NEAR(game.LineTime("page_03_D_02", 1) - StateTime(trace, "HandleSign"), 2.0, TOLERANCE);
    EXPECT_EQ(Plays(trace, "Panel4SignGAF", t0), (std::vector<std::string>{"E_Kick_01", "E_Kick_02", "E_Kick_03"}));
    EXPECT_EQ(Plays(trace, "Panel4BananaGAF", t0), (std::vector<std::string>{"Bear_Drop", "B_Take_Bannana"}));
    EXPECT_EQ(ClipPlays(trace, "Panel4GorillaGAF", "Gorilla_Eat_Loop").size(), 3u) << "three helpings";
    EXPECT_EQ(ClipPlays(trace, "Panel4GorillaGAF", "Gorilla_Back").size(), 1u);
    // At the machine: only the eyes can be tapped, the way back is closed.
    EXPECT_TRUE(game.Active("UIPanel2"));
    for (const char* spot : {"UIAndrianA", "UIAndrianB", "UIAndrianC", "UIAndrianE", "UISign", "UIMachineButton"})
        EXPECT_FALSE(game.Active(spot)) << spot;

    ASSERT_NO_FATAL_FAILURE(game.Play(SWITCH_ON + WATCH_AND_LOOK_UP));
    trace = game.ReadTrace();
    double shown = StateTime(trace, "ShowMachineSequence");
    std::vector<int> sequence = Signals(game);
    ASSERT_NO_FATAL_FAILURE(ExpectWellDrawn(sequence));
    std::vector<std::string> signals;
    for (const std::string& s : Plays(trace, "Panel3MachineGAF", shown))
        if (s != "A_Idle") signals.push_back(s);
    const char* NAMES[] = {"Eye", "Thumb", "Mouth"};
    ASSERT_EQ(signals.size(), sequence.size());
    for (size_t i = 0; i < sequence.size(); ++i) EXPECT_EQ(signals[i], NAMES[sequence[i]]) << i;
    EXPECT_NEAR(StateTime(trace, "AdrianIdle", shown) - shown, 5.0, TOLERANCE) << "one signal a second";

    double answering = game.Time();
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game));
    ASSERT_NO_FATAL_FAILURE(ExpectPage4Requested(game, data, answering));
    trace = game.ReadTrace();
    double tick = StateTime(trace, "ShowMachineVSign", answering);
    EXPECT_GE(game.LineTime("page_03_F_04", 1), tick);
    EXPECT_LE(game.LineTime("page_03_F_04", 1), tick + AFTER_A_FADE);
    std::vector<std::string> terms;
    for (auto& line : game.Lines()) terms.push_back(line.term);
    EXPECT_EQ(terms, (std::vector<std::string>{"page_03_A_01", "page_03_A_02", "page_03_D_02", "page_03_D_03",
                                               "page_03_E_01", "page_03_E_02", "page_03_F_01", "page_03_F_02",
                                               "page_03_F_04"}));
    for (auto& line : game.Lines()) EXPECT_EQ(line.text, eng::Localization::Get(line.term));
    EXPECT_EQ(RiddleResults(trace), std::vector<bool>{true});
    double ticket = StateTime(trace, "GetTicket", answering);
    double waiting = StateTime(trace, "ShowBlackOverlayWaitingForTram", answering);
    ASSERT_GT(ticket, 0);
    EXPECT_GE(trace.SoundTime("soundsChannel", "one_shot", "D_Down_Ticket", ticket), ticket);
    // The waiting text, the tram in panel 4 3.8 s later, Adrian on board, the tram away.
    std::vector<double> tram = Times(ClipPlays(trace, "Panel4TrainGAF", "Default"));
    ASSERT_FALSE(tram.empty()) << "no tram in panel 4";
    EXPECT_NEAR(tram.back() - waiting, 3.8, TOLERANCE);
    EXPECT_NEAR(trace.SoundTime("soundsChannel", "one_shot", "Tram_In_Out", waiting) - waiting, 3.8, TOLERANCE);
    ASSERT_EQ(ClipPlays(trace, "Panel4AdrianGAF", "D_Tram").size(), 1u);
    EXPECT_EQ(Last(Plays(trace, "Panel1GAF", waiting)), "Train_E_F");
    EXPECT_EQ(Milestones(trace), (std::vector<int>{5, 8, 9, 10, 13, 16, 19, 22}));
    EXPECT_EQ(trace.LogCount("The train reached the station"), 0);
}

TEST(Page03Tram, TheWaitingOverlayDarkensTheStopAndTakesEveryTap) {
    fs::path data = TempFolder("p3-overlay");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE + SWITCH_ON + WATCH_AND_LOOK_UP));
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game));
    ASSERT_NO_FATAL_FAILURE(
        game.Play(WaitState("ShowBlackOverlayWaitingForTram", 20) + "wait 1.0\ntap UIPanel2\nwait 0.5\n"));
    auto* overlay = game.Get<eng::UiImage>("BlackOverlayBK");
    auto* text = game.Get<eng::TextLabel>("BlackOverlayText");
    ASSERT_TRUE(overlay && text);
    EXPECT_NEAR(overlay->GetColor().a, 0.8f, 1e-3);
    EXPECT_NEAR(text->GetColor().a, 1.0f, 1e-3);
    EXPECT_EQ(text->Text(), eng::Localization::Get("page_03_A_04"));
    Trace trace = game.ReadTrace();
    std::vector<json> taps = trace.All("tap");
    ASSERT_FALSE(taps.empty());
    EXPECT_EQ(taps.back()["hit"], "BlackOverlayBK");
    EXPECT_EQ(trace.LogTime("UI Click: UIPanel2", StateTime(trace, "ShowBlackOverlayWaitingForTram")), -1);
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 2.5\n"));
    EXPECT_EQ(game.Sequence("Panel1GAF"), "Train_E") << "the tram stands at Adrian's stop";
    overlay = game.Get<eng::UiImage>("BlackOverlayBK");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->GetColor().a, 0.0f);
    EXPECT_FALSE(overlay->mReceivesTaps);
    EXPECT_EQ(game.Sequence("Panel4AdrianGAF"), "D_Tram");
}

// ---- The machine ----

TEST(Page03Machine, AWrongAnswerShowsTheCrossAndANewSequenceFourSecondsLater) {
    fs::path data = TempFolder("p3-wrong");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE + SWITCH_ON + WATCH_AND_LOOK_UP));
    std::vector<int> first = Signals(game);
    ASSERT_NO_FATAL_FAILURE(ExpectWellDrawn(first));
    int wrong = (first[0] + 1) % 3;
    double answered = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play("tap " + std::string(AnswerSpot(wrong)) + "\n" + WaitState("ShowMachineXSign") +
                                      WaitState("AdrianIdle", 15)));
    Trace trace = game.ReadTrace();
    double cross = StateTime(trace, "ShowMachineXSign");
    // Adrian looks back to the middle before the cross shows.
    EXPECT_LT(StateTime(trace, "MoveEyesDown", answered), cross);
    EXPECT_GE(game.LineTime("page_03_F_03", 1), cross);
    EXPECT_LE(game.LineTime("page_03_F_03", 1), cross + AFTER_A_FADE);
    EXPECT_NEAR(trace.SoundTime("soundsChannel", "one_shot", "Bad_Beep", cross) - cross, 0, TOLERANCE);
    EXPECT_EQ(First(Plays(trace, "Panel3MachineGAF", cross)), "No");
    EXPECT_EQ(First(Plays(trace, "Panel4MachineGAF", cross)), "Yes");
    EXPECT_EQ(RiddleResults(trace), std::vector<bool>{false});
    EXPECT_NEAR(StateTime(trace, "ShowMachineSequence", cross) - cross, 4.0, TOLERANCE);
    ASSERT_NO_FATAL_FAILURE(ExpectWellDrawn(Signals(game)));
    EXPECT_EQ(Last(Milestones(trace)), 16) << "no puzzle milestone for a wrong answer";
}

TEST(Page03Machine, LoweringTheEyesMidAnswerShowsAFreshSequenceAndStartsTheAnswersAgain) {
    fs::path data = TempFolder("p3-lower");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE + SWITCH_ON + WATCH_AND_LOOK_UP));
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game, 2));
    double lowered = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIPanel2\n" + WaitState("ShowMachineSequence") + WaitState("AdrianIdle")));
    Trace trace = game.ReadTrace();
    EXPECT_EQ(First(Plays(trace, "Panel3GAF", lowered)), "D_Up_Mid_White");
    EXPECT_TRUE(RiddleResults(trace).empty());
    // The new sequence is answered from its first signal: five right answers win.
    ASSERT_NO_FATAL_FAILURE(game.Play(TapThenIdle("UIPanel2")));
    EXPECT_EQ(game.Lines(lowered).size(), 0u) << "the first-look line shows once only";
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game));
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("GetTicket", 15)));
    EXPECT_EQ(RiddleResults(game.ReadTrace()), std::vector<bool>{true});
}

// ---- The animals ----

TEST(Page03Animals, AnEarlyWalkToTheMachineIsSentBackPlaceByPlace) {
    fs::path data = TempFolder("p3-early");
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE));
    double tap = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play(TapThenIdle("UIAndrianD", 40)));
    Trace trace = game.ReadTrace();
    std::vector<std::string> walks;
    for (const std::string& s : Plays(trace, "Panel4AdrianGAF", tap))
        if (s.size() == 3) walks.push_back(s);
    EXPECT_EQ(walks, (std::vector<std::string>{"A_D", "D_C", "C_B", "B_A"}));
    struct Animal {
        const char* clip;
        const char* mad;
        const char* line;
        const char* sound;
        const char* walkBack;
    };
    const Animal ANIMALS[] = {
        {"Panel4PigGAF", "Pig_Mad", "page_03_C_03", "Pig_Mad", "AdrianGoToC"},
        {"Panel4GorillaGAF", "Gorilla_Mad", "page_03_C_02", "Gorilla_Mad", "AdrianGoToB"},
        {"Panel4BearGAF", "Bear_Mad", "page_03_C_01", "Bear_Mad", "AdrianGoToA"},
    };
    double previous = tap;
    for (const Animal& animal : ANIMALS) {
        std::vector<double> mad = Times(ClipPlays(trace, animal.clip, animal.mad));
        ASSERT_EQ(mad.size(), 1u) << animal.mad;
        EXPECT_GT(mad[0], previous) << animal.mad << " in its turn";
        double line = game.LineTime(animal.line, 1, mad[0]) - mad[0];
        EXPECT_GE(line, 2.0 - TOLERANCE) << animal.line;
        EXPECT_LE(line, 2.0 + AFTER_A_FADE) << animal.line;
        EXPECT_NEAR(trace.SoundTime("soundsChannel", "one_shot", animal.sound, mad[0]), mad[0], TOLERANCE);
        EXPECT_GT(StateTime(trace, animal.walkBack, mad[0]), mad[0]);
        previous = mad[0];
    }
    // Back at A after a walk to the left; every other place, and the sign, on offer.
    EXPECT_EQ(game.Sequence("Panel4AdrianGAF"), "A_Idle_Left");
    EXPECT_FALSE(game.Active("UIAndrianA"));
    for (const char* spot : {"UIAndrianB", "UIAndrianC", "UIAndrianD", "UIAndrianE", "UISign"})
        EXPECT_TRUE(game.Active(spot)) << spot;
    EXPECT_EQ(trace.LogCount("Screen state from: AdrianIdle"), 1) << "no idle on the way back";
}

// ---- The tram ----

TEST(Page03Tram, AResumeAtTheMachineHoldsTheTramBeforeDAndPlaysTheLastLegFiftySecondsLater) {
    fs::path data = TempFolder("p3-resume");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE));
    Trace trace = game.ReadTrace();
    double t0 = StartOf(trace);
    EXPECT_EQ(game.Sequence("Panel1GAF"), "Train_C_D");
    auto* tram = game.Get<eng::MovieClip>("Panel1GAF");
    EXPECT_TRUE(tram && !tram->IsPlaying());
    EXPECT_EQ(game.Sequence("Panel4BearGAF"), "Bear_Idle_Back");
    EXPECT_EQ(game.Sequence("Panel4GorillaGAF"), "Gorilla_Idle_Back");
    EXPECT_FALSE(game.Active("Panel4PaperGAF"));
    Page03Script* page = game.Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->AdrianPosition(), Page03Script::AdrianPositionEnum::D_Machine);
    // No entrance, no opening lines: the panels slide in and the page waits at the machine.
    EXPECT_TRUE(ClipPlays(trace, "Panel4AdrianGAF", "Adrian_Enter").empty());
    EXPECT_TRUE(game.Lines().empty());
    EXPECT_NEAR(StateTime(trace, "AdrianIdle") - t0, 2.0, TOLERANCE);
    EXPECT_TRUE(game.Active("UIPanel2"));
    EXPECT_FALSE(game.Active("UIAndrianC"));

    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 51));
    trace = game.ReadTrace();
    std::vector<double> leg = Times(ClipPlays(trace, "Panel1GAF", "Train_D_E"));
    ASSERT_EQ(leg.size(), 1u);
    EXPECT_NEAR(leg[0] - t0, 50.0, TOLERANCE);
    EXPECT_EQ(Plays(trace, "Panel1GAF"), std::vector<std::string>{"Train_D_E"});
}

TEST(Page03Tram, ALegFallingDueWhileAdrianTakesHisTicketLeavesTheBoardingAlone) {
    fs::path data = TempFolder("p3-due");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE + SWITCH_ON + WATCH_AND_LOOK_UP));
    double t0 = StartOf(game.ReadTrace());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game, 4));
    // The last answer so that the ticket is taken just before the leg D-E falls due, 50 s in.
    ASSERT_NO_FATAL_FAILURE(game.RunTo(t0 + 45));
    std::vector<int> sequence = Signals(game);
    ASSERT_NO_FATAL_FAILURE(ExpectWellDrawn(sequence));
    ASSERT_NO_FATAL_FAILURE(game.Play("tap " + std::string(AnswerSpot(sequence[4])) + "\n" + WaitState("GetTicket")));
    double ticket = StateTime(game.ReadTrace(), "GetTicket");
    ASSERT_LT(ticket, t0 + 50);
    ASSERT_NO_FATAL_FAILURE(ExpectPage4Requested(game, data, ticket));
    Trace trace = game.ReadTrace();
    EXPECT_TRUE(ClipPlays(trace, "Panel1GAF", "Train_D_E").empty());
    EXPECT_EQ(Plays(trace, "Panel1GAF"), std::vector<std::string>{"Train_E_F"});
}

TEST(Page03Tram, AMissedTramBlocksTapsThenRunsItsRouteAgainWithShortStopsAndTheNextOneIsBoarded) {
    fs::path data = TempFolder("p3-missed");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE + "wait-log The\\strain\\sreached 60\n"));
    Trace trace = game.ReadTrace();
    double reached = trace.LogTime("The train reached the station");
    ASSERT_GT(reached, 0);
    EXPECT_TRUE(game.Active("BlackOverlayBK"));
    auto* overlay = game.Get<eng::UiImage>("BlackOverlayBK");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->mReceivesTaps);
    std::vector<double> tram = Times(ClipPlays(trace, "Panel4TrainGAF", "Default"));
    ASSERT_FALSE(tram.empty()) << "no tram in panel 4";
    EXPECT_NEAR(tram.back(), reached, TOLERANCE);
    EXPECT_NEAR(trace.SoundTime("soundsChannel", "one_shot", "Tram_In_Out", reached), reached, TOLERANCE);

    // While the tram stands at the stop a tap reaches nothing of the page.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1\ntap UIPanel2\n"));
    trace = game.ReadTrace();
    EXPECT_EQ(trace.LogTime("UI Click:", reached), -1);
    EXPECT_EQ(game.State(), Page03Script::SCREEN_STATE::AdrianIdle);

    ASSERT_NO_FATAL_FAILURE(game.RunTo(reached + 50));
    trace = game.ReadTrace();
    double left = game.LineTime("page_03_A_03", 1, reached);
    ASSERT_GT(left, reached);
    overlay = game.Get<eng::UiImage>("BlackOverlayBK");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->mReceivesTaps);
    std::vector<double> away = Times(ClipPlays(trace, "Panel1GAF", "Train_E_F"));
    ASSERT_EQ(away.size(), 1u);
    EXPECT_NEAR(away[0], left, TOLERANCE);
    auto* stopped = game.Get<eng::MovieClip>("Panel4TrainGAF");
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->FigureGone()) << "panel 4 still shows the tram that has left";
    // The route again from A at once, then 25 s stops.
    std::vector<double> ab = Times(ClipPlays(trace, "Panel1GAF", "Train_A_B"));
    std::vector<double> abEnd = Times(trace.All("clip", [](const json& r) {
        return r["object"] == "Panel1GAF" && r["event"] == "stopped" && r["sequence"] == "Train_A_B";
    }));
    std::vector<double> bc = Times(ClipPlays(trace, "Panel1GAF", "Train_B_C"));
    ASSERT_TRUE(!ab.empty() && !abEnd.empty() && !bc.empty()) << "the route does not start again";
    EXPECT_NEAR(ab[0] - (away[0] + 3.0), 0, TOLERANCE) << "Train_E_F lasts 3 s";
    EXPECT_NEAR(bc[0] - abEnd[0], 25.0, TOLERANCE);

    // The puzzle solved, the next tram waits at E and takes him along.
    double solving = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play(SWITCH_ON + WATCH_AND_LOOK_UP));
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game));
    ASSERT_NO_FATAL_FAILURE(ExpectPage4Requested(game, data, solving));
    trace = game.ReadTrace();
    EXPECT_EQ(trace.LogCount("The train reached the station"), 1);
    EXPECT_EQ(ClipPlays(trace, "Panel4AdrianGAF", "D_Tram").size(), 1u);
}

// ---- One Adrian at a time, and the tram only while it stands there ----

// Which of the machine's close-ups draw their figure now: Adrian's eyes
// (panel 2), Adrian at the machine (panel 3) and the machine's face.
std::vector<bool> CloseUpsShowing(Page3Game& game) {
    std::vector<bool> out;
    for (const char* clip : {"Panel2GAF", "Panel3GAF", "Panel3MachineGAF"}) {
        auto* movie = game.Get<eng::MovieClip>(clip);
        out.push_back(movie && !movie->FigureGone());
    }
    return out;
}

// How dark each panel's shade is drawn now; -1 when the page has no such shade.
float ShadeAlpha(Page3Game& game, const char* shade) {
    auto* sprite = game.Get<eng::SpriteImage>(shade);
    return sprite ? sprite->GetColor().a : -1;
}

TEST(Page03Machine, WhileTheSignalsPlayEveryPanelButTheMachinesIsShaded) {
    fs::path data = TempFolder("p3-signal-shades");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE + SWITCH_ON));
    const char* others[] = {"Panel1SignalShade", "Panel2SignalShade", "Panel4SignalShade"};
    for (const char* shade : others) EXPECT_EQ(ShadeAlpha(game, shade), 0) << shade << " before the signals";
    // A second into the signals the shades have eased in, the machine's close-up left clear.
    ASSERT_NO_FATAL_FAILURE(game.Play("tap UIPanel2\n" + WaitState("ShowMachineSequence") + "wait 1\n"));
    for (const char* shade : others)
        EXPECT_NEAR(ShadeAlpha(game, shade), eng::FocusShade::SHADE_ALPHA, 1e-3) << shade << " while the signals play";
    EXPECT_NEAR(ShadeAlpha(game, "Panel3Shade"), 0, 1e-3) << "the machine's close-up is shaded while it shows its signals";
    // Waiting for the answers, the whole page is lit again.
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("AdrianIdle") + "wait 0.5\n"));
    for (const char* shade : others) EXPECT_NEAR(ShadeAlpha(game, shade), 0, 1e-3) << shade << " while it waits";
}

TEST(Page03CloseUps, ShowAdrianAtTheMachineOnlyWhileHeIsThereAndItsFaceOnlyOnceItIsOn) {
    using Showing = std::vector<bool>;
    {
        fs::path data = TempFolder("p3-closeups-arrival");
        Page3Game game(data);
        ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE));
        EXPECT_EQ(CloseUpsShowing(game), (Showing{false, false, false})) << "he has only just arrived at A";
        ASSERT_NO_FATAL_FAILURE(game.Play(TapThenIdle("UIAndrianD", 40)));
        EXPECT_EQ(CloseUpsShowing(game), (Showing{false, false, false})) << "the animals sent him back";
    }
    fs::path data = TempFolder("p3-closeups-machine");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, 31));
    Page3Game game(data);
    ASSERT_NO_FATAL_FAILURE(game.Play(ENTRANCE));
    EXPECT_EQ(CloseUpsShowing(game), (Showing{true, true, false})) << "at the machine, switched off";
    ASSERT_NO_FATAL_FAILURE(game.Play(SWITCH_ON));
    EXPECT_EQ(CloseUpsShowing(game), (Showing{true, true, true}))
        << "switched on: its face lights up in the close-up as it does on the platform";
    ASSERT_NO_FATAL_FAILURE(game.Play(WATCH_AND_LOOK_UP));
    EXPECT_EQ(CloseUpsShowing(game), (Showing{true, true, true})) << "the machine has shown its signals";
    ASSERT_NO_FATAL_FAILURE(AnswerRight(game));
    // Ticket in hand he leaves the machine for the tram.
    ASSERT_NO_FATAL_FAILURE(game.Play(WaitState("ShowBlackOverlayWaitingForTram") + "wait 4\n"));
    ASSERT_EQ(game.Sequence("Panel4AdrianGAF"), "D_Tram");
    EXPECT_EQ(CloseUpsShowing(game), (Showing{false, false, true})) << "boarding";
    // Once he is on board the tram leaves the stop with him.
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 4.5\n"));
    for (const char* clip : {"Panel4AdrianGAF", "Panel4TrainGAF"}) {
        auto* movie = game.Get<eng::MovieClip>(clip);
        ASSERT_NE(movie, nullptr) << clip;
        EXPECT_TRUE(movie->FigureGone()) << clip << " still shows at the stop";
    }
}

} // namespace
