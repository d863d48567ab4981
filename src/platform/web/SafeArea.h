#pragma once
// The part of a phone's screen clear of a notch and rounded corners, as the
// page reads it from its safe-area insets.

namespace eng::web {

// How far in from each edge of the screen, in screen pixels, the picture is
// clear of a notch or a rounded corner.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

#ifdef __EMSCRIPTEN__
SafeInsets SafeArea();
#else
// A desktop window has no notch.
inline SafeInsets SafeArea() { return {}; }
#endif

} // namespace eng::web
