// Clips in storyboard form (places, walks along paths, facing, bob, held
// frames, bad data), the cycles of pictures its poses walk and idle with (the
// pack's own and bad cycles files), and clips made from an artist's Aseprite
// sheet (both export forms, trimmed frames, frame durations, bad sheets).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/DrawList.h"
#include "platform/MovieClip.h"

namespace {

using namespace enginetest;
using eng::ClipDefinition;
using eng::ClipPose;
using eng::MovieClip;
using eng::Vec2;

// A square room: A and B on the floor, C above B; Round goes A, B, C (4 + 3 units).
const json ROOM_CLIP = {{"fps", 10},
                        {"size", {8, 4}},
                        {"figure", {1, 2}},
                        {"places", {{"A", {0, 0}}, {"B", {4, 0}}, {"C", {4, 3}}}},
                        {"sequences",
                         {{{"name", "Walk"}, {"first", 0}, {"last", 10}, {"from", "A"}, {"to", "B"}},
                          {{"name", "Round"}, {"first", 20}, {"last", 34}, {"from", "A"}, {"path", {"B"}}, {"to", "C"}},
                          {{"name", "Back"}, {"first", 40}, {"last", 50}, {"from", "B"}, {"to", "A"}},
                          {{"name", "Moonwalk"}, {"first", 60}, {"last", 70}, {"from", "B"}, {"to", "A"}, {"facing", "right"}},
                          {{"name", "Stand"}, {"first", 80}, {"last", 89}, {"at", "C"}, {"facing", "left"}, {"pose", "adrian_stand.svg"}},
                          {{"name", "Wait"}, {"first", 90}, {"last", 99}, {"at", "A"}, {"caption", "adrian_waits"}},
                          {{"name", "Lie"}, {"first", 95}, {"last", 99}, {"at", "B"}, {"figure", {3, 1}}},
                          {{"name", "Plain"}, {"first", 100}, {"last", 109}}}}};

// Parses a clip given as json, without a clip file on disk. A failure empties the sequences so
// that no half-read clip is used; callers tell the outcome from `error`.
ClipDefinition Parse(const json& clip, std::string& error, const fs::path& folder = {}) {
    ClipDefinition def;
    def.name = "Room";
    if (!eng::ParseClip(clip, "Room.json", folder.string(), def, error)) def.sequences.clear();
    return def;
}

// One expected pose. The frame is the clip's own number, not one counted from the start of the
// sequence: Round at 28 is 8 frames in, since it begins at 20.
struct PoseRow {
    const char* sequence;
    int frame;
    Vec2 feet;
    bool facesLeft;
    Vec2 figure{1, 2};  // the clip's, unless the sequence has its own
};

class StoryboardPose : public ::testing::TestWithParam<PoseRow> {};

TEST_P(StoryboardPose, APictureStandsWhereItsSequenceAndFrameSay) {
    std::string error;
    ClipDefinition def = Parse(ROOM_CLIP, error);
    // Has to come before the lookup below: a failed parse leaves no sequences, so there would be
    // none for Find to point at.
    ASSERT_EQ(error, "");
    const PoseRow& row = GetParam();
    ClipPose pose;
    ASSERT_TRUE(eng::PoseAt(def, *def.Find(row.sequence), row.frame, pose));
    // The feet are worked out between two places and may carry rounding, so they get a tolerance.
    // The figure is taken over as given and is compared exactly.
    EXPECT_NEAR(pose.feet.x, row.feet.x, 1e-4);
    EXPECT_NEAR(pose.feet.y, row.feet.y, 1e-4);
    EXPECT_EQ(pose.facesLeft, row.facesLeft);
    EXPECT_EQ(pose.figure.x, row.figure.x);
    EXPECT_EQ(pose.figure.y, row.figure.y);
}

// A walk spreads its frames evenly over the length of its route, not over its legs. Round covers 7
// units in 14 frames, half a unit each, so frame 31 is 5.5 units on: 4 to reach B, then 1.5 up
// towards C.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoryboardPose,
    ::testing::Values(PoseRow{"Walk", 0, {0, 0}, false},         // at `from` on the first frame
                      PoseRow{"Walk", 5, {2, 0}, false},         // half way on the middle one
                      PoseRow{"Walk", 10, {4, 0}, false},        // at `to` on the last
                      PoseRow{"Round", 28, {4, 0}, false},       // 4 of 7 units: the corner
                      PoseRow{"Round", 31, {4, 1.5f}, false},    // going up keeps the way it faced
                      PoseRow{"Round", 34, {4, 3}, false},
                      PoseRow{"Back", 40, {4, 0}, true},         // going left faces left
                      PoseRow{"Back", 50, {0, 0}, true},
                      PoseRow{"Moonwalk", 65, {2, 0}, false},    // a given facing wins
                      PoseRow{"Stand", 80, {4, 3}, true},
                      PoseRow{"Stand", 89, {4, 3}, true},
                      PoseRow{"Wait", 95, {0, 0}, false},
                      PoseRow{"Lie", 97, {4, 0}, false, {3, 1}}));

TEST(StoryboardClip, AWalkBobsLightlyAndLandsFlatWhileAStandDoesNot) {
    std::string error;
    ClipDefinition def = Parse(ROOM_CLIP, error);
    ASSERT_EQ(error, "");
    // EXPECT is used because a fatal ASSERT returns without a value, which does not compile in a
    // lambda that returns one.
    auto bob = [&](const char* sequence, int frame) {
        ClipPose pose;
        EXPECT_TRUE(eng::PoseAt(def, *def.Find(sequence), frame, pose));
        return pose.bob;
    };
    EXPECT_FLOAT_EQ(bob("Walk", 0), 0);
    EXPECT_NEAR(bob("Walk", 10), 0, 1e-5);
    EXPECT_GT(bob("Walk", 5), 0);
    // The bob is bound to the figure's height: a tenth of 2 units allows 0.2 at most.
    EXPECT_LE(bob("Walk", 5), 0.1f * def.figure.y);
    EXPECT_FLOAT_EQ(bob("Stand", 85), 0);
}

TEST(StoryboardClip, ASequenceNamesItsPoseAndCaptionAndOneWithoutPlacesHasNoPose) {
    std::string error;
    ClipDefinition def = Parse(ROOM_CLIP, error);
    ASSERT_EQ(error, "");
    ClipPose pose;
    ASSERT_TRUE(eng::PoseAt(def, *def.Find("Stand"), 80, pose));
    // The picture is reached through a pointer that may be unset, so the ASSERT on PoseAt above
    // guards this dereference.
    EXPECT_EQ(*pose.picture, "adrian_stand.svg");
    EXPECT_EQ(def.Find("Wait")->caption, "adrian_waits");
    // A false return is how PoseAt says that a sequence has no place to stand. The sequence itself
    // is sound: it parsed without an error.
    EXPECT_FALSE(eng::PoseAt(def, *def.Find("Plain"), 100, pose));
}

// With no "figure" in the clip, the height falls back to the second number of "size", here 1.3.
TEST(StoryboardClip, WithoutPlacesAFigureIsAsTallAsTheClip) {
    std::string error;
    ClipDefinition def = Parse({{"size", {4.2, 1.3}}, {"sequences", {{{"name", "Idle"}, {"first", 0}, {"last", 3}}}}},
                               error);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(def.places.empty());
    EXPECT_FLOAT_EQ(def.figure.y, 1.3f);
}

TEST(StoryboardClip, AHeldFrameHoldsItsPlace) {
    TestWorld world;
    world.AddClip("Room", ROOM_CLIP);
    world.Load({{{"name", "Adrian"}, {"components", {{{"type", "MovieClip"}, {"clip", "Room"}, {"wrap", "Once"}}}}}});
    auto& clip = world.Get<MovieClip>("Adrian");
    clip.Play("Walk");
    world.Frames(24);  // four clip frames at ten a second
    clip.Pause();
    ClipPose held;
    ASSERT_TRUE(clip.CurrentPose(held));
    // A range is enough here: the figure must be caught between A and B, so that both a jump back
    // and a run to the end would show in the later pose.
    EXPECT_GT(held.feet.x, 0);
    EXPECT_LT(held.feet.x, 4);
    // One second, longer than the 0.6 seconds of walk still to go. A clip that kept running while
    // paused would have reached B by now.
    world.Frames(60);
    ClipPose later;
    ASSERT_TRUE(clip.CurrentPose(later));
    EXPECT_EQ(later.feet, held.feet);
    // Play without a name goes on from the held frame. Two seconds are more than the rest of the
    // walk needs, and the wrap mode Once then keeps the figure at B.
    clip.Play();
    world.Frames(120);
    ASSERT_TRUE(clip.CurrentPose(later));
    EXPECT_EQ(later.feet, (Vec2{4, 0}));
}

// A close-up of the room: Out lies past its left edge. What the figure does
// elsewhere (a sequence the close-up lacks) or a walk out through Out leaves
// the room empty until its next sequence; a clip that is no close-up keeps its
// figure whatever it is asked.
TEST(StoryboardClip, ACloseUpShowsItsFigureOnlyWhileTheFigureIsInIt) {
    // Works on a copy, since the room's clip is shared by the other tests. The unchanged room is
    // loaded beside it, so each request can be put to both kinds of clip.
    json closeUp = ROOM_CLIP;
    closeUp["closeUp"] = true;
    closeUp["places"]["Out"] = {-1, 0};
    closeUp["exits"] = {"Out"};
    // The walk sets off from a place inside the room and ends on an exit; the one added next
    // stands on the exit from its first frame. They differ in when the figure is gone.
    closeUp["sequences"].push_back({{"name", "Leave"}, {"first", 110}, {"last", 115}, {"from", "A"}, {"to", "Out"}});
    closeUp["sequences"].push_back({{"name", "Gone"}, {"first", 116}, {"last", 117}, {"at", "Out"}});
    TestWorld world;
    world.AddClip("Close", closeUp);
    world.AddClip("Room", ROOM_CLIP);
    world.Load({{{"name", "Near"}, {"components", {{{"type", "MovieClip"}, {"clip", "Close"}, {"wrap", "Once"}}}}},
                {{"name", "Far"}, {"components", {{{"type", "MovieClip"}, {"clip", "Room"}, {"wrap", "Once"}}}}}});
    auto& near = world.Get<MovieClip>("Near");
    auto& far = world.Get<MovieClip>("Far");
    for (MovieClip* clip : {&near, &far}) clip->Play("Wait");
    EXPECT_FALSE(near.FigureGone());
    // Neither clip has this sequence. The close-up takes that as the figure being elsewhere and
    // hides it, while the plain clip ignores the request.
    for (MovieClip* clip : {&near, &far}) clip->Play("ElsewhereInTheFlat");
    EXPECT_TRUE(near.FigureGone());
    EXPECT_EQ(near.SequenceName(), "Wait");  // the picture as it was, less the figure
    EXPECT_FALSE(far.FigureGone());
    // Playing a sequence the close-up does have brings the figure back without a call to
    // BringFigureBack.
    near.Play("Stand");
    EXPECT_FALSE(near.FigureGone());
    // Hides the figure on request, with the same split between the two clips: the one that is no
    // close-up must take no notice.
    near.LetFigureGo();
    far.LetFigureGo();
    EXPECT_TRUE(near.FigureGone());
    EXPECT_FALSE(far.FigureGone());
    near.BringFigureBack();
    EXPECT_FALSE(near.FigureGone());
    EXPECT_EQ(near.SequenceName(), "Stand") << "back in the pose it held, with no new sequence";
    // Hidden once more so that the next check proves something: Leave has to show the figure again
    // at its start, although it ends on an exit.
    near.LetFigureGo();
    near.Play("Leave");
    EXPECT_FALSE(near.FigureGone());  // walking out, still seen
    // A second is ample for a walk from frame 110 to 115 at ten frames a second. The figure goes
    // once the walk has arrived, not when it sets off.
    world.Frames(60);
    EXPECT_TRUE(near.FigureGone());
    // Standing on an exit counts as gone at once, so this is checked without letting a world frame
    // pass.
    near.Play("Gone");
    EXPECT_TRUE(near.FigureGone());
}

// The sequence to refuse and the end of the message it must give. The beginning, with the file and
// the sequence's name, is put together in the test, so each row's sequence has to be called Go.
struct BadRow {
    json sequence;
    const char* error;
};

class StoryboardBadData : public ::testing::TestWithParam<BadRow> {};

TEST_P(StoryboardBadData, IsRefusedNamingTheFileAndTheSequence) {
    // Offers just the places A and B. A row that names Q or Z is therefore at fault for the name
    // alone.
    json clip = {{"places", {{"A", {0, 0}}, {"B", {1, 0}}}}, {"sequences", {GetParam().sequence}}};
    std::string error;
    Parse(clip, error);
    // The whole message is compared, so a change of wording in the parser has to be made in the
    // rows as well.
    EXPECT_EQ(error, std::string("clip file Room.json: sequence 'Go' ") + GetParam().error);
}

// Sound by itself, and without a place: a row adds the keys that make it wrong, so the message can
// be traced to them.
const json GO = {{"name", "Go"}, {"first", 0}, {"last", 9}};
// The same sequence standing at A with a pose, for the outfit test, which needs a pose that can be
// swapped.
const json GO_AT_A = {{"name", "Go"}, {"first", 0}, {"last", 9}, {"at", "A"}, {"pose", "a.svg"}};

// Takes its sequence by value, so GO stays as it is from row to row. A key present in both gets
// the value from `more`.
json With(json sequence, const json& more) {
    sequence.update(more);
    return sequence;
}

// The rows cover unknown places in each role, contradictory or half-given movement, a facing other
// than left or right, a pose path climbing out of its folder, and a figure with a side of zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoryboardBadData,
    ::testing::Values(BadRow{With(GO, {{"at", "Q"}}), "names the place \"Q\", which \"places\" lacks"},
                      BadRow{With(GO, {{"from", "A"}, {"to", "Q"}}), "names the place \"Q\", which \"places\" lacks"},
                      BadRow{With(GO, {{"from", "A"}, {"to", "B"}, {"path", {"Z"}}}),
                             "names the place \"Z\", which \"places\" lacks"},
                      BadRow{With(GO, {{"at", "A"}, {"from", "A"}, {"to", "B"}}),
                             "both stands \"at\" a place and goes \"from\"/\"to\" one"},
                      BadRow{With(GO, {{"from", "A"}}), "needs both \"from\" and \"to\""},
                      BadRow{With(GO, {{"at", "A"}, {"path", {"B"}}}), "has a \"path\" but no \"from\" and \"to\""},
                      BadRow{With(GO, {{"at", "A"}, {"facing", "up"}}), "faces \"up\": it must be left or right"},
                      BadRow{With(GO, {{"pose", "../x.svg"}}), "has the pose \"../x.svg\", which leaves the images folder"},
                      BadRow{With(GO, {{"at", "A"}, {"figure", {0, 1}}}), "has a \"figure\" that is not a positive size"}));

// Exits belong to the clip and not to a sequence, so these messages name the file alone. In the
// second row A is a real place; what is wrong there is the missing "closeUp".
TEST(StoryboardClip, ExitsMustBePlacesOfACloseUp) {
    struct Row {
        json more;
        const char* error;
    } rows[] = {
        {{{"closeUp", true}, {"exits", {"Q"}}}, "clip file Room.json: names the exit \"Q\", which \"places\" lacks"},
        {{{"exits", {"A"}}}, "clip file Room.json: has \"exits\" but is not a \"closeUp\""},
    };
    for (const Row& row : rows) {
        json clip = {{"places", {{"A", {0, 0}}}}, {"sequences", {GO}}};
        clip.update(row.more);
        std::string error;
        Parse(clip, error);
        EXPECT_EQ(error, row.error) << row.more.dump();
    }
}

// An outfit draws the same sequences in other clothes: the poses it names are
// swapped, the rest, the places and the sequence played stay.
TEST(StoryboardClip, AnOutfitWornSwapsOnlyThePosesItNames) {
    json dressed = ROOM_CLIP;
    // Index 5 is Wait, which has no pose in the room's clip. It is given one that the outfit
    // leaves out, to show that such a pose is drawn unchanged.
    dressed["sequences"][5]["pose"] = "adrian_wait.svg";
    dressed["outfits"] = {{"dressed", {{"adrian_stand.svg", "adrian_stand_dressed.svg"}}}};
    TestWorld world;
    world.AddClip("Room", dressed);
    world.Load({{{"name", "Adrian"}, {"components", {{{"type", "MovieClip"}, {"clip", "Room"}, {"wrap", "Once"}}}}}});
    auto& clip = world.Get<MovieClip>("Adrian");
    // Plays a sequence and gives the picture its pose would draw. The fallback text keeps the
    // lambda from following an unset picture and makes a mismatch readable.
    auto drawn = [&clip](const char* sequence) {
        clip.Play(sequence);
        ClipPose pose;
        return clip.CurrentPose(pose) && pose.picture ? *pose.picture : std::string("(none)");
    };
    EXPECT_EQ(drawn("Stand"), "adrian_stand.svg");
    // Asking for an outfit the clip lacks returns false, which lets a caller tell it from a change
    // of clothes that worked.
    EXPECT_FALSE(clip.WearOutfit("party"));
    EXPECT_TRUE(clip.WearOutfit("dressed"));
    EXPECT_EQ(drawn("Stand"), "adrian_stand_dressed.svg");
    EXPECT_EQ(clip.SequenceName(), "Stand");
    EXPECT_EQ(drawn("Wait"), "adrian_wait.svg");

    std::string error;
    // The picture put in place of a pose is held to the same rule as the pose itself: it may not
    // leave the images folder.
    Parse({{"places", {{"A", {0, 0}}}}, {"sequences", {GO_AT_A}}, {"outfits", {{"dressed", {{"a.svg", "../b.svg"}}}}}},
          error);
    EXPECT_EQ(error, "clip file Room.json: outfit \"dressed\" has the pose \"../b.svg\", which leaves the images folder");
    // Here the outfit is a single text where an object of pose pairs is needed.
    Parse({{"sequences", {GO}}, {"outfits", {{"dressed", "b.svg"}}}}, error);
    EXPECT_EQ(error, "clip file Room.json: outfit \"dressed\" must map poses to poses");
}

// ---- Cycles of pictures ----

// Beside the room's clips, characters/cycles.json: the walker goes through
// four pictures a stride of two figure widths; the stander idles three
// frames, blinks one, breathes two.
const json CYCLES = {
    {"cycles",
     {{"walker.svg", {{"walk", {{"stride", 2}, {"pictures", {"w1.svg", "w2.svg", "w3.svg", "w4.svg"}}}}}},
      {"stander.svg",
       {{"idle",
         {{{"picture", "stander.svg"}, {"frames", 3}},
          {{"picture", "blink.svg"}, {"frames", 1}},
          {{"picture", "breath.svg"}, {"frames", 2}}}}}}}}};

// The poses and the pictures that the cycles name. All are written to disk because a cycle naming
// a picture that is not there is refused.
const char* const CYCLE_PICTURES[] = {"walker.svg", "w1.svg",    "w2.svg",   "w3.svg",
                                      "w4.svg",     "stander.svg", "blink.svg", "breath.svg"};

// The room with the cycling poses: Walk goes A to B (4 units) in 16 frames,
// Round A, B, C (7 units) in 14, Crawl A to B lying (a figure 2 wide) in 8;
// Stand and Still stand, Slide goes with a pose that only idles.
json CycleRoom() {
    // Keeps the room's rate, places and figure of 1 by 2, and replaces the whole list of
    // sequences. Frame numbers used with ROOM_CLIP do not hold here.
    json clip = ROOM_CLIP;
    clip["sequences"] = {
        {{"name", "Walk"}, {"first", 0}, {"last", 16}, {"from", "A"}, {"to", "B"}, {"pose", "characters/walker.svg"}},
        {{"name", "Round"}, {"first", 20}, {"last", 34}, {"from", "A"}, {"path", {"B"}}, {"to", "C"},
         {"pose", "characters/walker.svg"}},
        {{"name", "Crawl"}, {"first", 40}, {"last", 48}, {"from", "A"}, {"to", "B"}, {"figure", {2, 1}},
         {"pose", "characters/walker.svg"}},
        {{"name", "Stand"}, {"first", 60}, {"last", 62}, {"at", "C"}, {"pose", "characters/stander.svg"}},
        {{"name", "Still"}, {"first", 70}, {"last", 79}, {"at", "A"}, {"pose", "characters/walker.svg"}},
        {{"name", "Slide"}, {"first", 80}, {"last", 90}, {"from", "A"}, {"to", "B"},
         {"pose", "characters/stander.svg"}}};
    return clip;
}

// The pictures and cycles file under `assets`/images/characters.
void WriteCycles(const fs::path& assets, const std::string& cycles = CYCLES.dump()) {
    fs::path folder = assets / "images" / "characters";
    // The contents hardly matter to these tests, which compare names; the files have to exist.
    for (const char* picture : CYCLE_PICTURES) WriteText(folder / picture, "<svg/>");
    // The names in this file are relative to its own folder, as in "walker.svg", while a clip
    // names the same picture from the images folder, as "characters/walker.svg". The cycle's
    // pictures come out in the longer form.
    WriteText(folder / "cycles.json", cycles);
}

// Like Parse, but hands ParseClip a PoseCycles for the images folder, so that poses are tied to
// the cycles file beside their pictures.
ClipDefinition ParseCycling(const fs::path& assets, std::string& error) {
    eng::PoseCycles cycles((assets / "images").string());
    ClipDefinition def;
    def.name = "Room";
    if (!eng::ParseClip(CycleRoom(), "Room.json", "", def, error, &cycles)) def.sequences.clear();
    return def;
}

// Frame and frames shown are separate because a looping sequence returns to its first frame while
// its idle counts on. The frame places a walk; the count picks an idle's picture.
struct CycleRow {
    const char* sequence;
    int frame;
    int shown;  // frames shown since the sequence began; -1: as the frame says
    const char* picture;
};

class StoryboardCycle : public ::testing::TestWithParam<CycleRow> {};

// A walk's picture comes from the distance gone, an idle's from a count taken round the sum of its
// beats. Stand's idle lasts 3 + 1 + 2 = 6 frames, so 9 frames shown is 3 into the second round:
// the blink.
TEST_P(StoryboardCycle, AWalkShowsItsPicturesByTheWayGoneAndAnIdleByTheFramesShown) {
    fs::path assets = TempFolder("cycles");
    WriteCycles(assets);
    std::string error;
    ClipDefinition def = ParseCycling(assets, error);
    ASSERT_EQ(error, "");
    const CycleRow& row = GetParam();
    ClipPose pose;
    ASSERT_TRUE(eng::PoseAt(def, *def.Find(row.sequence), row.frame, pose, row.shown));
    EXPECT_EQ(*pose.picture, row.picture);
}

// Walk covers 4 units in 16 frames, a quarter unit each, so frame 6 is 1.5 units on and shows the
// fourth picture. Crawl's figure is 2 wide, so its stride is 4 units and a picture lasts one unit;
// at half a unit a frame, frame 42 shows the second.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoryboardCycle,
    ::testing::Values(CycleRow{"Walk", 0, -1, "characters/w1.svg"},    // a stride is 2 units, a picture each half unit
                      CycleRow{"Walk", 2, -1, "characters/w2.svg"},    // half a unit gone
                      CycleRow{"Walk", 4, -1, "characters/w3.svg"},
                      CycleRow{"Walk", 6, -1, "characters/w4.svg"},
                      CycleRow{"Walk", 8, -1, "characters/w1.svg"},    // one stride gone: round again
                      CycleRow{"Walk", 10, -1, "characters/w2.svg"},
                      CycleRow{"Walk", 10, 0, "characters/w2.svg"},    // a walk goes by its place, not by time
                      CycleRow{"Walk", 16, -1, "characters/w1.svg"},   // arrived after two strides
                      CycleRow{"Round", 29, -1, "characters/w2.svg"},  // 4.5 units: on round the corner
                      CycleRow{"Crawl", 42, -1, "characters/w2.svg"},  // a figure twice as wide strides twice as far
                      CycleRow{"Crawl", 44, -1, "characters/w3.svg"},
                      CycleRow{"Stand", 60, 0, "characters/stander.svg"},
                      CycleRow{"Stand", 60, 2, "characters/stander.svg"},
                      CycleRow{"Stand", 61, 3, "characters/blink.svg"},
                      CycleRow{"Stand", 62, 4, "characters/breath.svg"},
                      CycleRow{"Stand", 62, 5, "characters/breath.svg"},
                      CycleRow{"Stand", 60, 6, "characters/stander.svg"},  // the idle's round starts again
                      CycleRow{"Stand", 62, 9, "characters/blink.svg"},    // on past the sequence's loops
                      CycleRow{"Stand", 61, -1, "characters/stander.svg"},
                      CycleRow{"Still", 75, 30, "characters/walker.svg"},  // a walk's pose standing: its own picture
                      CycleRow{"Slide", 85, 5, "characters/stander.svg"}));  // an idle's pose walking: its own

TEST(StoryboardCycle, AWalkOfItsOwnPicturesDoesNotBobWhileAPoseWithoutOneDoes) {
    fs::path assets = TempFolder("cycles-bob");
    WriteCycles(assets);
    std::string error;
    ClipDefinition def = ParseCycling(assets, error);
    ASSERT_EQ(error, "");
    ClipPose walking, sliding;
    ASSERT_TRUE(eng::PoseAt(def, *def.Find("Walk"), 5, walking));
    // Frame 85 is half way along Slide, well away from both ends, where a bob comes down to zero.
    ASSERT_TRUE(eng::PoseAt(def, *def.Find("Slide"), 85, sliding));
    // Pictures that show the steps take the place of the bob, so it must be exactly zero and not
    // merely small.
    EXPECT_EQ(walking.bob, 0);
    EXPECT_GT(sliding.bob, 0);
}

// The clip through the world at 10 frames a second, 6 world frames a clip frame.
TEST(StoryboardCycle, HeldFramesHoldTheirPictureAndAPlayingIdleGoesOnRoundItsLoops) {
    TestWorld world;
    // Comes before the clip is used, since parsing its poses needs the cycles file and the
    // pictures in the world's assets.
    WriteCycles(world.Assets());
    world.AddClip("Room", CycleRoom());
    world.Load({{{"name", "Adrian"}, {"components", {{{"type", "MovieClip"}, {"clip", "Room"}}}}}});
    auto& clip = world.Get<MovieClip>("Adrian");
    // Returns an empty text when the pose has no picture, so the comparison fails instead of
    // following an unset pointer.
    auto picture = [&] {
        ClipPose pose;
        EXPECT_TRUE(clip.CurrentPose(pose));
        return pose.picture ? *pose.picture : std::string();
    };
    // The false sets the sequence without playing it. Had it run, 60 world frames would be 10 clip
    // frames, 4 into the idle's second round, and the breath would show.
    clip.SetSequence("Stand", false);
    world.Frames(60);
    EXPECT_EQ(picture(), "characters/stander.svg");  // set, not played: held
    clip.Play("Stand");
    // 18 world frames are three clip frames. Stand has three of its own, 60 to 62, so it is back
    // at 60 while the idle has moved on to its fourth frame.
    world.Frames(18);
    EXPECT_EQ(picture(), "characters/blink.svg");  // three frames shown; the sequence has looped to its first
    EXPECT_EQ(clip.CurrentFrame(), 60);
    clip.Pause();
    // Ten clip frames' worth of time, which must not add to the count of frames shown while the
    // clip is paused.
    world.Frames(60);
    EXPECT_EQ(picture(), "characters/blink.svg");
    clip.Play();
    // One clip frame more makes four frames shown, the first of the breath. A count begun anew on
    // resuming would give one, and the stander.
    world.Frames(6);
    EXPECT_EQ(picture(), "characters/breath.svg");
    // Naming the sequence starts it over, even though it is the one already playing, and sets the
    // count of frames shown back to nothing.
    clip.Play("Stand");
    EXPECT_EQ(picture(), "characters/stander.svg");  // played again from the start
    clip.Play("Walk");
    // Two clip frames of Walk are half a unit, just enough for the second picture.
    world.Frames(12);
    clip.Pause();
    EXPECT_EQ(picture(), "characters/w2.svg");
    world.Frames(60);
    EXPECT_EQ(picture(), "characters/w2.svg");
}

// A picture of a place (a sequence without places) whose pose has an idle:
// the close-up changes as its sequence plays, and keeps its last picture
// once a sequence played once is done.
TEST(StoryboardCycle, APictureOfAPlaceChangesWithItsFramesAndKeepsItsLastOnceDone) {
    TestWorld world;
    WriteCycles(world.Assets());
    json clip = CycleRoom();
    // Six frames, one full round of the stander's idle. With no place there is no figure pose to
    // ask for, so the pictures are read from what is drawn.
    clip["sequences"].push_back({{"name", "Basket"}, {"first", 100}, {"last", 105}, {"pose", "characters/stander.svg"}});
    world.AddClip("Room", clip);
    world.Load({{{"name", "Camera"}, {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}}}}},
                {{"name", "Basket"}, {"components", {{{"type", "MovieClip"}, {"clip", "Room"}}}}}});
    auto& basket = world.Get<MovieClip>("Basket");
    auto picture = [&] {
        // Gathered anew at each call, as a list holds the drawing of one moment. The first picture
        // item without an `orElse` is the one compared.
        eng::DrawList frame;
        frame.Gather(*world, false);
        for (const eng::DrawItem& item : frame.Items())
            if (item.kind == eng::DrawItem::Kind::Picture && !item.orElse) return item.picture;
        return std::string();
    };
    // Set before playing; a looping clip would never be done and so would have no last picture to
    // keep.
    basket.SetWrapMode(eng::WrapMode::Once);
    basket.Play("Basket");
    EXPECT_EQ(picture(), "characters/stander.svg");
    world.Frames(18);  // three of its frames at 10 a second
    EXPECT_EQ(picture(), "characters/blink.svg");
    // Twenty clip frames, far more than the three that remain. The clip stops on its sixth frame,
    // which is the second of the breath.
    world.Frames(120);
    EXPECT_FALSE(basket.IsPlaying());
    EXPECT_EQ(picture(), "characters/breath.svg");
}

struct BadCycleRow {
    // Becomes the end of the test's name, so it has to be unique among the rows and free of spaces
    // and punctuation.
    const char* name;
    json cycles;  // the file's "cycles"
    // The end of the message, after the names of the clip file, the sequence and the cycles file.
    const char* error;
};

class BadCycle : public ::testing::TestWithParam<BadCycleRow> {};

TEST_P(BadCycle, IsRefusedNamingTheClipTheSequenceAndTheCyclesFile) {
    TestWorld world;
    // Wraps the row's cycles in the outer object the file needs, so that the fault lies inside a
    // cycle and not in the form of the file.
    WriteCycles(world.Assets(), json{{"cycles", GetParam().cycles}}.dump());
    world.AddClip("Room", CycleRoom());
    std::string error;
    // Reading a clip pulls in the cycles of its poses, so a bad cycles file makes the library
    // refuse the whole clip.
    EXPECT_EQ(world->Clips().Get("Room", &error), nullptr);
    fs::path folder = world.Assets() / "images" / "characters";
    // The message goes from the outside in: clip file, sequence, pose, cycles file, cycle. Walk is
    // the sequence named because it comes first in the clip and uses the walker's pose.
    EXPECT_EQ(error, "clip file " + (world.Assets() / "clips" / "Room.json").string() +
                         ": sequence 'Walk' has the pose \"characters/walker.svg\", whose cycle cannot be used: "
                         "cycles file " + (folder / "cycles.json").string() + ": " + GetParam().error);
}

// A cycles object for the walker's pose alone. Both parts are json, so that a row can pass a
// stride of zero or an empty list.
json Walk(json stride, json pictures) {
    return {{"walker.svg", {{"walk", {{"stride", stride}, {"pictures", pictures}}}}}};
}

// The same for an idle; `beats` is the list of pictures with their numbers of frames.
json Idle(json beats) { return {{"walker.svg", {{"idle", beats}}}}; }

const std::string CHARACTERS = "characters";

INSTANTIATE_TEST_SUITE_P(
    Rows, BadCycle,
    ::testing::Values(
        BadCycleRow{"NoStride", Walk(0, {"w1.svg"}),
                    "cycle \"walker.svg\" has a walk whose \"stride\" is not a positive number of figure widths"},
        BadCycleRow{"NoPictures", Walk(2, json::array()), "cycle \"walker.svg\" has a walk without pictures"},
        BadCycleRow{"OutsideItsFolder", Walk(2, {"../w1.svg"}),
                    "cycle \"walker.svg\" names the picture \"../w1.svg\", which leaves its folder"},
        BadCycleRow{"NoFrames", Idle({{{"picture", "w1.svg"}, {"frames", 0}}}),
                    "cycle \"walker.svg\" an idle's \"frames\" must be a whole number from 1 to 65536, got 0"},
        BadCycleRow{"FractionOfAFrame", Idle({{{"picture", "w1.svg"}, {"frames", 1.5}}}),
                    "cycle \"walker.svg\" an idle's \"frames\" must be a whole number from 1 to 65536, got 1.5"},
        BadCycleRow{"EmptyIdle", Idle(json::array()), "cycle \"walker.svg\" has an idle without pictures"},
        BadCycleRow{"Misspelt", {{"walker.svg", {{"walks", json::object()}}}},
                    "cycle \"walker.svg\" has \"walks\": a cycle has a \"walk\", an \"idle\" or both"},
        BadCycleRow{"NotAnObject", {{"walker.svg", 3}},
                    "cycle \"walker.svg\" must be an object with a \"walk\", an \"idle\" or both"}),
    [](const auto& row) { return row.param.name; });

TEST(BadCycle, APictureNotThereOrAFileThatIsNoCyclesFileIsRefusedNamingTheFile) {
    // Unlike the rows above, these give the file's whole text, since two of them are wrong before
    // a single cycle can be read: one holds a list, the other is JSON cut short.
    struct Row {
        std::string file;
        std::string error;  // after the file's name
    } rows[] = {
        {json{{"cycles", Walk(2, {"w1.svg", "w9.svg"})}}.dump(),
         ": cycle \"walker.svg\" names the picture \"w9.svg\", which is not in "},
        {"{\"cycles\": [1]}", ": must hold an object with \"cycles\", an object of the poses' cycles"},
        {"{\"cycles\": ", " is not valid JSON"},
    };
    for (const Row& row : rows) {
        // A new world for each row, so a clip or cycles file from the row before cannot answer for
        // this one.
        TestWorld world;
        WriteCycles(world.Assets(), row.file);
        world.AddClip("Room", CycleRoom());
        std::string error;
        EXPECT_EQ(world->Clips().Get("Room", &error), nullptr);
        fs::path file = world.Assets() / "images" / "characters" / "cycles.json";
        EXPECT_NE(error.find("cycles file " + file.string()), std::string::npos) << error;
        // Looked for as a part of the message, because what follows it varies: the folder's path
        // in the first row, for instance.
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

// The pack's own cycles: every character walk in a clip goes through at least
// four pictures of its pose, and every stand or sit breathes or blinks.
TEST(PackCycles, EveryWalkOfTheCharactersWalksAndEveryStandIdles) {
    const fs::path assets = ADRIAN_ASSETS;
    eng::ClipLibrary library((assets / "clips").string());
    // The names of the poses that were really checked, gathered so that the end of the test can
    // tell whether the loop checked anything.
    std::set<std::string> walks, idles;
    for (auto& entry : fs::directory_iterator(assets / "clips")) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        // Each .json file in the folder is taken for a clip, named by the file without its
        // extension. One that cannot be read ends the test with its error.
        const ClipDefinition* def = library.Get(entry.path().stem().string(), &error);
        ASSERT_NE(def, nullptr) << error;
        for (auto& sequence : def->sequences) {
            fs::path pose(sequence.pose);
            std::string name = pose.stem().string();
            // Passes over poses from other folders and sequences without a pose. The folder has to
            // match exactly, so a folder below it is passed over too.
            if (pose.parent_path() != CHARACTERS) continue;
            SCOPED_TRACE(def->name + " " + sequence.name + " " + sequence.pose);
            // A route of more than one point means that the figure moves. What counts as a walk
            // goes by the picture's name, so a moving pose called something else is not held to
            // having one.
            bool moves = sequence.route.size() > 1, walker = name.find("walk") != std::string::npos ||
                                                             name.starts_with("cat_jump");
            if (moves && walker) {
                ASSERT_NE(sequence.cycle, nullptr);
                EXPECT_GE(sequence.cycle->walk.size(), 4u);
                EXPECT_GT(sequence.cycle->stride, 0);
                walks.insert(name);
            }
            if (!moves && (name.find("stand") != std::string::npos || name.find("sit") != std::string::npos)) {
                ASSERT_NE(sequence.cycle, nullptr);
                // A set, because an idle may come back to a picture in several beats: it needs two
                // different ones, not just two beats.
                std::set<std::string> pictures;
                for (auto& beat : sequence.cycle->idle) pictures.insert(beat.picture);
                EXPECT_GE(pictures.size(), 2u);
                idles.insert(name);
            }
        }
    }
    // Guards against an empty pass: if the folder or the naming of poses changed, the loop could
    // skip everything and still succeed.
    EXPECT_TRUE(walks.contains("adrian_walk") && walks.contains("adrian_sleepy_walk")) << walks.size();
    EXPECT_TRUE(idles.contains("adrian_stand")) << idles.size();
}

// ---- Aseprite sheets ----

// Three frames, the middle one trimmed to a 4 × 2 strip at (2, 4) of its 8 × 8.
json SheetFrame(int x, int duration, bool trimmed = false) {
    // "frame" is where the picture lies in the sheet, "spriteSourceSize" where it belongs in the
    // untrimmed frame. A trimmed frame keeps its full "sourceSize", which is what lets it be put
    // back in place.
    return {{"frame", {{"x", x}, {"y", 0}, {"w", trimmed ? 4 : 8}, {"h", trimmed ? 2 : 8}}},
            {"rotated", false},
            {"trimmed", trimmed},
            {"spriteSourceSize", {{"x", trimmed ? 2 : 0}, {"y", trimmed ? 4 : 0}, {"w", trimmed ? 4 : 8}, {"h", trimmed ? 2 : 8}}},
            {"sourceSize", {{"w", 8}, {"h", 8}}},
            {"duration", duration}};
}

// Builds a sheet in the array form or, with `hash`, in the form keyed by file name. `durations`
// needs at least three entries, one for each frame.
json Sheet(bool hash, std::vector<int> durations = {50, 50, 50}) {
    // The frames lie side by side, 8 pixels apart, in a sheet 24 wide. Their x therefore tells
    // which frame is which in later checks.
    std::vector<json> frames = {SheetFrame(0, durations[0]), SheetFrame(8, durations[1], true),
                                SheetFrame(16, durations[2])};
    json meta = {{"image", "guy.png"},
                 {"size", {{"w", 24}, {"h", 8}}},
                 {"frameTags",
                  {{{"name", "Idle"}, {"from", 0}, {"to", 0}, {"direction", "forward"}},
                   {{"name", "Walk"}, {"from", 1}, {"to", 2}, {"direction", "forward"}}}}};
    if (!hash) return {{"frames", frames}, {"meta", meta}};
    // Named out of alphabetical order: the file's order is the frames' order.
    return {{"frames", {{"guy 2.aseprite", frames[0]}, {"guy 1.aseprite", frames[1]}, {"guy 0.aseprite", frames[2]}}},
            {"meta", meta}};
}

// A json object in the order written, as Aseprite writes its hash form.
void WriteOrdered(const fs::path& file, const json& sheet) {
    // The json type sorts its keys, so dumping the hash form would put "guy 0" first and turn the
    // frames round. The object is therefore pieced together as text; the array form keeps its
    // order and is dumped as it is.
    std::string text = sheet.dump();
    if (sheet["frames"].is_object()) {
        std::string frames;
        for (const char* key : {"guy 2.aseprite", "guy 1.aseprite", "guy 0.aseprite"})
            frames += (frames.empty() ? "" : ",") + json(key).dump() + ":" + sheet["frames"][key].dump();
        text = "{\"frames\":{" + frames + "},\"meta\":" + sheet["meta"].dump() + "}";
    }
    WriteText(file, text);
}

class SheetForms : public ::testing::TestWithParam<bool> {};

// Runs once for each export form and expects the same result from both.
TEST_P(SheetForms, TagsAreSequencesAndFramesArePlacedInTheUntrimmedFrame) {
    fs::path folder = TempFolder("sheet");
    WriteOrdered(folder / "guy.json", Sheet(GetParam()));
    WriteText(folder / "Guy.json", json{{"sheet", "guy.json"}, {"size", {2, 2}}}.dump());
    eng::ClipLibrary library(folder.string());
    std::string error;
    const ClipDefinition* def = library.Get("Guy", &error);
    ASSERT_NE(def, nullptr) << error;
    EXPECT_EQ(def->sheetImage, "guy.png");
    ASSERT_EQ(def->sequences.size(), 2u);
    EXPECT_EQ(def->sequences[1].name, "Walk");
    // A tag's "from" and "to" are taken over as the first and last frame, counted from zero and
    // both included.
    EXPECT_EQ(def->sequences[1].firstFrame, 1);
    EXPECT_EQ(def->sequences[1].lastFrame, 2);
    // The clip names no default sequence, so the sheet's first tag is used.
    EXPECT_EQ(def->defaultSequence, "Idle");
    EXPECT_FLOAT_EQ(def->frameRate, 20);  // 50 ms a frame
    ASSERT_EQ(def->sheetFrames.size(), 3u);
    std::vector<int> xs;
    for (auto& f : def->sheetFrames) xs.push_back(f.x);
    // Frames read in alphabetical order of their keys would give 16, 8, 0 for the hash form.
    EXPECT_EQ(xs, (std::vector<int>{0, 8, 16}));
    const eng::SheetFrame& trimmed = def->sheetFrames[1];
    EXPECT_EQ(trimmed.width, 4);
    EXPECT_EQ(trimmed.height, 2);
    // The edges are fractions of the untrimmed 8 by 8 frame, measured from its top left: left 2/8,
    // top 4/8, right (2 + 4)/8 and bottom (4 + 2)/8.
    EXPECT_FLOAT_EQ(trimmed.left, 0.25f);
    EXPECT_FLOAT_EQ(trimmed.top, 0.5f);
    EXPECT_FLOAT_EQ(trimmed.right, 0.75f);
    EXPECT_FLOAT_EQ(trimmed.bottom, 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Forms, SheetForms, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "JsonHash" : "JsonArray"; });

struct RateRow {
    // What the clip file says besides naming its sheet, which the test adds.
    json clip;
    std::vector<int> durations;
    float fps;
};

class SheetRate : public ::testing::TestWithParam<RateRow> {};

// The clip's own "fps" wins over the sheet. Otherwise the rate is 1000 divided by the frame's
// duration in milliseconds: 40 ms gives 25 frames a second.
TEST_P(SheetRate, TheClipsRateOrElseTheSheetsFrameDurationTimesTheClip) {
    fs::path folder = TempFolder("sheet-rate");
    WriteOrdered(folder / "guy.json", Sheet(false, GetParam().durations));
    json clip = GetParam().clip;
    clip["sheet"] = "guy.json";
    WriteText(folder / "Guy.json", clip.dump());
    eng::ClipLibrary library(folder.string());
    std::string error;
    const ClipDefinition* def = library.Get("Guy", &error);
    ASSERT_NE(def, nullptr) << error;
    EXPECT_FLOAT_EQ(def->frameRate, GetParam().fps);
}

INSTANTIATE_TEST_SUITE_P(Rows, SheetRate,
                         ::testing::Values(RateRow{json::object(), {100, 100, 100}, 10},
                                           RateRow{json::object(), {40, 40, 40}, 25},
                                           RateRow{{{"fps", 12}}, {100, 100, 100}, 12},
                                           // Mixed: the first frame's (the asset check reports them).
                                           RateRow{json::object(), {50, 100, 50}, 20}));

struct BadSheetRow {
    const char* name;
    // Shaped like the sheet itself, holding just the parts that differ.
    json change;  // merged into the sheet
    const char* error;
};

class BadSheet : public ::testing::TestWithParam<BadSheetRow> {};

TEST_P(BadSheet, IsRefusedNamingTheClipAndTheSheet) {
    fs::path folder = TempFolder("bad-sheet");
    json sheet = Sheet(false);
    // A merge patch goes into objects key by key, replaces arrays whole and removes a key whose
    // value is null. A row can thus swap the tags and keep the image, or take "frames" out
    // altogether.
    sheet.merge_patch(GetParam().change);
    WriteText(folder / "guy.json", sheet.dump());
    WriteText(folder / "Guy.json", json{{"sheet", "guy.json"}}.dump());
    eng::ClipLibrary library(folder.string());
    std::string error;
    // The clip file itself is sound here; a fault in the sheet it names is enough to have it
    // refused.
    EXPECT_EQ(library.Get("Guy", &error), nullptr);
    std::string clip = (folder / "Guy.json").string(), file = (folder / "guy.json").string();
    EXPECT_EQ(error, "clip file " + clip + ": sheet " + file + ": " + GetParam().error);
}

// Frames count from zero, so a tag ending at 3 is one past the last of three. PingPong's range is
// valid, which leaves its direction as the fault. A sheet without "frames" is reported in the JSON
// library's own words.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadSheet,
    ::testing::Values(
        BadSheetRow{"TagPastTheFrames", {{"meta", {{"frameTags", {{{"name", "Run"}, {"from", 1}, {"to", 3}}}}}}},
                    "tag 'Run' is not a range of its 3 frames"},
        BadSheetRow{"PingPong", {{"meta", {{"frameTags", {{{"name", "Run"}, {"from", 0}, {"to", 2}, {"direction", "pingpong"}}}}}}},
                    "tag 'Run' plays pingpong; only forward tags play"},
        BadSheetRow{"NoTags", {{"meta", {{"frameTags", json::array()}}}}, "has no frame tags, so no sequences"},
        BadSheetRow{"ImageOutside", {{"meta", {{"image", "../guy.png"}}}}, "image \"../guy.png\" leaves the clips folder"},
        BadSheetRow{"NoFrames", {{"frames", json::array()}}, "has no frames"},
        BadSheetRow{"NotAnExport", {{"frames", nullptr}}, "[json.exception.out_of_range.403] key 'frames' not found"}),
    [](const auto& row) { return row.param.name; });

// The tags of a sheet already are the clip's sequences, so a second list could contradict them.
// Both are usable by themselves here; it is having the two together that is refused.
TEST(SheetClip, NamingASheetAndSequencesTooIsRefused) {
    fs::path folder = TempFolder("sheet-and-sequences");
    WriteText(folder / "guy.json", Sheet(false).dump());
    WriteText(folder / "Guy.json",
              json{{"sheet", "guy.json"}, {"sequences", {{{"name", "Idle"}, {"first", 0}, {"last", 0}}}}}.dump());
    eng::ClipLibrary library(folder.string());
    std::string error;
    EXPECT_EQ(library.Get("Guy", &error), nullptr);
    EXPECT_NE(error.find("names a sheet and lists sequences"), std::string::npos) << error;
}

TEST(SheetClip, AMissingSheetIsNamed) {
    fs::path folder = TempFolder("sheet-missing");
    WriteText(folder / "Guy.json", json{{"sheet", "nobody.json"}}.dump());
    eng::ClipLibrary library(folder.string());
    std::string error;
    EXPECT_EQ(library.Get("Guy", &error), nullptr);
    // The full path is expected, not just the name written in the clip, so the message shows where
    // the sheet was looked for.
    EXPECT_NE(error.find((folder / "nobody.json").string()), std::string::npos) << error;
}

} // namespace
