// The shade over a close-up panel: dark while its figure is elsewhere, clear
// while he is in it, easing between the two; at a page's start it is at once
// as its clip says.
#include <gtest/gtest.h>

#include "EngineTestWorld.h"
#include "platform/FocusShade.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"

namespace {

using namespace enginetest;
using eng::FocusShade;

// A clip with one sequence, Stand, of ten frames at the place Here. A figure sent to play any
// other sequence is therefore not in this panel.
const json CLOSE_UP = {{"fps", 10},
                       {"size", {4, 2}},
                       {"closeUp", true},
                       {"places", {{"Here", {2, 0}}}},
                       {"sequences", {{{"name", "Stand"}, {"first", 0}, {"last", 9}, {"at", "Here"}}}}};

// The shade shows its state through the alpha of its image, which the scenes below start at 0.
float ShadeAlpha(TestWorld& world) { return world.Get<eng::SpriteImage>("Shade").GetColor().a; }

TEST(FocusShade, DarkensACloseUpWhileItsFigureIsElsewhereAndClearsWhenHeComesBack) {
    TestWorld world;
    world.AddClip("Close", CLOSE_UP);
    world.Load({{{"name", "Panel"},
                 {"children",
                  {{{"name", "Adrian"},
                    {"components", {{{"type", "MovieClip"}, {"clip", "Close"}, {"sequence", "Stand"}}}}},
                   {{"name", "Shade"},
                    {"components",
                     {{{"type", "SpriteImage"}, {"size", {4, 2}}, {"color", {1, 1, 1, 0}}},
                      {{"type", "FocusShade"}, {"fields", {{"mClips", {"Panel/Adrian"}}}}}}}}}}}});
    auto& clip = world.Get<eng::MovieClip>("Adrian");
    world.Frames(1);
    EXPECT_FLOAT_EQ(ShadeAlpha(world), 0) << "he is in the panel";

    // The clip has no sequence of this name, which is how the panel learns that the figure is
    // somewhere else.
    clip.Play("ElsewhereInTheFlat");
    // Three frames are 0.05 s, short enough to catch the fade on its way between clear and dark.
    world.Frames(3);
    float easing = ShadeAlpha(world);
    EXPECT_GT(easing, 0);
    EXPECT_LT(easing, FocusShade::SHADE_ALPHA) << "the shade eases in";
    // The cast drops a part of a frame, so two frames are added to be past the end of the fade
    // before the exact comparison.
    world.Frames(int(FocusShade::FADE_SECONDS * 60) + 2);
    EXPECT_FLOAT_EQ(ShadeAlpha(world), FocusShade::SHADE_ALPHA);

    clip.Play("Stand");
    world.Frames(int(FocusShade::FADE_SECONDS * 60) + 2);
    EXPECT_FLOAT_EQ(ShadeAlpha(world), 0);
}

// With two clips the shade may be dark just while both are empty.
TEST(FocusShade, StartsAsItsClipSaysAndStaysClearWhileAnyOfItsClipsShowsAFigure) {
    TestWorld world;
    world.AddClip("Close", CLOSE_UP);
    world.Load({{{"name", "Panel"},
                 {"children",
                  {{{"name", "Adrian"}, {"components", {{{"type", "MovieClip"}, {"clip", "Close"}}}}},
                   {{"name", "Cat"}, {"components", {{{"type", "MovieClip"}, {"clip", "Close"}}}}},
                   {{"name", "Shade"},
                    {"components",
                     {{{"type", "SpriteImage"}, {"size", {4, 2}}, {"color", {1, 1, 1, 0}}},
                      {{"type", "FocusShade"}, {"fields", {{"mClips", {"Panel/Adrian", "Panel/Cat"}}}}}}}}}}}});
    // Both figures leave before the first frame, so the shade meets an empty panel at its start
    // and must take the full alpha without easing.
    world.Get<eng::MovieClip>("Adrian").LetFigureGo();
    world.Get<eng::MovieClip>("Cat").LetFigureGo();
    world.Frames(1);
    EXPECT_FLOAT_EQ(ShadeAlpha(world), FocusShade::SHADE_ALPHA) << "an empty panel opens dark, without a fade";
    // The cat alone returns and Adrian stays away, so one figure is enough to clear the shade.
    world.Get<eng::MovieClip>("Cat").Play("Stand");
    world.Frames(int(FocusShade::FADE_SECONDS * 60) + 2);
    EXPECT_FLOAT_EQ(ShadeAlpha(world), 0) << "the cat is there";
}

} // namespace
