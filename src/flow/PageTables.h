#pragma once
// The tables a page is written as: which tap does what, and what the end of
// each sequence of a clip does. Rows are plain structs of member pointers
// and function pointers (lambdas without captures), kept in a page's static
// arrays, so a page's routing reads as the table it is.
#include <span>
#include <string_view>

namespace eng {
class SceneObject;
}

// The first row for which `match` holds, or null.
template <class Row, class Match>
const Row* FindRow(std::span<const Row> rows, Match match) {
    for (const Row& row : rows)
        if (match(row)) return &row;
    return nullptr;
}

// The row of the page's table `table` that `match` takes for `key`. Every
// key a page asks for has its row, so a miss is a fault of the tables: the
// page reports it (PageBaseScript::TableMissed), which logs the page, the
// table and the key and lets the page take taps again; the caller gets null
// and returns.
template <class Page, class Row, class Match>
const Row* PageRow(Page& page, std::string_view table, std::string_view key, std::span<const Row> rows,
                   Match match) {
    const Row* row = FindRow(rows, match);
    if (!row) page.TableMissed(table, key);
    return row;
}

// A tap on `hotSpot` while `when` holds (null: always) does `action`; a row
// without an action takes the tap and does nothing.
template <class Page>
struct TapRoute {
    eng::SceneObject* Page::*hotSpot;
    bool (*when)(const Page&);
    void (*action)(Page&);
};

// The first row whose hot spot is the tapped one and whose condition holds
// decides. False when no row takes the tap.
template <class Page>
bool RouteTap(Page& page, std::span<const TapRoute<Page>> rows, const eng::SceneObject* tapped) {
    const TapRoute<Page>* row = FindRow(rows, [&](const TapRoute<Page>& r) {
        return page.*r.hotSpot == tapped && (!r.when || r.when(page));
    });
    if (!row) return false;
    if (row->action) row->action(page);
    return true;
}

// The end of `sequence` does `action`. A row without a sequence name is a
// fallback: it takes any ending that `fallback` accepts ("any other, while
// walking"); fallback rows go last.
template <class Page>
struct SequenceEnd {
    std::string_view sequence;
    void (*action)(Page&);
    bool (*fallback)(const Page&, std::string_view sequence) = nullptr;
};

// Runs the first row that takes the ending of `sequence`; false when none does.
template <class Page>
bool RunSequenceEnd(Page& page, std::span<const SequenceEnd<Page>> rows, std::string_view sequence) {
    const SequenceEnd<Page>* row = FindRow(rows, [&](const SequenceEnd<Page>& r) {
        return r.fallback ? r.fallback(page, sequence) : r.sequence == sequence;
    });
    if (!row) return false;
    if (row->action) row->action(page);
    return true;
}
