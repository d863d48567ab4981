// The wheel room: the wheel's pictures at each of its positions, the rule
// that swings it between 1 and 3, and the hose that each position puts in
// reach at A.
#include <array>

#include "platform/Log.h"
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
    if (const HoseRow* hose = HoseAt(position)) Show(this->*hose->hose);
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
