#pragma once
// The tables a page is written as: which tap does what, and what the end of
// each sequence of a clip does. Rows are plain structs of member pointers
// and function pointers (lambdas without captures), kept in a page's static
// arrays, so a page's routing reads as the table it is.
#include <initializer_list>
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

// A walk: entering `state` walks the figure from where it is to `target`,
// facing right when it sets off from one of the places in `rightFrom`.
template <class State, class Place>
struct WalkRoute {
    State state;
    Place target;
    unsigned rightFrom = 0;  // a bit per place value, see PlaceSet

    bool SetsOffRight(Place from) const { return (rightFrom >> unsigned(from)) & 1u; }
};

// The places of a WalkRoute's `rightFrom`.
template <class Place>
constexpr unsigned PlaceSet(std::initializer_list<Place> places) {
    unsigned bits = 0;
    for (Place place : places) bits |= 1u << unsigned(place);
    return bits;
}

// What the end of a walk does: the first row whose condition holds (null:
// always) acts; the last row is usually the unconditional "back to idle".
template <class Page>
struct Arrival {
    bool (*when)(const Page&);
    void (*action)(Page&);
};

// Runs the first arrival whose condition holds; false when none does.
template <class Page>
bool RunArrival(Page& page, std::span<const Arrival<Page>> rows) {
    const Arrival<Page>* row = FindRow(rows, [&](const Arrival<Page>& r) { return !r.when || r.when(page); });
    if (!row) return false;
    if (row->action) row->action(page);
    return true;
}
