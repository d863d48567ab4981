// The window's debug overlay (F1) reads the game's lines: the screen, the
// page's current state by its name, its section and the saved point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "platform/DebugInfo.h"

namespace {

using namespace livegame;

struct StateLineCase {
    std::string name;
    std::string scene;
    std::string waitFor;  // a state of the screen, reached by waiting
};

class DebugLines : public testing::TestWithParam<StateLineCase> {};

TEST_P(DebugLines, EveryScreenShowsItsCurrentState) {
    const StateLineCase& c = GetParam();
    LiveGame game(TempFolder("debug-" + c.name), c.scene);
    game.Play(WaitState(c.waitFor));
    std::vector<std::string> lines = eng::DebugInfo::Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "page state: " + c.waitFor), lines.end())
        << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Screens, DebugLines,
                         testing::Values(StateLineCase{"Title", "MainScreenScene", "ShowLogos"},
                                         StateLineCase{"Page1", "Page1Scene", "StartIdle"},
                                         StateLineCase{"Page2", "Page2Scene", "AdrianIdle"},
                                         StateLineCase{"Page3", "Page3Scene", "AdrianIdle"},
                                         StateLineCase{"Page4", "Page4Scene", "WaitForUserInput"}),
                         NameOf<StateLineCase>);

} // namespace
