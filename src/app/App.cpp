/*
 * Turns the command line into one run of the game or one of its side jobs, and returns the exit
 * status. Options are parsed straight into the setup that the headless or windowed host later
 * receives. The side jobs (showing the save, listing screens, checking assets) return early,
 * before the sizes and the language are validated. The screen table has to be put in place before
 * anything lists screens or checks assets. Mistakes on the command line end with status 2.
 */
#include "app/App.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/AssetCheck.h"
#include "app/HeadlessHost.h"
#include "app/Options.h"
#include "app/PlayerSettingsStart.h"
#include "app/RunFolders.h"
#include "app/SaveShowCommand.h"
#include "app/WindowHost.h"

// Both numbers must use up their whole half of the text, so "1280x720" gives 1280 and 720, while
// "1280x720x2" fails because the second number stops at the next x. Each side must lie in 16 to
// 16384. On failure out keeps its old value, so the caller's default survives.
bool ParseSize(const std::string& text, eng::Vec2& out) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size() || w < 16 || h < 16 || w > 16384 || h > 16384)
        return false;
    out = {float(w), float(h)};
    return true;
}

namespace {
// One JSON line for each screen: what a tool that plays or checks the screens reads.
int ListScreens() {
    for (const ScreenRow& row : GameScreens())
        std::cout << nlohmann::json{{"screen", row.screen},           {"scene", row.scene},
                                    {"soundFolder", row.soundFolder}, {"page", row.pageType},
                                    {"pagesInScene", row.pagesInScene}}
                         .dump()
                  << "\n";
    return 0;
}
} // namespace

int RunApp(int argc, char** argv, const std::function<void(eng::ComponentRegistry&)>& extraComponents,
           const std::vector<ScreenRow>& extraScreens) {
    GameSetup setup;
    setup.extraComponents = extraComponents;
    // A reference, so what the parser stores in o is already in the setup passed to the hosts.
    AppOptions& o = setup.options;
    std::string screen, window;
    uint32_t seed = 0;

    CLI::App app{"Adrian - an interactive comic"};
    app.add_flag("--headless", o.headless, "Run without a window or sound, driven by --script");
    app.add_option("--script", o.script, "Input script to play (see README)");
    app.add_option("--trace", o.trace, "Write the trace of the run as JSON lines to this file");
    app.add_option("--data-dir", o.dataDir, "Folder for the save file and analytics");
    app.add_option("--assets", o.assets, "Asset folder (default: the bundled pack)");
    app.add_option("--scene", o.scene, "First scene to load")->capture_default_str();
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator, for repeatable runs");
    app.add_option("--screen", screen, "Headless screen size, WxH (default 1920x1080)");
    app.add_option("--window", window, "Window size, WxH (default 1280x720)");
    app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
    app.add_option("--font", o.font, "TrueType font for the game's text");
    app.add_flag("--check-assets", o.checkAssets, "Check that the assets hold everything the game asks for");
    bool listScreens = false;
    app.add_flag("--list-screens", listScreens, "Print the game's screens, one JSON line each, and exit");
    app.add_flag("--developer", o.developer,
                 "Start in the developer view (F1): developer-only objects such as the page picker show and take taps");
    app.add_option("--language", o.language, "Language of this run (a bundled one, e.g. English or Spanish)");

    std::string saveDataDir;
    auto* save = app.add_subcommand("save", "The save file");
    auto* show = save->add_subcommand("show", "Print the decrypted save document");
    show->add_option("--data-dir", saveDataDir, "Folder of the save file");
    // A bare "save" is a parse error and ends with status 2 below.
    save->require_subcommand(1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error text. Asking for help counts as success and gives 0;
        // the library's various error codes are all folded into 2.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Showing the save needs only a data folder, so it runs before the screen table is set up.
    if (show->parsed()) {
        AppOptions where;
        where.dataDir = saveDataDir;
        return RunSaveShow(DataFolderOf(where));
    }
    std::vector<ScreenRow> screens = ScreensCatalogue();
    screens.insert(screens.end(), extraScreens.begin(), extraScreens.end());
    // The extra screens follow the game's own, and the combined table is refused as a whole with a
    // reason.
    if (std::string error; !UseScreens(std::move(screens), error)) {
        std::cerr << "adrian: " << error << "\n";
        return 2;
    }
    if (listScreens) return ListScreens();
    if (o.checkAssets) return RunAssetCheck(AssetsFolder(o));
    // The count, not the value, tells whether a seed was given, so --seed 0 is passed on as a real
    // seed.
    if (seedOption->count() > 0) o.seed = seed;
    if (!screen.empty() && !ParseSize(screen, o.screen)) {
        std::cerr << "adrian: --screen takes WxH, e.g. 1920x1080\n";
        return 2;
    }
    if (!window.empty() && !ParseSize(window, o.window)) {
        std::cerr << "adrian: --window takes WxH, e.g. 1280x720\n";
        return 2;
    }

    if (!o.language.empty()) {
        std::vector<std::string> bundled = BundledLanguages(o);
        // The name must match a bundled one exactly, including case; otherwise the run ends here
        // with the bundled names joined by commas.
        if (std::find(bundled.begin(), bundled.end(), o.language) == bundled.end()) {
            std::string names;
            for (const std::string& name : bundled) names += (names.empty() ? "" : ", ") + name;
            std::cerr << "adrian: --language " << o.language << " is not bundled (bundled: " << names << ")\n";
            return 2;
        }
    }

    if (o.headless) return RunHeadless(setup);
    // The second argument tells whether --window was given on this command line.
    ApplyKeptWindow(o, !window.empty());
#ifdef ADRIAN_HAVE_SDL
    return RunWindowed(setup);
#else
    std::cerr << "adrian: this build has no window; use --headless --script FILE\n";
    return 2;
#endif
}
