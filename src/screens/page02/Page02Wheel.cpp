// The wheel room: Adrian's way in and out, the wheel put in place, its
// pictures at each of its positions and the rule that swings it between 1
// and 3; the hose that each position puts in reach at A (Hoses), and the way
// out at C.
#include <array>
#include <cmath>
#include <numbers>

#include "analytics/AnalyticsUtils.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "screens/page02/Page02Script.h"
#include "screens/page02/Page02Sounds.h"

using S = Page02Script::SCREEN_STATE;
using P = Page02Script::AdrianPositionEnum;
using I = Page02Script::AdrianStateEnum;
using eng::WrapMode;

namespace {
// With the wheel in place, at position w: Adrian's idle at the wheel, his way
// out and his letting go. Even and odd positions share their pictures but
// for the idle at 0.
struct WheelPictures {
    const char* idle;
    const char* leaving;
    const char* lettingGo;
};
constexpr std::array<WheelPictures, 4> WHEEL{{
    {"Adrian_Put_Wheel_Idle", "Adrian_Out_After_Put_Wheel_02", "Adrian_Hands_Off_02"},
    {"Adrian_Put_Wheel_Idle_03", "Adrian_Out_After_Put_Wheel", "Adrian_Hands_Off_01_03"},
    {"Adrian_Put_Wheel_Idle_02", "Adrian_Out_After_Put_Wheel_02", "Adrian_Hands_Off_02"},
    {"Adrian_Put_Wheel_Idle_03", "Adrian_Out_After_Put_Wheel", "Adrian_Hands_Off_01_03"},
}};
const WheelPictures& At(int w) { return WHEEL[std::size_t(w) % WHEEL.size()]; }

// The hose's clamp above a hanging hose's centre, and his hands on the hose
// near the top of his swinging picture (world units; of its height).
constexpr float HOSE_TOP = 0.72f;
constexpr float HANDS_UP = 0.95f;
} // namespace

const char* Page02Script::WheelIdleName(int w) { return At(w).idle; }
const char* Page02Script::WheelLeavingName(int w) { return At(w).leaving; }
const char* Page02Script::WheelLettingGoName(int w) { return At(w).lettingGo; }

bool Page02Script::WayBackOffered(AdrianStateEnum item, int wheelPosition) {
    return wheelPosition >= 1 || item == AdrianStateEnum::UsedScrewdriver;
}

// ---- In and out of the wheel room ----

// Down the stairs, his steps still going: empty-handed, with the wheel, or
// back to the wheel already in place.
void Page02Script::EnterWalkToWheel() {
    ShowONGoingAnimation();
    const char* in = "Adrian_In";
    if (mAdrianState == I::WheelInPlace)
        in = mWheelPosition % 2 == 0 ? "Adrian_In_After_Put_Wheel_02" : "Adrian_In_After_Put_Wheel";
    else if (mAdrianState == I::TookWheel)
        in = "Adrian_In_With_Wheel";
    ActivateAnimation(mPanel3GAF, in, WrapMode::Once);
}

// The room's hub: his hands on the wheel once it is in place, and the way
// back up once there is a reason to go.
void Page02Script::EnterWheelIdle() {
    HideOnGoingAnimation();
    if (mAdrianState == I::WheelInPlace)
        ActivateAnimation(mPanel3GAF, WheelIdleName(mWheelPosition), WrapMode::Loop);
    else if (mAdrianState == I::TookWheel)
        ActivateAnimation(mPanel3GAF, "Adrian_Idel_Wheel", WrapMode::Loop);
    else if (mAdrianState == I::UsedScrewdriver)
        ActivateAnimation(mPanel3GAF, "Adrian_Idel", WrapMode::Loop);
    Show(mUIPanel3);
    Show(mUIReturnToPanel4, mAdrianPosition == P::F_Stairs && WayBackOffered(mAdrianState, mWheelPosition));
}

// Up the stairs; the end of his way out walks him on to A.
void Page02Script::EnterWheelOut() {
    ShowONGoingAnimation();
    PlaySteps();
    ActivateAnimation(mPanel3GAF, mAdrianState == I::WheelInPlace ? WheelLeavingName(mWheelPosition) : "Adrian_Out",
                      WrapMode::Once);
}

// ---- The wheel ----

void Page02Script::EnterPutWheel() {
    ShowONGoingAnimation();
    ActivateAnimation(mPanel3GAF, "Adrian_Put_Wheel", WrapMode::Once);
    PlayPageSound(Page02Sounds::Sound_page02_Adrian_Put_Wheel);
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE2__WHEEL_IN_PLACE);
}

// A turn moves the hoses: none hangs in reach until it ends.
void Page02Script::EnterWheelTurn(bool forward) {
    ShowONGoingAnimation();
    ShowHoses(false);
    const std::string turn = forward ? "Turn_0" + std::to_string(mWheelPosition + 1)
                                     : "Turn_Back_0" + std::to_string(mWheelPosition);
    PlayOnClips({mPanel3GAF, mPanel4GAF}, turn, WrapMode::Once);
    PlayPageSound(forward ? Page02Sounds::Sound_page02_Turn_01 : Page02Sounds::Sound_page02_Turn_Back_01);
}

// The wheel turns forward to 3 and back to 1, and never again to 0.
void Page02Script::TurnWheel() {
    if (mWheelDirectionDown) {
        if (mWheelPosition > 2) {
            mWheelDirectionDown = false;
            SetState(S::MoveWheelDown);
        } else {
            SetState(S::MoveWheelUp);
        }
    } else if (mWheelPosition < 2) {
        mWheelDirectionDown = true;
        SetState(S::MoveWheelUp);
    } else {
        SetState(S::MoveWheelDown);
    }
}

void Page02Script::SetWheelPosition(int position) {
    mWheelPosition = position;
    if (const HoseRow* hose = HoseAt(position)) {
        Show(this->*hose->hose);
        // The hose's mark goes where that hose hangs.
        if (auto* spot = mUIHose ? mUIHose->GetComponent<eng::UiImage>() : nullptr) spot->mMarkAt.x = hose->markAcross;
    }
    eng::Log::Message("Wheel position: " + std::to_string(position));
}

void Page02Script::OnWheelTurned(int position) {
    SetWheelPosition(position);
    SetState(S::WheelIdle);
}

void Page02Script::ShowHoses(bool show) {
    for (const HoseRow& hose : Hoses()) Show(this->*hose.hose, show);
}

const Page02Script::HoseRow* Page02Script::HoseAt(int w) {
    return FindRow(Hoses(), [w](const HoseRow& row) { return row.wheel == w; });
}

const Page02Script::HoseRow* Page02Script::HoseRowOf(int w) {
    return PageRow(*this, "Hoses", "wheel position " + std::to_string(w), Hoses(),
                   [w](const HoseRow& row) { return row.wheel == w; });
}

void Page02Script::Update() { HoldHose(); }

void Page02Script::HoldHose() {
    const HoseRow* hose = HoseAt(mWheelPosition);
    const eng::ClipDefinition* corridor = mPanel4GAF ? mPanel4GAF->Definition() : nullptr;
    eng::ClipPose pose;
    bool swinging = State() == S::HandleHose && hose && hose->swings && corridor && mPanel4GAF->CurrentPose(pose);
    Show(mHoseHeld, swinging);
    if (!swinging) return;
    // Both hang in the corridor's panel: its local units are the clip's.
    const eng::SceneObject& hanging = *(this->*hose->hose);
    const eng::Vec3 clipAt = mPanel4GAF->Owner()->LocalPosition();
    const eng::Vec2 top{hanging.LocalPosition().x, hanging.LocalPosition().y + HOSE_TOP};
    const eng::Vec2 hands{clipAt.x - corridor->size.x / 2 + pose.feet.x,
                          clipAt.y - corridor->size.y / 2 + pose.feet.y + pose.figure.y * HANDS_UP};
    const eng::Vec2 run{hands.x - top.x, hands.y - top.y};
    const float length = std::hypot(run.x, run.y);
    mHoseHeld->SetLocalPosition({(top.x + hands.x) / 2, (top.y + hands.y) / 2, 0});
    mHoseHeld->SetLocalRotation({0, 0, std::atan2(run.y, run.x) * 180 / std::numbers::pi_v<float> - 90});
    mHoseHeld->SetLocalScale({1, length, 1});
}

// ---- The hose and the way out ----

bool Page02Script::EnterHandleHose() {
    const HoseRow* hose = HoseRowOf(mWheelPosition);
    if (!hose) return false;
    ShowONGoingAnimation();
    // One he swings from goes with him; the one that soaks him stays where it hangs.
    Show(this->*hose->hose, !hose->swings);
    PlayPageSound(*hose->sound);
    ActivateAnimation(mPanel4GAF, hose->grab, WrapMode::Once);
    return true;
}

// Only at 1 does the hose carry him up to C; at 2 and 3 it swings back to
// its place and leaves him at A.
void Page02Script::OnHoseGrabbed(int w) {
    const HoseRow* hose = HoseRowOf(w);
    if (!hose) return;
    if (w == 1) mAdrianPosition = P::C;
    else Show(this->*hose->hose);
    Line(hose->line);
    SetState(S::AdrianIdle);
}

// From C, out of the building; the end of his way out ends the page.
void Page02Script::EnterGetOut() {
    ShowONGoingAnimation();
    PlaySteps();
    ActivateAnimation(mPanel4GAF, "C_Out", WrapMode::Once);
    SendGameFlowEventWithCheck(AnalyticsUtils::FLOW__PAGE2__GO_OUT);
}
