#pragma once
// The game's command line: picks what to run and returns the exit status.
#include <functional>
#include <vector>

#include "flow/ScreenTable.h"

namespace eng {
class ComponentRegistry;
}

// Tests may add components their scenes name, and screens after the game's own.
int RunApp(int argc, char** argv, const std::function<void(eng::ComponentRegistry&)>& extraComponents = {},
           const std::vector<ScreenRow>& extraScreens = {});
