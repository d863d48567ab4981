#include "platform/DebugInfo.h"

namespace eng::DebugInfo {

namespace {
Provider& Current() {
    static Provider provider;
    return provider;
}
} // namespace

void SetProvider(Provider provider) { Current() = std::move(provider); }

bool HasProvider() { return static_cast<bool>(Current()); }

std::vector<std::string> Lines() {
    // A copy, so that a provider may replace itself while it runs.
    Provider provider = Current();
    return provider ? provider() : std::vector<std::string>{};
}

} // namespace eng::DebugInfo
