/*
 * Queues write-through requests so that one merge runs at a time. Requests gather in gWaiting,
 * Start moves them to gRunning, and the page's call to adrian_web_stored reports their result and
 * starts the next batch.
 */
#include "platform/web/WebStorage.h"

#include <utility>
#include <vector>

#include <emscripten.h>

namespace eng::web {

namespace {
using Done = std::function<void(bool)>;
std::vector<Done> gRunning;  // waiting for the write-through under way
std::vector<Done> gWaiting;  // asked for while one was under way
bool gBusy = false;

// adrianStorage is the page's storage script (storage.js).
EM_JS(void, StartMerge, (), {
    adrianStorage.sync(function(ok) { _adrian_web_stored(ok ? 1 : 0); });
});

EM_JS(void, GuardFile, (const char* path), { adrianStorage.guard(UTF8ToString(path)); });
EM_JS(int, StorageOutdated, (), { return adrianStorage.outdated() ? 1 : 0; });

void Start() {
    gBusy = true;
    gRunning = std::move(gWaiting);
    gWaiting.clear();
    StartMerge();
}
} // namespace

void WriteThrough(Done done) {
    gWaiting.push_back(std::move(done));
    if (!gBusy) Start();
}

void GuardFromOtherTabs(const std::string& path) { GuardFile(path.c_str()); }

bool OutOfDate() { return StorageOutdated() != 0; }

} // namespace eng::web

extern "C" EMSCRIPTEN_KEEPALIVE void adrian_web_stored(int ok) {
    using namespace eng::web;
    // The batch is taken out before Start refills gRunning. Callbacks run last, so one that calls
    // WriteThrough again finds the queues already settled. If B and C arrive while A runs, they
    // share the second merge.
    std::vector<Done> finished = std::move(gRunning);
    gRunning.clear();
    gBusy = false;
    if (!gWaiting.empty()) Start();
    for (auto& done : finished) done(ok != 0);
}
