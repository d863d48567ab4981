#pragma once
// Whether a screen's pictures and sounds are here to load its scene. In the
// browser each page's pack downloads in the background after the title's
// (the page's packs.js); a scene waits for its pack behind the loading icon.
// Everywhere else the pack is a folder, all of it there from the start.

namespace eng::web {

#ifdef __EMSCRIPTEN__
bool ScreenPackHere(int screen);
#else
inline bool ScreenPackHere(int) { return true; }
#endif

} // namespace eng::web
