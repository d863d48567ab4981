/*
 * Keeps the run's list of screens and finds rows by index, scene or page type. The list is filled
 * from the catalogue on first use, and UseScreens may replace it after checking that each row's
 * index equals its position, which ScreenAt relies on. Replacing it invalidates row pointers and
 * spans handed out earlier.
 */
#include "flow/ScreenTable.h"

namespace {
std::vector<ScreenRow>& Rows() {
    static std::vector<ScreenRow> rows = ScreensCatalogue();
    return rows;
}

template <class Match>
const ScreenRow* FindScreen(Match match) {
    for (const ScreenRow& row : Rows())
        if (match(row)) return &row;
    return nullptr;
}
} // namespace

std::span<const ScreenRow> GameScreens() { return Rows(); }

const ScreenRow* ScreenAt(int screen) {
    if (screen < 0 || screen >= int(Rows().size())) return nullptr;
    return &Rows()[size_t(screen)];
}

const ScreenRow* ScreenOfScene(std::string_view scene) {
    return FindScreen([scene](const ScreenRow& row) { return row.scene == scene; });
}

const ScreenRow* ScreenOfPage(std::string_view pageType) {
    return FindScreen([pageType](const ScreenRow& row) { return row.pageType == pageType; });
}

// The scene name replaces whatever owner the page's own list gave.
AssetNeeds NeedsOf(const ScreenRow& row) {
    AssetNeeds needs = row.needs ? row.needs() : AssetNeeds{};
    needs.owner = row.scene;
    return needs;
}

// `error` must come in empty, since leftover text counts as a failed check. The first bad row ends
// the check before the current list is touched.
bool UseScreens(std::vector<ScreenRow> rows, std::string& error) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScreenRow& row = rows[i];
        std::string which = "screen row " + std::to_string(i) + " (" + row.scene + ")";
        if (row.screen != int(i)) error = which + " has the index " + std::to_string(row.screen);
        else if (row.scene.empty() || row.soundFolder.empty() || row.pageType.empty())
            error = which + " needs a scene, a sound folder and a page type";
        else if (row.pagesInScene < 1) error = which + " must hold at least one page";
        // Compares with earlier rows only, which is enough to find each repeated pair.
        for (size_t j = 0; j < i && error.empty(); ++j)
            if (rows[j].scene == row.scene) error = which + " repeats the scene of screen " + std::to_string(j);
        if (!error.empty()) return false;
    }
    Rows() = std::move(rows);
    return true;
}

void RegisterScreens(eng::ComponentRegistry& registry) {
    for (const ScreenRow& row : Rows())
        if (row.registerPage) row.registerPage(registry);
}
