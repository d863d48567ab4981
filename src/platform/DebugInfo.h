#pragma once
// Lines of game information for the window's debug overlay (F1). The game
// sets one provider; the overlay asks it once a frame while it is shown.
#include <functional>
#include <string>
#include <vector>

namespace eng::DebugInfo {

using Provider = std::function<std::vector<std::string>()>;

// Replaces the provider; an empty one removes it.
void SetProvider(Provider provider);
bool HasProvider();
// The provider's lines, or none without one.
std::vector<std::string> Lines();

} // namespace eng::DebugInfo
