// Page 2's tables: what a tap on each hot spot does, what the end of each
// sequence does on panels 4 and 3, the walks and what their arrivals do,
// which hot spots the idle offers, the close-up steps of the item chain, the
// hose at each wheel position and the panels' places.
#include "analytics/AnalyticsUtils.h"
#include "presentation/AudioManager.h"
#include "screens/page02/Page02Script.h"
#include "screens/page02/Page02Sounds.h"

using P2 = Page02Script;
using S = Page02Script::SCREEN_STATE;
using P = Page02Script::AdrianPositionEnum;
using I = Page02Script::AdrianStateEnum;

// ---- Taps ----

// The first row whose hot spot is the tapped one and whose condition holds
// decides; a row without an action does nothing.
std::span<const P2::TapRoute> P2::TapRoutes() {
    // Rows for one hot spot run from the narrowest condition to the unconditional one, and
    // swapping them would hide the narrow case. A tap on A from F_Stairs enters HandsOffWheel with
    // WheelInPlace and WheelOut with any other item; from elsewhere it falls through to
    // AdrianGoToA. Panel 3 splits the item order without a gap: values 0 to 5 bring a line,
    // TookWheel (6) puts the wheel on, WheelInPlace (7) turns it.
    static const TapRoute ROWS[] = {
        {&P2::mUIReturnToPanel4, nullptr, Go<S::WheelOut>},
        {&P2::mUIAndrianA,
         [](const P2& p) { return p.mAdrianPosition == P::F_Stairs && p.mAdrianState == I::WheelInPlace; },
         Go<S::HandsOffWheel>},
        {&P2::mUIAndrianA, [](const P2& p) { return p.mAdrianPosition == P::F_Stairs; }, Go<S::WheelOut>},
        {&P2::mUIAndrianA, nullptr, Go<S::AdrianGoToA>},
        {&P2::mUIAndrianB, [](const P2& p) { return p.mAdrianPosition == P::B; }, nullptr},
        {&P2::mUIAndrianB, nullptr, Go<S::AdrianGoToB>},
        {&P2::mUIAndrianC, [](const P2& p) { return p.mAdrianPosition == P::C; }, Go<S::GetOut>},
        {&P2::mUIAndrianC, nullptr, Go<S::AdrianGoToC>},
        {&P2::mUIAndrianD, nullptr, Go<S::AdrianGoToD>},
        {&P2::mUIAndrianE, nullptr, Go<S::AdrianGoToE>},
        {&P2::mUIAndrianF, nullptr, Go<S::AdrianGoToF>},
        {&P2::mUIPanel1, nullptr, Go<S::HandlePanel1>},
        // Through the open gate to the stairs.
        {&P2::mUIPanel2,
         [](const P2& p) { return p.mAdrianState == I::UsedScrewdriver || p.mAdrianState == I::TookWheel; },
         Go<S::AdrianGoToF>},
        {&P2::mUIPanel2,
         [](const P2& p) { return p.mAdrianState == I::Empty || p.mAdrianState == I::TookScrewdriver; },
         Go<S::HandlePanel2>},
        // The broom in hand: the gate means nothing.
        {&P2::mUIPanel2, nullptr, nullptr},
        {&P2::mUIPanel3, [](const P2& p) { return p.mAdrianState <= I::UsedScrewdriver; },
         [](P2& p) { p.Line("page_02_M_02"); }},
        {&P2::mUIPanel3, [](const P2& p) { return p.mAdrianState == I::TookWheel; }, Go<S::HandlePanel3>},
        {&P2::mUIPanel3, [](const P2& p) { return p.mAdrianState == I::WheelInPlace; },
         [](P2& p) { p.TurnWheel(); }},
        {&P2::mUIPanel5, nullptr, Go<S::HandlePanel5>},
        {&P2::mUIElectricCabinet, nullptr, Go<S::HandleElectricCabinet>},
        {&P2::mUIHose, nullptr, Go<S::HandleHose>},
    };
    // The span only points at the rows, so the array has to be static: a plain local would be gone
    // when the caller reads it. The same holds for the other tables here.
    return ROWS;
}

void Page02Script::OnUIPress(eng::SceneObject* UIObject) { RouteTap(*this, TapRoutes(), UIObject); }

// ---- Sequence ends ----

std::span<const P2::SequenceEnd> P2::Panel4Ends() {
    // Rows are told apart by sequence name, and the nameless one stays last because it accepts any
    // name during a walk. If it stood first, it would take the end of a named sequence that stops
    // while mStateAdrianWalking is set.
    static const SequenceEnd ROWS[] = {
        {"D_Take_Broom", [](P2& p) { p.AdvanceItem(I::TookBroom, S::AdrianIdle, "page_02_G_01"); }},
        // The walk-in ends inside the opening, which goes on by itself.
        {"Adrian_Walk", Go<S::ShowPanelsEffect>},
        {"B_Broom_Up", [](P2& p) { p.AdvanceItem(I::PointingUpToCabinet, S::BroomIdle); }},
        {"B_Broom_Open", [](P2& p) { p.AdvanceItem(I::OpenedCabinet, S::BroomIdle, "page_02_J_01"); }},
        {"B_Broom_Drop_Screwdriver",
         [](P2& p) {
             // The item is set before the checkpoint and the state change, so whatever either call
             // runs already finds TookScrewdriver. The checkpoint falls between the two steps.
             p.mAdrianState = I::TookScrewdriver;
             p.SaveCheckpoint(1);
             p.SetState(S::AdrianIdle);
         }},
        {"E_Screwdriver_Open",
         [](P2& p) {
             // Item and gate change together, ahead of the idle, because its hot spots depend on
             // both: UsedScrewdriver turns E off, and the open gate turns F on.
             p.mAdrianState = I::UsedScrewdriver;
             p.mStateGateIsOpen = true;
             p.SetState(S::AdrianIdle);
         }},
        {"E_Try_Open",
         [](P2& p) {
             // Neither the item nor the gate changes here, so he is still Empty and can try the
             // gate again.
             p.Line("page_02_F_01");
             p.SetState(S::AdrianIdle);
         }},
        {"D_Take_Wheel", [](P2& p) { p.AdvanceItem(I::TookWheel, S::AdrianIdle); }},
        {"Hose_01_Grab", [](P2& p) { p.OnHoseGrabbed(1); }},
        {"Hose_02_Grab", [](P2& p) { p.OnHoseGrabbed(2); }},
        {"Hose_03_Grab", [](P2& p) { p.OnHoseGrabbed(3); }},
        {"C_Out",
         [](P2& p) {
             // Stopping comes before the state change, so it cannot cut off a sound that the next
             // state's entry starts.
             AudioManager::Instance()->StopSound3();
             p.SetState(S::ExitPanelsEffect);
         }},
        // Any other, while a walk is under way: its end.
        {{}, [](P2& p) { p.OnWalkEnded(); }, [](const P2& p, std::string_view) { return p.mStateAdrianWalking; }},
    };
    return ROWS;
}

void Page02Script::OnPanel4ClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, Panel4Ends(), clip.SequenceName());
}

std::span<const P2::SequenceEnd> P2::Panel3Ends() {
    // Shared by the four ways into the wheel room: whichever entrance played, the sound is stopped
    // and the room waits for taps in WheelIdle.
    static constexpr auto IN = [](P2& p) {
        AudioManager::Instance()->StopSound3();
        p.SetState(S::WheelIdle);
    };
    // Turn_0n is named for the position it reaches, Turn_Back_0n for the one it leaves: Turn_03
    // ends at 3, and Turn_Back_03 ends at 2. Positions therefore stay within 0 to 3. Letting go of
    // the wheel takes two passes through this table: the end of a Hands_Off sequence enters
    // WheelOut, and the end of an Adrian_Out sequence starts the walk to A. There is no row for
    // other names, unlike on panel 4.
    static const SequenceEnd ROWS[] = {
        {"Adrian_In_With_Wheel", IN},
        {"Adrian_In_After_Put_Wheel_02", IN},
        {"Adrian_In_After_Put_Wheel", IN},
        {"Adrian_In", IN},
        {"Adrian_Put_Wheel", [](P2& p) { p.AdvanceItem(I::WheelInPlace, S::WheelIdle); }},
        {"Adrian_Out", Go<S::AdrianGoToA>},
        {"Adrian_Out_After_Put_Wheel", Go<S::AdrianGoToA>},
        {"Adrian_Out_After_Put_Wheel_02", Go<S::AdrianGoToA>},
        {"Turn_01", [](P2& p) { p.OnWheelTurned(1); }},
        {"Turn_02", [](P2& p) { p.OnWheelTurned(2); }},
        {"Turn_03", [](P2& p) { p.OnWheelTurned(3); }},
        {"Turn_Back_01", [](P2& p) { p.OnWheelTurned(0); }},
        {"Turn_Back_02", [](P2& p) { p.OnWheelTurned(1); }},
        {"Turn_Back_03", [](P2& p) { p.OnWheelTurned(2); }},
        {"Adrian_Hands_Off_02", Go<S::WheelOut>},
        {"Adrian_Hands_Off_01_03", Go<S::WheelOut>},
    };
    return ROWS;
}

void Page02Script::OnPanel3ClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, Panel3Ends(), clip.SequenceName());
}

// A new roach waits for the next idle.
void Page02Script::OnPanel4RoachClipStopped(eng::MovieClip&) { mRoachRoutine = {}; }

// ---- Walks ----

// He sets off to the left only back to A from B, and down to the stairs.
std::span<const P2::Walk> P2::Walks() {
    // rightFrom lists the starting places from which he sets off to the right; a place left out
    // means left. The row for A omits only B, and the row for F_Stairs is empty, so he goes left
    // from everywhere. A new place has to be added to this set too, or walks from it would start
    // to the left. AdrianGoToC has no row, so this table gives no walk to C.
    static constexpr unsigned ANYWHERE = PlaceSet({P::A, P::B, P::C, P::D_Door, P::E_Gate, P::F_Stairs});
    static const Walk ROWS[] = {
        {.state = S::AdrianGoToA,
         .target = P::A,
         .rightFrom = PlaceSet({P::A, P::C, P::D_Door, P::E_Gate, P::F_Stairs})},
        {.state = S::AdrianGoToB, .target = P::B, .rightFrom = ANYWHERE},
        {.state = S::AdrianGoToD, .target = P::D_Door, .rightFrom = ANYWHERE},
        {.state = S::AdrianGoToE, .target = P::E_Gate, .rightFrom = ANYWHERE},
        {.state = S::AdrianGoToF, .target = P::F_Stairs, .rightFrom = 0},
    };
    return ROWS;
}

// The end of a walk: the first row whose condition holds.
std::span<const P2::Arrival> P2::Arrivals() {
    // Both conditions read mAdrianPosition, so it must already hold the place reached when the
    // walk ends. The unconditional row has to stay last: it serves A, D_Door and E_Gate, and
    // placed earlier it would end the walk to the stairs in the idle instead of leading on to the
    // wheel room.
    static const Arrival ROWS[] = {
        // The steps go on down into the wheel room.
        {[](const P2& p) { return p.mAdrianPosition == P::F_Stairs; }, Go<S::WalkToWheel>},
        {[](const P2& p) { return p.mAdrianPosition == P::B; }, [](P2& p) { p.MeetTheNeighbour(); }},
        {nullptr, [](P2& p) { p.EndWalkInIdle(); }},
    };
    return ROWS;
}

// ---- The idle's hot spots ----

// Each is on while its condition holds and off otherwise.
std::span<const P2::IdleSpot> P2::IdleSpots() {
    // Conditions see only the Standing, never the page, so equal standings offer equal spots. At
    // D_Door with Empty and the gate shut, A, B, C, E and panel 5 are on and the rest are off. At
    // C only C itself stays on, and a tap there enters GetOut, so there is no walking back. Hot
    // spots without a row, such as panel 3's and the hose's, are not decided here.
    static const IdleSpot ROWS[] = {
        {&P2::mUIAndrianA,
         [](const Standing& s) {
             // A is not offered where he already stands, nor at the stairs while he carries the
             // wheel.
             return s.place == P::B || s.place == P::D_Door || s.place == P::E_Gate ||
                    (s.place == P::F_Stairs && s.item != I::TookWheel);
         }},
        {&P2::mUIAndrianB,
         [](const Standing& s) {
             // B stays on at B itself while he has the broom, although TapRoutes gives a tap there
             // no action; the cabinet's own spot is on at the same time and carries the story
             // forward.
             return s.place == P::A || s.place == P::D_Door || s.place == P::E_Gate || s.place == P::F_Stairs ||
                    (s.place == P::B && s.item == I::TookBroom);
         }},
        {&P2::mUIAndrianC, [](const Standing& s) { return s.place != P::B; }},
        {&P2::mUIAndrianD, [](const Standing& s) { return s.place != P::C && s.place != P::D_Door; }},
        {&P2::mUIAndrianE,
         [](const Standing& s) { return s.place != P::C && s.place != P::E_Gate && s.item < I::UsedScrewdriver; }},
        {&P2::mUIAndrianF,
         [](const Standing& s) { return s.place != P::C && s.place != P::F_Stairs && s.gateOpen; }},
        {&P2::mUIPanel5,
         [](const Standing& s) {
             // These are the two moments when the storeroom has something to give: the broom at
             // Empty, the wheel at UsedScrewdriver. The wheel's row in CloseUpSteps names no item,
             // so it relies on this condition to keep the items in between out.
             return s.place == P::D_Door && (s.item == I::Empty || s.item == I::UsedScrewdriver);
         }},
        {&P2::mUIElectricCabinet, [](const Standing& s) { return s.place == P::B && s.item == I::TookBroom; }},
        {&P2::mUIPanel2, [](const Standing& s) { return s.place == P::E_Gate; }},
    };
    return ROWS;
}

// ---- The item chain ----

// The state, the item state it starts from, and what it plays.
std::span<const P2::CloseUpStep> P2::CloseUpSteps() {
    // For HandlePanel5 the row with an item must precede the one without, since Empty fits both:
    // Empty gives D_Take_Broom, UsedScrewdriver passes on to D_Take_Wheel. Each sequence named
    // here also needs a row in Panel4Ends, which moves the item on or returns to the idle when it
    // stops. The item therefore changes at the end of a step, not at its start.
    static const CloseUpStep ROWS[] = {
        {.state = S::HandlePanel5,
         .item = I::Empty,
         .closeUp = &P2::mPanel5GAF,
         .sequence = "D_Take_Broom",
         .sound = &Page02Sounds::Sound_page02_D_Take_Broom,
         .milestone = AnalyticsUtils::FLOW__PAGE2__TOOK_BROOM},
        {.state = S::HandlePanel5,
         .closeUp = &P2::mPanel5GAF,
         .sequence = "D_Take_Wheel",
         .sound = &Page02Sounds::Sound_page02_D_Take_Wheel,
         .milestone = AnalyticsUtils::FLOW__PAGE2__TOOK_WHEEL},
        {.state = S::HandleElectricCabinet,
         .closeUp = &P2::mPanel1GAF,
         .sequence = "B_Broom_Up",
         .sound = &Page02Sounds::Sound_page02_B_Broom_Up},
        {.state = S::HandlePanel1,
         .item = I::OpenedCabinet,
         .closeUp = &P2::mPanel1GAF,
         .sequence = "B_Broom_Drop_Screwdriver",
         .sound = &Page02Sounds::Sound_page02_B_Broom_Drop_Screwdriver,
         .milestone = AnalyticsUtils::FLOW__PAGE2__TOOK_SCREWDRIVER},
        {.state = S::HandlePanel1,
         .item = I::PointingUpToCabinet,
         .closeUp = &P2::mPanel1GAF,
         .sequence = "B_Broom_Open"},
        {.state = S::HandlePanel2,
         .item = I::Empty,
         .closeUp = &P2::mPanel2GAF,
         .sequence = "E_Try_Open",
         .sound = &Page02Sounds::Sound_page02_E_Try_Open},
        {.state = S::HandlePanel2,
         .item = I::TookScrewdriver,
         .closeUp = &P2::mPanel2GAF,
         .sequence = "E_Screwdriver_Open",
         .sound = &Page02Sounds::Sound_page02_E_Screwdriver_Open,
         .line = "page_02_L_01"},
    };
    return ROWS;
}

// ---- The hose at A ----

std::span<const P2::HoseRow> P2::Hoses() {
    // Position 0 has no row because no hose is in reach then. Each grab name has its counterpart
    // in Panel4Ends, which hands the same number to OnHoseGrabbed, so a changed name or position
    // must be changed in both. markAcross falls as the wheel turns on, from 0.94 at 1 to 0.06 at
    // 3, moving the mark from one end of the hot spot to the other. Position 3 is the one that
    // soaks him instead of carrying him.
    static const HoseRow ROWS[] = {
        {.wheel = 1,
         .hose = &P2::mHose1,
         .grab = "Hose_01_Grab",
         .sound = &Page02Sounds::Sound_page02_Hose_01_Grab,
         .line = "page_02_S_01",
         .markAcross = 0.94f,
         .swings = true},
        {.wheel = 2,
         .hose = &P2::mHose2,
         .grab = "Hose_02_Grab",
         .sound = &Page02Sounds::Sound_page02_Hose_02_Grab,
         .line = "page_02_Q_01",
         .markAcross = 0.56f,
         .swings = true},
        {.wheel = 3,
         .hose = &P2::mHose3,
         .grab = "Hose_03_Grab",
         .sound = &Page02Sounds::Sound_page02_Hose_03_Grab,
         .line = "page_02_R_01",
         .markAcross = 0.06f,
         .swings = false},
    };
    return ROWS;
}

// ---- Places ----

// Local positions of the panels, world units: each rests at (0, 0). Panel 4
// waits at rest, shrunk to nothing, and grows in.
std::span<const P2::PanelPlace> P2::PanelPlaces() {
    // Panels 1, 2, 3 and 5 leave to the offset they came from: panel 3 starts at x = 15, rests at
    // 0 and goes back to 15. Panel 4 differs, entering at its resting place and leaving to y = 8,
    // with the longest delay given here. Fields left out keep PanelPlace's defaults.
    static const PanelPlace ROWS[] = {
        {.panel = &P2::mPanel1, .entrance = {-8, 0}, .exit = {-8, 0}},
        {.panel = &P2::mPanel2, .entrance = {0, 7}, .exit = {0, 7}},
        {.panel = &P2::mPanel3,
         .entrance = {15, 0},
         .exit = {15, 0},
         .exitDelay = 0.1f,
         .exitMove = PanelExit::KeepHeight},
        {.panel = &P2::mPanel4, .entrance = {0, 0}, .exit = {0, 8}, .exitDelay = 0.2f},
        {.panel = &P2::mPanel5, .entrance = {10, 0}, .exit = {10, 0}},
    };
    return ROWS;
}
