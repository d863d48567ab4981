#pragma once
// Scripts that answer page 3's ticket machine. Its five signals are drawn at
// random (the same ones for the same seed), so the taps are built from the
// running page once the signals have been shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "screens/page03/Page03Script.h"

namespace livegame {

// The hot spot that repeats each signal: eye, finger, voice.
inline std::string MachineAnswerSpot(int signal) {
    static const char* const SPOTS[] = {"UIMachineEye", "UIMachineFinger", "UIMachineVoice"};
    return SPOTS[signal];
}

// The signals that the machine of the running page 3 has shown last.
inline void ReadMachineSignals(LiveGame& game, std::vector<int>& signals) {
    auto pages = game.World().FindComponents<Page03Script>(true);
    ASSERT_EQ(pages.size(), 1u) << "page 3 is not running";
    signals = pages.front()->MachineSequence();
    ASSERT_EQ(signals.size(), 5u);
}

// The taps that repeat the signals, with Adrian looking at the machine's face.
inline std::string RightAnswerTaps(const std::vector<int>& signals) {
    std::string taps;
    for (size_t i = 0; i < signals.size(); ++i) {
        taps += "tap " + MachineAnswerSpot(signals[i]) + "\n";
        // The last right answer leads on to the ticket, not back to the idle.
        if (i + 1 < signals.size()) taps += WaitState("AdrianIdle", 15);
    }
    return taps;
}

// A first answer that the signals do not ask for: the cross, fresh signals
// four seconds later, and Adrian's eyes back up to the machine's face, ready
// for the answers again.
inline std::string WrongAnswerTaps(const std::vector<int>& signals) {
    return "tap " + MachineAnswerSpot((signals.front() + 1) % 3) + "\n" + WaitState("ShowMachineXSign") +
           WaitState("AdrianIdle", 15) + "tap UIPanel2\n" + WaitState("AdrianIdle", 15);
}

} // namespace livegame
