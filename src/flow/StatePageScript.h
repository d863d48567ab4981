#pragma once
// A screen that is one state machine over its SCREEN_STATE enumeration. The
// shell is the same on every screen: a change to the current state is
// ignored, a change is logged, the page's entry actions run, then the new
// state is stored and announced as progress; an entry that redirects stores
// the requested state first and hands over to its target.
//
// A screen describes its states in one struct:
//   struct Page04States {
//       enum class SCREEN_STATE { None = 0, ... , ShowToBeContinued = 3 };
//       static constexpr SCREEN_STATE LAST = SCREEN_STATE::ShowToBeContinued;
//       static constexpr std::array NAMES{"None", ..., "ShowToBeContinued"};
//   };
//   class Page04Script : public StatePageScript<Page04States> { ... };
#include <array>
#include <cstddef>
#include <string>

#include "flow/PageBaseScript.h"
#include "platform/Log.h"

template <class States>
class StatePageScript : public PageBaseScript {
public:
    using SCREEN_STATE = typename States::SCREEN_STATE;
    static_assert(States::NAMES.size() == std::size_t(States::LAST) + 1, "one name for each state, in order");
    static_assert(int(SCREEN_STATE::None) == 0, "state 0 is None");

    SCREEN_STATE State() const { return mState; }
    static const char* StateName(SCREEN_STATE state) {
        auto index = std::size_t(state);
        return index < States::NAMES.size() ? States::NAMES[index] : "Unknown";
    }
    std::string CurrentStateName() const override { return StateName(mState); }

protected:
    void SetState(SCREEN_STATE newState) {
        if (newState == mState) return;
        eng::Log::Message(std::string("Screen state from: ") + StateName(mState) + " to: " + StateName(newState));
        if (EnterState(newState)) mState = newState;
        AnnounceProgress();
    }

    // The entry actions of `newState`: true when the shell is to store it,
    // false when the entry redirected (see Redirect).
    virtual bool EnterState(SCREEN_STATE newState) = 0;

    // `return Redirect(newState, target);` from an entry: the requested state
    // is stored, then the target is entered as a change from it.
    bool Redirect(SCREEN_STATE requested, SCREEN_STATE target) {
        mState = requested;
        SetState(target);
        return false;
    }

    // A table action that enters state S (taps, sequence ends).
    template <SCREEN_STATE S, class Page>
    static void Go(Page& page) {
        page.SetState(S);
    }

    SCREEN_STATE mState = SCREEN_STATE::None;
};
