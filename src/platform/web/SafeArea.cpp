#include "platform/web/SafeArea.h"

#include <emscripten/emscripten.h>

namespace eng::web {

namespace {
SafeInsets gSafeArea;
} // namespace

SafeInsets SafeArea() { return gSafeArea; }

} // namespace eng::web

// The page (life.js) tells the insets on start and whenever the screen turns or resizes.
extern "C" EMSCRIPTEN_KEEPALIVE void adrian_web_safe_area(float left, float top, float right, float bottom) {
    eng::web::gSafeArea = {left, top, right, bottom};
}
