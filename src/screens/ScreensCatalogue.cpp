#include "screens/ScreensCatalogue.h"

#include "flow/ScreensManager.h"
#include "platform/World.h"
#include "screens/main/MainScreenScript.h"
#include "screens/page01/Page01Script.h"
#include "screens/page02/Page02Script.h"
#include "screens/page03/Page03Script.h"
#include "screens/page04/Page04Script.h"

namespace {
template <class Page>
constexpr ScreenEntry Screen(int screen) {
    return {screen, Page::TYPE_NAME, [](eng::ComponentRegistry& registry) { registry.Register<Page>(); },
            &Page::Needs};
}
} // namespace

const std::string& ScreenEntry::SceneName() const { return ScreensManager::SCENE_NAMES[size_t(screen)]; }

std::span<const ScreenEntry> ScreensCatalogue() {
    static constexpr ScreenEntry ROWS[] = {
        Screen<MainScreenScript>(0),
        Screen<Page01Script>(1),
        Screen<Page02Script>(2),
        Screen<Page03Script>(3),
        Screen<Page04Script>(4),
    };
    return ROWS;
}

void RegisterScreens(eng::ComponentRegistry& registry) {
    for (const ScreenEntry& entry : ScreensCatalogue()) entry.registerPage(registry);
}
