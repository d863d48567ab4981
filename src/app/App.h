#pragma once
// The game's command line: picks what to run and returns the exit status.
#include <functional>

namespace eng {
class ComponentRegistry;
}

int RunApp(int argc, char** argv, const std::function<void(eng::ComponentRegistry&)>& extraComponents = {});
