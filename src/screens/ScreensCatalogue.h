#pragma once
// Every screen of the game, a row each: its screen index (its scene is the
// screen flow's scene of that index), the page component that its scene
// holds, and what the page's code asks of the asset pack. The app registers
// the pages and checks the assets from this table, so a new page is one row.
#include <span>
#include <string>

#include "flow/AssetNeeds.h"

namespace eng {
class ComponentRegistry;
}

struct ScreenEntry {
    int screen;
    const char* pageType;
    void (*registerPage)(eng::ComponentRegistry& registry);
    AssetNeeds (*needs)();

    const std::string& SceneName() const;
};

std::span<const ScreenEntry> ScreensCatalogue();

void RegisterScreens(eng::ComponentRegistry& registry);
