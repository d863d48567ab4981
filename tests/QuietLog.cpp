// The game's log goes to the captured sinks of the tests, not to the terminal.
#include "platform/Log.h"

namespace {
const bool QUIET = [] {
    eng::Log::SetEcho(false);
    return true;
}();
} // namespace
