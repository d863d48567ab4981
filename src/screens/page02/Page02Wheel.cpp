// The wheel room: the wheel's pictures at each of its positions, the rule
// that swings it between 1 and 3, and the hose that each position puts in
// reach at A.
#include <array>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "screens/page02/Page02Script.h"

using S = Page02Script::SCREEN_STATE;
using P = Page02Script::AdrianPositionEnum;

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

const Page02Script::HoseRow* Page02Script::HoseAt(int w) const {
    return w >= 1 && w <= int(Hoses().size()) ? &Hoses()[std::size_t(w) - 1] : nullptr;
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

// Only at 1 does the hose carry him up to C; at 2 and 3 it swings back to
// its place and leaves him at A.
void Page02Script::OnHoseGrabbed(int w) {
    const HoseRow* hose = HoseAt(w);
    if (!hose) return;
    if (w == 1) mAdrianPosition = P::C;
    else Show(this->*hose->hose);
    Line(hose->line);
    SetState(S::AdrianIdle);
}
