#pragma once
// The command line of the game.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace eng {
class ComponentRegistry;
}

struct AppOptions {
    bool headless = false;
    std::string script;
    std::string trace;
    std::string dataDir;     // empty: the user's data folder
    std::string assets;      // empty: the bundled asset pack
    std::string scene = "MainScreenScene";
    std::optional<uint32_t> seed;
    eng::Vec2 screen{1920, 1080};   // headless screen size
    eng::Vec2 window{1280, 720};    // window size
    bool fullscreen = false;
    std::string font;
    bool checkAssets = false;
    bool developer = false;  // start in the developer view, as after F1
    std::string language;    // empty: the kept one, else the system's on a first start, else English
    // The system's preferred locales ("es_ES.UTF-8", "de"), best first; only
    // the interactive window gives them, so scripted runs never depend on the machine.
    std::vector<std::string> systemLocales;
};

// Everything a host needs to start the game.
struct GameSetup {
    AppOptions options;
    // Further components (tests add their own fixture behaviours).
    std::function<void(eng::ComponentRegistry&)> extraComponents;
};

// Parses a "WxH" size.
bool ParseSize(const std::string& text, eng::Vec2& out);
