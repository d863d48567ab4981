// A hot spot's mark lies inside the hot spot: a tap anywhere on a ring or a
// sparkle the player sees does what the ring promises, never the bad click.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "LiveGameTestSupport.h"
#include "platform/DrawList.h"
#include "platform/PointerRouter.h"
#include "platform/Ui.h"

namespace {

using namespace livegame;

struct MarkRow {
    const char* name;
    eng::DrawBox box;
    eng::Vec2 at, size;
    eng::DrawBox placed;
};

const MarkRow MARK_ROWS[] = {
    {"CentredWhereItFits", {0, 0, 200, 100}, {0.5f, 0.5f}, {120, 48}, {40, 26, 160, 74}},
    // The default: at the bottom centre, where one stands, lifted to sit on the edge.
    {"OnTheBottomEdge", {0, 0, 200, 100}, {0.5f, 0}, {120, 48}, {40, 0, 160, 48}},
    {"BelowTheBox", {0, 0, 200, 100}, {0.5f, -0.05f}, {120, 48}, {40, 0, 160, 48}},
    {"PastTheRightEdge", {100, 50, 380, 240}, {0.8f, 0}, {120, 48}, {260, 50, 380, 98}},
    {"NarrowerBoxShrinksItKeepingItsShape", {0, 0, 90, 100}, {0.5f, 0}, {120, 48}, {0, 0, 90, 36}},
    {"LowBoxShrinksIt", {0, 0, 120, 40}, {0.5f, 0.5f}, {120, 48}, {10, 0, 110, 40}},
};

class PlaceMarkTest : public testing::TestWithParam<MarkRow> {};

TEST_P(PlaceMarkTest, TheMarkLiesInsideItsBox) {
    const MarkRow& row = GetParam();
    eng::DrawBox got = eng::PlaceMark(row.box, row.at, row.size);
    EXPECT_NEAR(got.x0, row.placed.x0, 1e-3);
    EXPECT_NEAR(got.y0, row.placed.y0, 1e-3);
    EXPECT_NEAR(got.x1, row.placed.x1, 1e-3);
    EXPECT_NEAR(got.y1, row.placed.y1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Marks, PlaceMarkTest, testing::ValuesIn(MARK_ROWS), NameOf<MarkRow>);

// Every mark drawn on a page at every step of its walkthrough: its corners
// and its centre are taps on a hot spot that carries that mark.
struct PageWalk {
    const char* name;
    const char* scene;
    const char* walkthrough;
    int savedPoint = 0;  // where the walkthrough begins
};

class MarkTapTest : public testing::TestWithParam<PageWalk> {};

bool IsMark(const std::string& picture) { return picture.starts_with("overlay/mark_"); }

void ExpectMarksTakeTaps(eng::World& world, const std::string& step) {
    eng::DrawList frame;
    frame.Gather(world, false);
    eng::PointerRouter router(world);
    for (const eng::DrawItem& item : frame.Items()) {
        if (item.kind != eng::DrawItem::Kind::Picture || !IsMark(item.picture)) continue;
        const eng::DrawBox& b = item.box;
        // Half a pixel in from the edges: the mark as it is drawn.
        const float in = 0.5f;
        const eng::Vec2 probes[] = {{b.x0 + in, b.y0 + in}, {b.x1 - in, b.y0 + in}, {b.x0 + in, b.y1 - in},
                                    {b.x1 - in, b.y1 - in}, {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}};
        for (eng::Vec2 local : probes) {
            eng::Vec2 screen = item.placement.Apply(local);
            eng::SceneObject* hit = router.HitTest(screen);
            auto* image = hit ? hit->GetComponent<eng::UiImage>() : nullptr;
            EXPECT_TRUE(image && image->mMark == item.picture)
                << item.picture << " at (" << screen.x << ", " << screen.y << ") taps "
                << (hit ? hit->Name() : std::string("nothing")) << ", after: " << step;
        }
    }
}

TEST_P(MarkTapTest, EveryMarkShownIsATapOnItsHotSpot) {
    const PageWalk& walk = GetParam();
    fs::path data = TempFolder("marks");
    if (walk.savedPoint) {
        ASSERT_NO_FATAL_FAILURE(WriteSave(data, walk.savedPoint));
    }
    LiveGame game(data, walk.scene);
    std::istringstream script(ReadWalkthrough(walk.walkthrough));
    std::string line;
    while (std::getline(script, line)) {
        if (line.empty() || line.starts_with('#')) continue;
        ASSERT_NO_FATAL_FAILURE(game.Play(line + "\n"));
        ExpectMarksTakeTaps(game.World(), line);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, MarkTapTest,
                         testing::Values(PageWalk{"Page1", "Page1Scene", "Page1.txt"},
                                         PageWalk{"Page1Detours", "Page1Scene", "Page1Detours.txt"},
                                         PageWalk{"Page2", "Page2Scene", "Page2.txt"},
                                         PageWalk{"Page2Detours", "Page2Scene", "Page2Detours.txt", 21},
                                         PageWalk{"Page3", "Page3Scene", "Page3ToTheMachine.txt"},
                                         PageWalk{"Page3Detours", "Page3Scene", "Page3Detours.txt"},
                                         PageWalk{"Page4", "Page4Scene", "Page4.txt"}),
                         NameOf<PageWalk>);

} // namespace
