#include "app/WebHost.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "app/HostRun.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/sdl/MixerAudioDevice.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/WebStorage.h"

namespace {
const char* const PACK = "/pack";
const char* const FONT = "/pack/fonts/DejaVuSans.ttf";
const char* const DATA = "/data";
// Where the page (run.js) puts the script it fetched, and reads the trace from.
const char* const SCRIPT = "/script.txt";
const char* const TRACE = "/trace.jsonl";

EM_JS(char*, PageQuery, (), {
    var text = location.search.substring(1);
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(void, TellPage, (const char* what, const char* detail), {
    if (Module.adrianPage) Module.adrianPage(UTF8ToString(what), UTF8ToString(detail));
});

// "?seed=3&trace&language=Spanish": the few options a page address may carry.
std::map<std::string, std::string> QueryParameters() {
    char* raw = PageQuery();
    std::string query = raw;
    std::free(raw);
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at <= query.size() && !query.empty()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(at, end - at);
        size_t eq = part.find('=');
        if (!part.empty()) out[part.substr(0, eq)] = eq == std::string::npos ? "" : part.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

// The page's one game and its run: they live as long as the page.
WebHost* gHost = nullptr;
HostRun* gRun = nullptr;

void FrameCallback() {
    if (!gRun->Scripted()) {
        gHost->PlayFrame(gRun->Trace());
        return;
    }
    if (gRun->Advance()) return;
    emscripten_cancel_main_loop();
    int status = gRun->End();
    // The page learns how the script ended: no failures, or what they were.
    TellPage("script-end", status == 0 ? "" : gRun->Failures().c_str());
}
} // namespace

bool WebHost::Open(eng::script::TraceWriter& trace, bool scripted, std::string& error) {
    Devices devices;
    devices.font = FONT;
    if (!OpenDevices(devices, scripted, error)) return false;
    // Saves, settings and analytics lines live in memory until written
    // through to the browser's storage. In play, the trace line of a save
    // or the settings waits for that; a script's trace is the headless one.
    eng::Trace::SetSink([&trace, scripted](const std::string& type, const nlohmann::json& fields) {
        bool stored = type == "save" || type == "settings";
        if (stored && !scripted) {
            eng::web::WriteThrough([&trace, type, fields](bool done) {
                nlohmann::json line = fields;
                line["stored"] = done;
                trace.Write(type, line);
            });
            return;
        }
        if (stored || type == "analytics") eng::web::WriteThrough([](bool) {});
        trace.Write(type, fields);
    });
    return true;
}

bool WebHost::ReadAcceleration(eng::Vec3& g) { return mMotion.Read(g); }

void WebHost::FirstFrameShown(const std::string& what) { TellPage("first-frame", what.c_str()); }

void WebHost::PagePaused(bool paused) {
    if (mScripted || !mWorld) return;
    mWorld->SetAppPaused(paused);
    // Silent at once: no frame comes to do it while the page is hidden.
    mAudio->SetSuspended(paused);
}

void WebHost::BackGesture() {
    if (!mScripted && mWorld) mWorld->GetInput().QueueBackKey();
}

bool WebHost::RestoreDisplay(std::string& error) {
    mPainter.reset();
    mWindow.reset();
    eng::sdl::WindowOptions options;
    options.vsync = !mScripted;
    mWindow = eng::sdl::SdlWindow::Open(options, error);
    if (!mWindow) return false;
    mPainter = std::make_unique<eng::sdl::SdlPainter>(mWindow->Renderer(), *mFont);
    if (mWorld) mWorld->SetScreenSize(mWindow->PixelSize());
    eng::Log::Message("Drawing restored: " + mWindow->RendererName() + " renderer");
    return true;
}

bool WebHost::PicturesSettled() const { return mPainter && mPainter->PicturesSettled(); }

std::string WebHost::Where(const std::string& name) {
    eng::World* world = GetWorld();
    eng::Vec2 at;
    std::string error;
    if (!world || !eng::script::TapPoint(*world, name, at, error)) return "";
    eng::Vec2 size = world->ScreenSize();
    return nlohmann::json{{"x", at.x / size.x}, {"y", 1 - at.y / size.y}}.dump();
}

extern "C" {
// For the page and its tests: where a named object is, how long frames take,
// and whether every picture is drawn at its own size.
EMSCRIPTEN_KEEPALIVE const char* adrian_web_where(const char* name) {
    static std::string answer;
    answer = gHost ? gHost->Where(name) : "";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE double adrian_web_frame_median_ms() { return gHost ? gHost->FrameMedianMs() : 0; }
EMSCRIPTEN_KEEPALIVE int adrian_web_pictures_settled() { return gHost && gHost->PicturesSettled() ? 1 : 0; }

// The page's life (life.js), called from the browser's events themselves.
EMSCRIPTEN_KEEPALIVE void adrian_web_page_paused(int paused) {
    if (gHost) gHost->PagePaused(paused != 0);
}
EMSCRIPTEN_KEEPALIVE void adrian_web_back() {
    if (gHost) gHost->BackGesture();
}
// 1 once the game draws again; 0 when it cannot, and the frames stop.
EMSCRIPTEN_KEEPALIVE int adrian_web_display_restored() {
    if (!gHost) return 0;
    std::string error;
    if (gHost->RestoreDisplay(error)) return 1;
    eng::Log::Error("The drawing cannot be restored: " + error);
    emscripten_cancel_main_loop();
    return 0;
}
}

int RunWeb() {
    auto query = QueryParameters();
    GameSetup setup;
    AppOptions& o = setup.options;
    o.assets = PACK;
    o.dataDir = DATA;
    o.font = FONT;
    if (auto seed = query.find("seed"); seed != query.end()) {
        uint32_t value = 0;
        const std::string& text = seed->second;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) o.seed = value;
    }
    if (auto language = query.find("language"); language != query.end()) o.language = language->second;
    bool scripted = query.contains("script");
    if (scripted) o.script = SCRIPT;
    // A scripted run, as headless ones, depends on nothing of the machine's.
    else o.systemLocales = PreferredLocales();
    if (scripted || query.contains("trace")) o.trace = TRACE;
    gHost = new WebHost(setup);
    gRun = new HostRun(*gHost, o);
    auto open = [scripted](eng::script::TraceWriter& trace, std::string& error) {
        return gHost->Open(trace, scripted, error);
    };
    if (!gRun->Begin(open)) {
        TellPage("error", gRun->Failures().c_str());
        return 2;
    }
    emscripten_set_main_loop(FrameCallback, 0, false);
    return 0;
}

#endif
