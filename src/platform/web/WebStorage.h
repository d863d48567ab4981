#pragma once
// The data folder's write-through to the browser's persistent storage. A
// file written in the data folder lives in memory until written through;
// only then does it survive a reload. Every tab of the page shares that
// storage; the progress file is kept from being written over by a tab that
// read it before another tab saved it (the page's storage.js).
#include <functional>
#include <string>

namespace eng::web {

#ifdef __EMSCRIPTEN__
// Starts a write-through of the whole data folder; `done(stored)` runs once it
// is in the browser's storage, or failed. Requests made while one runs share
// the next one, so every request sees everything written before it.
void WriteThrough(std::function<void(bool stored)> done);

// From now on, once another tab writes `path` after this tab read it, this
// tab is out of date: it never writes that file over again.
void GuardFromOtherTabs(const std::string& path);
bool OutOfDate();
#else
// Elsewhere one game has its data folder to itself.
inline void GuardFromOtherTabs(const std::string&) {}
inline bool OutOfDate() { return false; }
#endif

} // namespace eng::web
