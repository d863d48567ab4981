#include "app/WebHost.h"

#ifdef __EMSCRIPTEN__

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "app/GameWorld.h"
#include "platform/DebugInfo.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/script/TraceWriter.h"
#include "platform/sdl/MixerAudioDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/WebMotion.h"
#include "platform/web/WebStorage.h"

namespace {
constexpr float LONGEST_FRAME = 1.0f / 3.0f;  // a longer stall (a hidden tab) counts as this much game time
constexpr float SHAKE_JOLT = 2.0f;            // g along x for one frame, as the window's S key
constexpr size_t FRAME_TIMES = 240;           // frame work kept for the page's figures
const char* const PACK = "/pack";
const char* const FONT = "/pack/fonts/DejaVuSans.ttf";
const char* const DATA = "/data";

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

std::vector<std::string> BrowserLocales() {
    std::vector<std::string> locales;
    if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = preferred; l->language; ++l) locales.push_back(l->language);
        SDL_free(preferred);
    }
    return locales;
}

std::string SizeText(eng::Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); }

class WebHost {
public:
    explicit WebHost(GameSetup setup) : mSetup(std::move(setup)) {}

    bool Start(bool tracing, std::string& error) {
        mFont = eng::sdl::SdlFont::Open(FONT, error);
        if (!mFont) return false;
        mMeasurer = std::make_unique<eng::sdl::SdlTextMeasurer>(*mFont);
        mWindow = eng::sdl::SdlWindow::Open({}, error);
        if (!mWindow) return false;
        mInput = std::make_unique<eng::sdl::SdlInput>(false);
        mAudio = std::make_unique<eng::sdl::MixerAudioDevice>();
        mPainter = std::make_unique<eng::sdl::SdlPainter>(mWindow->Renderer(), *mFont);
        // The trace goes to the console, where a test reads it.
        mTrace = std::make_unique<eng::script::TraceWriter>(tracing ? "/dev/stdout" : "");
        if (tracing) eng::Log::SetEcho(false);
        eng::Trace::SetSink([this](const std::string& type, const nlohmann::json& fields) { Traced(type, fields); });
        mWorld = MakeGameWorld(mSetup, *mAudio, *mMeasurer, mWindow->PixelSize(), error);
        if (!mWorld) return false;
        mWorld->SetPresenter([this] { Present(); });
        mLast = emscripten_get_now();
        Present();
        return true;
    }

    void Frame() {
        double start = emscripten_get_now();
        float delta = std::clamp(float((start - mLast) / 1000.0), 0.0f, LONGEST_FRAME);
        mLast = start;
        mRunTime += delta;
        mTrace->SetTime(mRunTime);
        eng::World& world = *mWorld;
        eng::Input& input = world.GetInput();
        auto events = mInput->Poll(mWindow->Handle(), mWindow->PixelSize(), &input);
        if (events.toggleOverlay) {
            mOverlay = !mOverlay;
            // What only a developer reads also takes taps only then.
            world.SetDeveloperView(mOverlay);
        }
        if (events.resized) world.SetScreenSize(mWindow->PixelSize());
        if (events.appActive) world.SetAppPaused(!*events.appActive);
        bool suspended = world.AppPaused();
        eng::Vec3 reading;
        if (mMotion.Read(reading)) input.SetAcceleration(reading);
        bool jolt = events.shake && !suspended;
        eng::Vec3 rest = input.Acceleration();
        if (jolt) input.SetAcceleration({rest.x + SHAKE_JOLT, rest.y, rest.z});
        mAudio->SetSuspended(suspended);
        if (suspended) {
            world.StepSuspended(delta);
            Present();
        } else {
            world.Step(delta);
        }
        if (jolt) input.SetAcceleration(rest);
        mAudio->Update();
        mFrameTimes[mFrames++ % FRAME_TIMES] = emscripten_get_now() - start;
    }

    // The median time the last frames took to step and draw, in ms.
    double FrameMedian() const {
        size_t n = std::min<size_t>(mFrames, FRAME_TIMES);
        if (n == 0) return 0;
        std::vector<double> times(mFrameTimes.begin(), mFrameTimes.begin() + long(n));
        std::nth_element(times.begin(), times.begin() + long(n / 2), times.end());
        return times[n / 2];
    }

    // Where an object's centre is on the canvas, as fractions from the top left.
    std::string Where(const std::string& name) const {
        eng::SceneObject* object = mWorld->Find(name);
        if (!object) object = mWorld->FindAny(name);
        if (!object) return "";
        eng::Vec2 screen;
        eng::CanvasPlacement placement;
        eng::Canvas* canvas = nullptr;
        if (eng::PlaceOnCanvas(*object, placement, &canvas)) {
            eng::Vec2 a = placement.Min(), b = placement.Max();
            screen = canvas->CanvasToScreen({(a.x + b.x) / 2, (a.y + b.y) / 2});
        } else if (eng::Camera* camera = mWorld->MainCamera()) {
            screen = camera->WorldToScreen(object->Position());
        } else {
            return "";
        }
        eng::Vec2 size = mWorld->ScreenSize();
        nlohmann::json at{{"x", screen.x / size.x}, {"y", 1 - screen.y / size.y}};
        return at.dump();
    }

private:
    // A save or the settings count as written once they are in the browser's
    // storage: their trace line waits for that. Analytics lines go there too.
    void Traced(const std::string& type, const nlohmann::json& fields) {
        if (type == "save" || type == "settings") {
            eng::web::WriteThrough([this, type, fields](bool stored) {
                nlohmann::json done = fields;
                done["stored"] = stored;
                mTrace->Write(type, done);
            });
            return;
        }
        if (type == "analytics") eng::web::WriteThrough([](bool) {});
        mTrace->Write(type, fields);
    }

    std::vector<std::string> OverlayLines() const {
        char rate[160];
        std::snprintf(rate, sizeof rate, "Frame %.1f ms   %s   %s   %d draw calls", FrameMedian(),
                      SizeText(mWorld->ScreenSize()).c_str(), mWindow->RendererName().c_str(), mPainter->DrawCalls());
        std::vector<std::string> lines{rate, "Scene " + mWorld->ActiveSceneName() +
                                                 (mWorld->AppPaused() ? "   (app paused)" : "")};
        for (auto& line : eng::DebugInfo::Lines()) lines.push_back(line);
        return lines;
    }

    void Present() {
        mPainter->SetDeveloperView(mOverlay);
        mPainter->Draw(*mWorld);
        if (mOverlay) mPainter->DrawDebugOverlay(OverlayLines());
        mWindow->Present();
        mPainter->EndFrame();
        if (mFirstFrameShown) return;
        mFirstFrameShown = true;
        std::string what = SizeText(mWindow->PixelSize()) + " pixels, " + mWindow->RendererName() + " renderer";
        eng::Log::Message("First frame shown: " + what);
        TellPage("first-frame", what.c_str());
    }

    GameSetup mSetup;
    std::unique_ptr<eng::sdl::SdlFont> mFont;
    std::unique_ptr<eng::sdl::SdlTextMeasurer> mMeasurer;
    std::unique_ptr<eng::sdl::SdlWindow> mWindow;
    std::unique_ptr<eng::sdl::SdlInput> mInput;
    std::unique_ptr<eng::sdl::MixerAudioDevice> mAudio;
    std::unique_ptr<eng::sdl::SdlPainter> mPainter;
    std::unique_ptr<eng::script::TraceWriter> mTrace;
    eng::web::DeviceMotion mMotion;
    // Last, so that it goes first: its channels and texts use the devices above.
    std::unique_ptr<eng::World> mWorld;
    double mLast = 0;
    double mRunTime = 0;
    bool mOverlay = false;
    bool mFirstFrameShown = false;
    std::array<double, FRAME_TIMES> mFrameTimes{};
    size_t mFrames = 0;
};

// The page's one game: it lives as long as the page.
WebHost* gHost = nullptr;

void FrameCallback() { gHost->Frame(); }
} // namespace

extern "C" {
// For the page and its tests: where a named object is, and how long frames take.
EMSCRIPTEN_KEEPALIVE const char* adrian_web_where(const char* name) {
    static std::string answer;
    answer = gHost ? gHost->Where(name) : "";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE double adrian_web_frame_median_ms() { return gHost ? gHost->FrameMedian() : 0; }
}

int RunWeb(GameSetup setup) {
    auto query = QueryParameters();
    AppOptions& o = setup.options;
    o.assets = PACK;
    o.dataDir = DATA;
    o.font = FONT;
    o.systemLocales = BrowserLocales();
    if (auto seed = query.find("seed"); seed != query.end()) {
        uint32_t value = 0;
        const std::string& text = seed->second;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) o.seed = value;
    }
    if (auto language = query.find("language"); language != query.end()) o.language = language->second;
    gHost = new WebHost(std::move(setup));
    std::string error;
    if (!gHost->Start(query.contains("trace"), error)) {
        std::cerr << "adrian: " << error << "\n";
        TellPage("error", error.c_str());
        return 2;
    }
    emscripten_set_main_loop(FrameCallback, 0, false);
    return 0;
}

int main() { return RunWeb({}); }

#endif
