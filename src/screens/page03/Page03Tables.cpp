// Page 3's tables: what a tap on each hot spot does, what the end of each
// sequence does on each clip, and the page's fixed rows (walks, arrival
// rules, the animals, the kicks, the eye movements, the answers, the panels).
#include "analytics/AnalyticsUtils.h"
#include "presentation/AudioManager.h"
#include "screens/page03/Page03Script.h"
#include "screens/page03/Page03Sounds.h"

using P3 = Page03Script;
using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

namespace {
constexpr unsigned Places(std::initializer_list<Page03Script::AdrianPositionEnum> places) {
    unsigned bits = 0;
    for (auto p : places) bits |= 1u << unsigned(p);
    return bits;
}
} // namespace

// ---- Taps ----

// The first row whose hot spot is the tapped one and whose condition holds
// decides; a row without an action takes the tap and does nothing.
std::span<const P3::TapRoute> P3::TapRoutes() {
    using E = EyesPositionEnum;
    // Once the paper is given, panel 2 moves the eyes between the button and the machine's face.
    static constexpr auto machineOn = [](const P3& p) { return p.mAdrianState > AdrianStateEnum::GavePaperToPig; };
    static const TapRoute ROWS[] = {
        {&P3::mUIAndrianA, nullptr, Go<S::AdrianGoToA>},
        {&P3::mUIAndrianB, nullptr, Go<S::AdrianGoToB>},
        {&P3::mUIAndrianC, nullptr, Go<S::AdrianGoToC>},
        {&P3::mUIAndrianD, nullptr, Go<S::AdrianGoToD>},
        {&P3::mUIAndrianE, nullptr, Go<S::AdrianGoToE>},
        {&P3::mUISign, [](const P3& p) { return p.mAdrianPosition == P::A; },
         [](P3& p) {
             p.mStateOnTheWayToKickSign = true;
             p.SetState(S::AdrianGoToE);
         }},
        {&P3::mUISign, nullptr, Go<S::HandleSign>},
        {&P3::mUIBanana, [](const P3& p) { return p.mAdrianPosition == P::B; }, Go<S::TakeBanana>},
        {&P3::mUIBanana, nullptr,
         [](P3& p) {
             p.mAdrianState = AdrianStateEnum::OnTheWayToPickBanana;
             p.SetState(S::AdrianGoToB);
         }},
        {&P3::mUIPaper, [](const P3& p) { return p.mAdrianPosition == P::B || p.mAdrianPosition == P::C; },
         Go<S::TakePaper>},
        {&P3::mUIPaper, nullptr,
         [](P3& p) {
             p.mAdrianState = AdrianStateEnum::OnTheWayToTakePaper;
             p.SetState(S::AdrianGoToB);
         }},
        {&P3::mUIMachineButton, nullptr, Go<S::ActivateMachine>},
        {&P3::mUIMachineEye, nullptr, Go<S::HandleMachineEye>},
        {&P3::mUIMachineVoice, nullptr, Go<S::HandleMachineVoice>},
        {&P3::mUIMachineFinger, nullptr, Go<S::HandleMachineFinger>},
        {&P3::mUIPanel2, [](const P3& p) { return machineOn(p) && p.mEyePosition == E::Up; }, Go<S::MoveEyesDown>},
        {&P3::mUIPanel2, [](const P3& p) { return machineOn(p); }, Go<S::MoveEyesUp>},
        {&P3::mUIPanel2, [](const P3& p) { return p.mEyePosition == E::Middle; }, Go<S::MoveEyesDown>},
        // Before the machine is on, the eyes go only from the middle down to the button.
        {&P3::mUIPanel2, nullptr, nullptr},
    };
    return ROWS;
}

void Page03Script::OnUIPress(eng::SceneObject* UIObject) { RouteTap(*this, TapRoutes(), UIObject); }

// ---- Sequence ends ----

std::span<const P3::SequenceEnd> P3::AdrianEnds() {
    static const SequenceEnd ROWS[] = {
        {"Adrian_Enter",
         [](P3& p) {
             AudioManager::Instance()->StopSound3();
             p.ActivateAnimation(p.mPanel4AdrianGAF, "A_Idle", WrapMode::Loop);
             p.SetState(S::ShowPanelsEnterEffectPart2);
         }},
        // After the third kick the bear's drop leads on.
        {"E_Kick",
         [](P3& p) {
             if (p.mSignState != SignStateEnum::AfterKick3) p.SetState(S::AdrianIdle);
         }},
        {"B_Take_Bannana",
         [](P3& p) {
             p.mAdrianState = AdrianStateEnum::GaveBananaToGorilla;
             p.SetState(S::AdrianIdle);
         }},
        {"C_Take_Paper", [](P3& p) { p.OnPaperGiven(); }},
        {"B_Take_Paper", [](P3& p) { p.OnPaperGiven(); }},
        {"D_Down_Push_Button", [](P3& p) { p.OnMachineSwitchedOn(); }},
        {"D_Up_Eye", [](P3& p) { p.HandleMachineSequenceAnimationFinished(); }},
        {"D_Up_Mouth", [](P3& p) { p.HandleMachineSequenceAnimationFinished(); }},
        {"D_Up_Thumb", [](P3& p) { p.HandleMachineSequenceAnimationFinished(); }},
        {"D_Down_Ticket", Go<S::ShowBlackOverlayWaitingForTram>},
        // On board (he is gone at the door), the tram leaves the stop and goes on in panel 1.
        {"D_Tram",
         [](P3& p) {
             p.mPanel4TrainGAF->LetFigureGo();
             p.ActivateAnimation(p.mPanel1GAF, "Train_E_F", WrapMode::Once);
         }},
        // Any other ending, while walking: he has arrived.
        {{}, [](P3& p) { p.OnWalkArrived(); }, [](const P3& p, std::string_view) { return p.mStateAdrianWalking; }},
    };
    return ROWS;
}

void Page03Script::OnAdrianClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, AdrianEnds(), clip.SequenceName());
}

std::span<const P3::SequenceEnd> P3::BearEnds() {
    static const SequenceEnd ROWS[] = {
        {"Bear_Mad", [](P3& p) { p.OnAnimalCalmed(&P3::mPanel4BearGAF); }},
        {"Bear_Drop", [](P3& p) { p.OnBananaDropped(); }},
    };
    return ROWS;
}

void Page03Script::OnBearClipStopped(eng::MovieClip& clip) { RunSequenceEnd(*this, BearEnds(), clip.SequenceName()); }

std::span<const P3::SequenceEnd> P3::GorillaEnds() {
    static const SequenceEnd ROWS[] = {
        {"Gorilla_Mad", [](P3& p) { p.OnAnimalCalmed(&P3::mPanel4GorillaGAF); }},
        {"Gorilla_Take_Bananna",
         [](P3& p) {
             p.mMonkeyBananaEatCounter = 3;
             p.mAdrianState = AdrianStateEnum::GaveBananaToGorilla;
             p.ActivateAnimation(p.mPanel4GorillaGAF, "Gorilla_Eat_Loop", WrapMode::Once);
             PlayPageSound(Page03Sounds::Sound_page03_Gorilla_Eat_Loop);
         }},
        {"Gorilla_Eat_Loop", [](P3& p) { p.OnGorillaAte(); }},
        {"Gorilla_Back", [](P3& p) { p.ActivateAnimation(p.mPanel4GorillaGAF, "Gorilla_Idle_Back", WrapMode::Loop); }},
    };
    return ROWS;
}

void Page03Script::OnGorillaClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, GorillaEnds(), clip.SequenceName());
}

std::span<const P3::SequenceEnd> P3::PigEnds() {
    static const SequenceEnd ROWS[] = {
        {"Pig_Mad", [](P3& p) { p.OnAnimalCalmed(&P3::mPanel4PigGAF); }},
    };
    return ROWS;
}

void Page03Script::OnPigClipStopped(eng::MovieClip& clip) { RunSequenceEnd(*this, PigEnds(), clip.SequenceName()); }

// The tram in panel 4: its stop matters only when Adrian has missed it.
std::span<const P3::SequenceEnd> P3::TrainEnds() {
    static const SequenceEnd ROWS[] = {
        {{}, [](P3& p) { p.OnMissedTrainLeft(); },
         [](const P3& p, std::string_view name) { return name == "Default" && p.mAdrianMissedTrain; }},
    };
    return ROWS;
}

void Page03Script::OnTrainClipStopped(eng::MovieClip& clip) { RunSequenceEnd(*this, TrainEnds(), clip.SequenceName()); }

// The route in panel 1: each leg's end starts the next step of the tram.
std::span<const P3::SequenceEnd> P3::RouteEnds() {
    static const SequenceEnd ROWS[] = {
        // Too short to name the station a leg ends at.
        {{}, nullptr, [](const P3&, std::string_view name) { return name.size() <= 8; }},
        {{}, Go<S::ExitPanelsEffect>,
         [](const P3& p, std::string_view name) { return name == "Train_E_F" && !p.mAdrianMissedTrain; }},
        {{},
         [](P3& p) {
             p.mAdrianMissedTrain = false;
             p.StartRoutine(p.ActivateTrainNextStep(true));
         },
         [](const P3&, std::string_view name) { return name == "Train_E_F"; }},
        {{}, [](P3& p) { p.StartRoutine(p.ActivateTrainNextStep(false)); },
         [](const P3&, std::string_view) { return true; }},
    };
    return ROWS;
}

void Page03Script::OnRouteClipStopped(eng::MovieClip& clip) { RunSequenceEnd(*this, RouteEnds(), clip.SequenceName()); }

void Page03Script::OnPanel3ClipStopped(eng::MovieClip& clip) {
    const std::string& name = clip.SequenceName();
    bool eyeMove = FindRow(EyeMoves(), [&name](const EyeMove& move) {
        return name == move.sequence || name == std::string(move.sequence) + "_White";
    });
    if (eyeMove) OnEyeMoveEnded(name);
}

// ---- Walks ----

std::span<const P3::WalkRow> P3::Walks() {
    static const WalkRow ROWS[] = {
        {S::AdrianGoToA, P::A, Places({P::E_Sign})},
        {S::AdrianGoToB, P::B, Places({P::A, P::E_Sign})},
        {S::AdrianGoToC, P::C, Places({P::A, P::B, P::C, P::E_Sign})},
        {S::AdrianGoToD, P::D_Machine, Places({P::A, P::B, P::C, P::D_Machine, P::E_Sign})},
        {S::AdrianGoToE, P::E_Sign, 0},
    };
    return ROWS;
}

// The end of a walk: the first rule whose condition holds.
std::span<const P3::ArrivalRule> P3::ArrivalRules() {
    static const ArrivalRule ROWS[] = {
        {[](const P3& p) { return p.mAdrianState == AdrianStateEnum::OnTheWayToTakePaper; }, Go<S::TakePaper>},
        {[](const P3& p) { return p.mAdrianState == AdrianStateEnum::OnTheWayToPickBanana; }, Go<S::TakeBanana>},
        {[](const P3& p) { return p.mAdrianPosition == P::A && p.mStateOnTheWayToKickSign; }, Go<S::AdrianGoToE>},
        // The bear at B, the gorilla at C, the pig at D, while they bar the way.
        {[](const P3& p) { return p.AnimalInTheWay() != nullptr; },
         [](P3& p) { p.StartAnimalAnger(*p.AnimalInTheWay()); }},
        {[](const P3& p) { return p.mAdrianPosition == P::D_Machine; }, [](P3& p) { p.ReachMachine(); }},
        {[](const P3& p) { return p.mAdrianPosition == P::E_Sign && p.mStateOnTheWayToKickSign; },
         [](P3& p) {
             p.mStateOnTheWayToKickSign = false;
             p.SetState(S::HandleSign);
         }},
        {[](const P3&) { return true; }, Go<S::AdrianIdle>},
    };
    return ROWS;
}

std::span<const P3::AnimalAnger> P3::Animals() {
    static const AnimalAnger ROWS[] = {
        {P::B, &P3::mPanel4BearGAF,
         [](const P3& p) { return p.mSignState != SignStateEnum::AfterKick3; }, "Bear_Mad",
         &Page03Sounds::Sound_page03_Bear_Mad, "page_03_C_01", "Bear_Idle", S::AdrianGoToA},
        {P::C, &P3::mPanel4GorillaGAF,
         [](const P3& p) { return p.mAdrianState <= AdrianStateEnum::OnTheWayToPickBanana; }, "Gorilla_Mad",
         &Page03Sounds::Sound_page03_Gorilla_Mad, "page_03_C_02", "Gorilla_Idle", S::AdrianGoToB},
        {P::D_Machine, &P3::mPanel4PigGAF,
         [](const P3& p) { return p.mAdrianState < AdrianStateEnum::GavePaperToPig; }, "Pig_Mad",
         &Page03Sounds::Sound_page03_Pig_Mad, "page_03_C_03", "Pig_Idle", S::AdrianGoToC},
    };
    return ROWS;
}

// ---- The sign ----

std::span<const P3::SignKick> P3::SignKicks() {
    using K = SignStateEnum;
    static const SignKick ROWS[] = {
        {K::BeforeKick1, K::BeforeKick2, "page_03_D_02", &Page03Sounds::Sound_page03_E_Kick,
         &Page03Sounds::Sound_page03_Bear_Noise, AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_FIRST_TIME, "E_Kick_01",
         "Bear_Noise", false},
        {K::BeforeKick2, K::BeforeKick3, nullptr, &Page03Sounds::Sound_page03_E_Kick,
         &Page03Sounds::Sound_page03_Bear_Noise, AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_SECOND_TIME, "E_Kick_02",
         "Bear_Noise", false},
        {K::BeforeKick3, K::AfterKick3, nullptr, &Page03Sounds::Sound_page03_Bear_Drop,
         &Page03Sounds::Sound_page03_E_Kick_03, AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_THIRD_TIME, "E_Kick_03",
         "Bear_Drop", true},
    };
    return ROWS;
}

// ---- The eyes and the machine ----

std::span<const P3::EyeMove> P3::EyeMoves() {
    using E = EyesPositionEnum;
    static const EyeMove ROWS[] = {
        {S::MoveEyesUp, E::Down, "D_Down_Mid", E::Middle},
        {S::MoveEyesUp, E::Middle, "D_Mid_Up", E::Up},
        {S::MoveEyesDown, E::Up, "D_Up_Mid", E::Middle},
        {S::MoveEyesDown, E::Middle, "D_Mid_Down", E::Down},
    };
    return ROWS;
}

// What the end of an eye movement leads to: the first matching row.
std::span<const P3::EyeMoveEnd> P3::EyeMoveEnds() {
    using R = MachineGameResult;
    static const EyeMoveEnd ROWS[] = {
        {R::Lost, {}, false, S::ShowMachineXSign},
        {R::Won, "D_Up_Mid_White", false, S::ShowMachineVSign},
        {R::Won, "D_Mid_Down_White", false, S::GetTicket},
        {R::Won, {}, false, S::None},
        // With the machine on, looking back to the middle shows a fresh sequence.
        {R::None, "D_Down_Mid_White", true, S::ShowMachineSequence},
        {R::None, "D_Up_Mid_White", true, S::ShowMachineSequence},
        {R::None, {}, false, S::AdrianIdle},
    };
    return ROWS;
}

std::span<const P3::Answer> P3::Answers() {
    static const Answer ROWS[] = {
        {S::HandleMachineEye, 0, "D_Up_Eye", &Page03Sounds::Sound_page03_D_Up_Eye},
        {S::HandleMachineFinger, 1, "D_Up_Thumb", &Page03Sounds::Sound_page03_D_Up_Thumb},
        {S::HandleMachineVoice, 2, "D_Up_Mouth", &Page03Sounds::Sound_page03_D_Up_Mouth},
    };
    return ROWS;
}

// ---- Panels ----

// Local positions of the panels, world units: each rests at (0, 0). Panel 4
// begins shrunk to nothing and grows into the middle of the page; the route
// waits far enough left to stay off a phone's wider screen.
std::span<const P3::PanelPlace> P3::PanelPlaces() {
    static const PanelPlace ROWS[] = {
        {&P3::mPanel1, {-19, 0}, {-19, 0}},
        {&P3::mPanel2, {0, 7}, {0, 7}},
        {&P3::mPanel3, {0, -20}, {0, -20}, 0, PanelExit::ToExitPlace, eng::Ease::OutQuad},
        {&P3::mPanel4, {-0.18f, 0.25f}, {0, -20}, 0.2f},
    };
    return ROWS;
}
