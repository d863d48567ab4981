#pragma once
// Play analytics: screen starts, section timings, taps per screen, story
// milestones and the puzzle result. The only part of the game that talks to
// the analytics service; the callers decide when to send.
#include <string>

#include "core/Singleton.h"

class AnalyticsUtils : public Singleton<AnalyticsUtils> {
    ENG_COMPONENT(AnalyticsUtils)
public:
    static inline const std::string RIDDLE__SCREEN3_MACHINE = "screen3_machine";
    static inline const std::string BUTTON__PLAY = "play";

    // Milestone ids count within one screen: (screen index, id) names a milestone.
    static constexpr int OPENING_SCREEN__NEW_GAME = 5;

    static constexpr int FLOW__PAGE1__START = 5;
    static constexpr int FLOW__PAGE1__CAT_OUT_OF_WINDOW = 8;
    static constexpr int FLOW__PAGE1__TOOK_BALL = 11;
    static constexpr int FLOW__PAGE1__SHAKE_FAST = 14;
    static constexpr int FLOW__PAGE1__DRANK_COFFEE = 17;
    static constexpr int FLOW__PAGE1__TOOK_KEY = 20;
    static constexpr int FLOW__PAGE1__GOT_OUT = 23;

    static constexpr int FLOW__PAGE2__START = 5;
    static constexpr int FLOW__PAGE2__TOOK_BROOM = 8;
    static constexpr int FLOW__PAGE2__TOOK_SCREWDRIVER = 11;
    static constexpr int FLOW__PAGE2__TOOK_WHEEL = 14;
    static constexpr int FLOW__PAGE2__WHEEL_IN_PLACE = 17;
    static constexpr int FLOW__PAGE2__GO_OUT = 20;

    static constexpr int FLOW__PAGE3__START = 5;
    static constexpr int FLOW__PAGE3__KICK_SIGN_FIRST_TIME = 8;
    static constexpr int FLOW__PAGE3__KICK_SIGN_SECOND_TIME = 9;
    static constexpr int FLOW__PAGE3__KICK_SIGN_THIRD_TIME = 10;
    static constexpr int FLOW__PAGE3__GOT_TO_MACHINE = 13;
    static constexpr int FLOW__PAGE3__MACHINE_IS_ACTIVATED = 16;
    static constexpr int FLOW__PAGE3__SOLVED_PUZZLE = 19;
    static constexpr int FLOW__PAGE3__GOT_ON_TRAIN = 22;

    // The user id is the device's id.
    void Initialize();

    void SendScreenEvent(const std::string& screenName);
    void SendScreenTiming(const std::string& screenName, int sectionIndex, long interval);
    void SendGameFlow(const std::string& screenName, int eventId, long param = 0);
    void SendScreenClicks(const std::string& screenName, int clicks);
    void SendButtonClicked(const std::string& screenName, const std::string& buttonname);
    // Sent under the button event's name; its parameters tell it apart.
    void SendRiddleSuccessStatus(const std::string& riddleName, bool success);
};
