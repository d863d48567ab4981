#pragma once
// The game's screens, one row each: everything that tells one screen from
// another (its index, scene, sound folder, page, and what its code asks of
// the assets) is in its row, and the screen flow, the audio, the title's
// developer picker, the asset check and `--list-screens` all read the rows.
// A new screen is a folder, a scene and one row of the catalogue.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flow/AssetNeeds.h"

namespace eng {
class ComponentRegistry;
}

struct ScreenRow {
    int screen = -1;          // the flow's index, and the page number of a save point
    std::string scene{};        // the scene file the screen runs in
    std::string soundFolder{};  // its sounds and music, under sounds/
    std::string pageType{};     // the page component its scene holds
    int pagesInScene = 1;     // pages that register before the screen starts
    std::string menuTerm{};     // the developer picker's label for it
    void (*registerPage)(eng::ComponentRegistry& registry) = nullptr;
    AssetNeeds (*needs)() = nullptr;
};

// The game's own screens, defined beside the pages (screens/ScreensCatalogue.cpp).
std::vector<ScreenRow> ScreensCatalogue();

// The screens of this run in screen order: the catalogue unless the app chose others.
std::span<const ScreenRow> GameScreens();
// The row of a screen index, of a scene, or of a page type; null when none.
const ScreenRow* ScreenAt(int screen);
const ScreenRow* ScreenOfScene(std::string_view scene);
const ScreenRow* ScreenOfPage(std::string_view pageType);
// What a screen's code asks of the assets, reported under its scene's name.
AssetNeeds NeedsOf(const ScreenRow& row);

// Chosen at the start of a run: the catalogue, and in tests a screen or two
// more. Rows must come in screen order from 0, each with its own scene;
// false, with the reason and nothing changed, when they do not.
bool UseScreens(std::vector<ScreenRow> rows, std::string& error);

// Registers the page component of every screen of the run.
void RegisterScreens(eng::ComponentRegistry& registry);
