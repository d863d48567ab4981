#pragma once
// The data folder's write-through to the browser's persistent storage. A
// file written in the data folder lives in memory until written through;
// only then does it survive a reload.
#include <functional>

namespace eng::web {

// Starts a write-through of the whole data folder; `done(stored)` runs once it
// is in the browser's storage, or failed. Requests made while one runs share
// the next one, so every request sees everything written before it.
void WriteThrough(std::function<void(bool stored)> done);

} // namespace eng::web
