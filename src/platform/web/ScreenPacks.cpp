#include "platform/web/ScreenPacks.h"

#include <emscripten.h>

namespace eng::web {

namespace {
// Asking also shows a failed download's message and retry (packs.js).
EM_JS(int, PackReady, (int screen), { return Module.adrianPackReady ? Module.adrianPackReady(screen) : 1; });
} // namespace

bool ScreenPackHere(int screen) { return PackReady(screen) != 0; }

} // namespace eng::web
