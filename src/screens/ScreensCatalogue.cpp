// Every screen of the game, a row each, in screen order. A new page is its
// folder under screens/, its scene, clips and lines, and one row here.
#include "flow/ScreenTable.h"
#include "platform/World.h"
#include "screens/main/MainScreenScript.h"
#include "screens/page01/Page01Script.h"
#include "screens/page02/Page02Script.h"
#include "screens/page03/Page03Script.h"
#include "screens/page04/Page04Script.h"

namespace {
// The row of a screen whose scene holds the page `Page`.
template <class Page>
ScreenRow Screen(ScreenRow row) {
    row.pageType = Page::TYPE_NAME;
    row.registerPage = [](eng::ComponentRegistry& registry) { registry.Register<Page>(); };
    row.needs = &Page::Needs;
    return row;
}
} // namespace

std::vector<ScreenRow> ScreensCatalogue() {
    return {
        Screen<MainScreenScript>(
            {.screen = 0, .scene = "MainScreenScene", .soundFolder = "Splash", .menuTerm = "dev_menu_main"}),
        Screen<Page01Script>({.screen = 1, .scene = "Page1Scene", .soundFolder = "Page01", .menuTerm = "dev_menu_page1"}),
        Screen<Page02Script>({.screen = 2, .scene = "Page2Scene", .soundFolder = "Page02", .menuTerm = "dev_menu_page2"}),
        Screen<Page03Script>({.screen = 3, .scene = "Page3Scene", .soundFolder = "Page03", .menuTerm = "dev_menu_page3"}),
        Screen<Page04Script>({.screen = 4, .scene = "Page4Scene", .soundFolder = "Page04", .menuTerm = "dev_menu_page4"}),
    };
}
