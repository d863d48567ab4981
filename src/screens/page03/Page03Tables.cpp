// Page 3's tables: what a tap on each hot spot does, what the end of each
// sequence does on each clip, and the page's fixed rows (walks, arrivals,
// the animals, the kicks, the eye movements, the answers, the panels).
#include "analytics/AnalyticsUtils.h"
#include "presentation/AudioManager.h"
#include "screens/page03/Page03Script.h"
#include "screens/page03/Page03Sounds.h"

using P3 = Page03Script;
using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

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

// The places run E, A, B, C, D from left to right: he sets off to the right
// from those left of his target. A row may list the target itself; he never
// walks to where he stands.
std::span<const P3::Walk> P3::Walks() {
    static const Walk ROWS[] = {
        {.state = S::AdrianGoToA, .target = P::A, .rightFrom = PlaceSet({P::E_Sign})},
        {.state = S::AdrianGoToB, .target = P::B, .rightFrom = PlaceSet({P::A, P::E_Sign})},
        {.state = S::AdrianGoToC, .target = P::C, .rightFrom = PlaceSet({P::A, P::B, P::C, P::E_Sign})},
        {.state = S::AdrianGoToD,
         .target = P::D_Machine,
         .rightFrom = PlaceSet({P::A, P::B, P::C, P::D_Machine, P::E_Sign})},
        {.state = S::AdrianGoToE, .target = P::E_Sign, .rightFrom = 0},
    };
    return ROWS;
}

// The end of a walk: the first row whose condition holds.
std::span<const P3::Arrival> P3::Arrivals() {
    static const Arrival ROWS[] = {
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
        {nullptr, Go<S::AdrianIdle>},
    };
    return ROWS;
}

std::span<const P3::AnimalAnger> P3::Animals() {
    static const AnimalAnger ROWS[] = {
        {.place = P::B,
         .clip = &P3::mPanel4BearGAF,
         .inWay = [](const P3& p) { return p.mSignState != SignStateEnum::AfterKick3; },
         .mad = "Bear_Mad",
         .sound = &Page03Sounds::Sound_page03_Bear_Mad,
         .line = "page_03_C_01",
         .idle = "Bear_Idle",
         .sendBack = S::AdrianGoToA},
        {.place = P::C,
         .clip = &P3::mPanel4GorillaGAF,
         .inWay = [](const P3& p) { return p.mAdrianState <= AdrianStateEnum::OnTheWayToPickBanana; },
         .mad = "Gorilla_Mad",
         .sound = &Page03Sounds::Sound_page03_Gorilla_Mad,
         .line = "page_03_C_02",
         .idle = "Gorilla_Idle",
         .sendBack = S::AdrianGoToB},
        {.place = P::D_Machine,
         .clip = &P3::mPanel4PigGAF,
         .inWay = [](const P3& p) { return p.mAdrianState < AdrianStateEnum::GavePaperToPig; },
         .mad = "Pig_Mad",
         .sound = &Page03Sounds::Sound_page03_Pig_Mad,
         .line = "page_03_C_03",
         .idle = "Pig_Idle",
         .sendBack = S::AdrianGoToC},
    };
    return ROWS;
}

// ---- The sign ----

std::span<const P3::SignKick> P3::SignKicks() {
    using K = SignStateEnum;
    static const SignKick ROWS[] = {
        {.before = K::BeforeKick1,
         .after = K::BeforeKick2,
         .line = "page_03_D_02",
         .sound1 = &Page03Sounds::Sound_page03_E_Kick,
         .sound2 = &Page03Sounds::Sound_page03_Bear_Noise,
         .milestone = AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_FIRST_TIME,
         .sign = "E_Kick_01",
         .bear = "Bear_Noise",
         .dropsBanana = false},
        {.before = K::BeforeKick2,
         .after = K::BeforeKick3,
         .line = nullptr,
         .sound1 = &Page03Sounds::Sound_page03_E_Kick,
         .sound2 = &Page03Sounds::Sound_page03_Bear_Noise,
         .milestone = AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_SECOND_TIME,
         .sign = "E_Kick_02",
         .bear = "Bear_Noise",
         .dropsBanana = false},
        {.before = K::BeforeKick3,
         .after = K::AfterKick3,
         .line = nullptr,
         .sound1 = &Page03Sounds::Sound_page03_Bear_Drop,
         .sound2 = &Page03Sounds::Sound_page03_E_Kick_03,
         .milestone = AnalyticsUtils::FLOW__PAGE3__KICK_SIGN_THIRD_TIME,
         .sign = "E_Kick_03",
         .bear = "Bear_Drop",
         .dropsBanana = true},
    };
    return ROWS;
}

// ---- The eyes and the machine ----

std::span<const P3::EyeMove> P3::EyeMoves() {
    using E = EyesPositionEnum;
    static const EyeMove ROWS[] = {
        {.state = S::MoveEyesUp, .before = E::Down, .sequence = "D_Down_Mid", .after = E::Middle},
        {.state = S::MoveEyesUp, .before = E::Middle, .sequence = "D_Mid_Up", .after = E::Up},
        {.state = S::MoveEyesDown, .before = E::Up, .sequence = "D_Up_Mid", .after = E::Middle},
        {.state = S::MoveEyesDown, .before = E::Middle, .sequence = "D_Mid_Down", .after = E::Down},
    };
    return ROWS;
}

// What the end of an eye movement leads to: the first matching row.
std::span<const P3::EyeMoveEnd> P3::EyeMoveEnds() {
    using R = MachineGameResult;
    static const EyeMoveEnd ROWS[] = {
        {.result = R::Lost, .sequence = {}, .machineOn = false, .next = S::ShowMachineXSign},
        {.result = R::Won, .sequence = "D_Up_Mid_White", .machineOn = false, .next = S::ShowMachineVSign},
        {.result = R::Won, .sequence = "D_Mid_Down_White", .machineOn = false, .next = S::GetTicket},
        {.result = R::Won, .sequence = {}, .machineOn = false, .next = S::None},
        // With the machine on, looking back to the middle shows a fresh sequence.
        {.result = R::None, .sequence = "D_Down_Mid_White", .machineOn = true, .next = S::ShowMachineSequence},
        {.result = R::None, .sequence = "D_Up_Mid_White", .machineOn = true, .next = S::ShowMachineSequence},
        {.result = R::None, .sequence = {}, .machineOn = false, .next = S::AdrianIdle},
    };
    return ROWS;
}

std::span<const P3::Answer> P3::Answers() {
    static const Answer ROWS[] = {
        {.state = S::HandleMachineEye,
         .value = 0,
         .sequence = "D_Up_Eye",
         .sound = &Page03Sounds::Sound_page03_D_Up_Eye},
        {.state = S::HandleMachineFinger,
         .value = 1,
         .sequence = "D_Up_Thumb",
         .sound = &Page03Sounds::Sound_page03_D_Up_Thumb},
        {.state = S::HandleMachineVoice,
         .value = 2,
         .sequence = "D_Up_Mouth",
         .sound = &Page03Sounds::Sound_page03_D_Up_Mouth},
    };
    return ROWS;
}

// ---- Panels ----

// Local positions of the panels, world units: each rests at (0, 0). Panel 4
// begins shrunk to nothing at its own middle and grows there, in its place;
// the route is in its place from the start, the tram already on its way.
std::span<const P3::PanelPlace> P3::PanelPlaces() {
    static const PanelPlace ROWS[] = {
        {.panel = &P3::mPanel1, .entrance = {0, 0}, .exit = {-19, 0}},
        {.panel = &P3::mPanel2, .entrance = {0, 7}, .exit = {0, 7}},
        {.panel = &P3::mPanel3, .entrance = {0, -20}, .exit = {0, -20}, .exitEase = eng::Ease::OutQuad},
        {.panel = &P3::mPanel4, .entrance = {2.2f, -0.93f}, .exit = {0, -20}, .exitDelay = 0.2f},
    };
    return ROWS;
}
