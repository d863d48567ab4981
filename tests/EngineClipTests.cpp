// Movie clips: when stopped-playing and started-playing are raised, what an
// unknown sequence does, long frames, handlers that switch sequences, the
// drawing order and the time scale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/MovieClip.h"

namespace {

using namespace enginetest;
using eng::MovieClip;
using eng::WrapMode;

// Ten frames a second: one clip frame is six world frames at 60 fps.
const json HERO_CLIP = {{"fps", 10},
                        {"default", "Idle"},
                        {"sequences",
                         {{{"name", "Idle"}, {"first", 0}, {"last", 4}},
                          {{"name", "Jump"}, {"first", 5}, {"last", 14}},
                          {{"name", "Wave"}, {"first", 20}, {"last", 23}}}}};
// Twenty frames a second, a two-frame idle: a cycle of 0.1 s.
const json BLINK_CLIP = {{"fps", 20}, {"sequences", {{{"name", "Blink"}, {"first", 0}, {"last", 1}}}}};

// Records "f<world frame> <event> <sequence> <clip frame>" for each event.
struct ClipEvents {
    // In the order the events were raised, which the tests compare as a whole.
    std::vector<std::string> lines;
    // The handlers keep references to this recorder and to the world, so both must stay in place
    // for as long as the clip can raise events.
    void Attach(eng::World& world, MovieClip& clip) {
        auto note = [this, &world](const char* event) {
            return [this, &world, event](MovieClip& c) {
                // Reads the clip at the moment of the event. At the end of a loop the clip has
                // already gone back, so the stopped line shows the first frame, not the last.
                lines.push_back("f" + std::to_string(world.FrameCount()) + " " + event + " " + c.SequenceName() +
                                " " + std::to_string(c.CurrentFrame()));
            };
        };
        clip.OnStoppedPlaying.Add(note("stopped"));
        clip.OnStartedPlaying.Add(note("started"));
    }
};

// Loads a scene with two clips under one parent and records the events of Hero. At six world
// frames to a clip frame, a loop of Idle takes 30 world frames. A Once sequence stops on reaching
// its last frame, without showing it for its six world frames: Jump stops after 9 steps, at 54,
// and Wave after 3, at 18.
class EngineClip : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddClip("Hero", HERO_CLIP);
        world.AddClip("Blink", BLINK_CLIP);
        // The parent All is there to be switched off and on in the drawing order test. Eyes has
        // the faster clip for the long frame test.
        world.Load({{{"name", "All"},
                     {"children",
                      {{{"name", "Hero"},
                        {"components", {{{"type", "MovieClip"}, {"clip", "Hero"}, {"drawOrder", 2}}}}},
                       {{"name", "Eyes"}, {"components", {{{"type", "MovieClip"}, {"clip", "Blink"}}}}}}}}});
        hero = &world.Get<MovieClip>("Hero");
        // Attached before a test adds handlers of its own, so the recorder notes an event before
        // such a handler reacts to it. It comes after the load, so the lists don't show what
        // loading might raise.
        events.Attach(*world, *hero);
    }

    TestWorld world;
    MovieClip* hero = nullptr;
    ClipEvents events;
};

TEST_F(EngineClip, SceneClipHoldsTheFirstFrameOfItsDefaultSequenceUnlessToldToPlay) {
    EXPECT_EQ(hero->SequenceName(), "Idle");
    EXPECT_EQ(hero->CurrentFrame(), 0);
    EXPECT_FALSE(hero->IsPlaying());
    world.Frames(30);
    EXPECT_EQ(hero->CurrentFrame(), 0);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(EngineClip, OnceSequenceStopsOnItsLastFrameAndHoldsIt) {
    hero->SetWrapMode(WrapMode::Once);
    hero->Play("Jump");
    // 53 frames make 8 full steps, from 5 to 13. The 54th completes the ninth step, reaches 14 and
    // stops the clip there.
    world.Frames(53);
    EXPECT_TRUE(hero->IsPlaying());
    EXPECT_EQ(hero->CurrentFrame(), 13);
    world.Frames(1);
    EXPECT_FALSE(hero->IsPlaying());
    // Two more seconds must neither move the clip nor raise a second stopped.
    world.Frames(120);
    EXPECT_EQ(hero->SequenceName(), "Jump");
    EXPECT_EQ(hero->CurrentFrame(), 14);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"f0 started Jump 5", "f54 stopped Jump 14"}));
}

TEST_F(EngineClip, LoopRaisesStoppedThenStartedAtTheEndOfEveryCycle) {
    hero->SetWrapMode(WrapMode::Loop);
    hero->Play("Idle");
    world.Frames(29);
    EXPECT_EQ(hero->CurrentFrame(), 4);
    // One frame past the second cycle's end at 60. Each end raises stopped and then started in the
    // same world frame, while the clip counts as playing throughout.
    world.Frames(32);
    EXPECT_TRUE(hero->IsPlaying());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"f0 started Idle 0", "f30 stopped Idle 0", "f30 started Idle 0",
                                                      "f60 stopped Idle 0", "f60 started Idle 0"}));
}

TEST_F(EngineClip, PlayingASequenceAgainStartsItFromItsFirstFrame) {
    hero->Play("Jump");
    // 20 frames are three steps and two frames over, so the clip is at 8 when it is sent back to
    // 5.
    world.Frames(20);
    EXPECT_EQ(hero->CurrentFrame(), 8);
    hero->Play("Jump");
    EXPECT_EQ(hero->CurrentFrame(), 5);
    EXPECT_TRUE(hero->IsPlaying());
    EXPECT_EQ(events.lines.back(), "f20 started Jump 5");
}

TEST_F(EngineClip, PlayDefaultPlaysTheClipsDefaultSequence) {
    // Moves away from the default sequence without raising an event, so the single started line
    // below comes from PlayDefault.
    hero->SetSequence("Jump", false);
    hero->PlayDefault();
    EXPECT_EQ(hero->SequenceName(), "Idle");
    EXPECT_TRUE(hero->IsPlaying());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"f0 started Idle 0"}));
}

TEST_F(EngineClip, SetWithoutPlayingHoldsTheFirstFrameUntilPlayResumesIt) {
    hero->SetSequence("Jump", false);
    world.Frames(60);
    EXPECT_EQ(hero->SequenceName(), "Jump");
    EXPECT_EQ(hero->CurrentFrame(), 5);
    EXPECT_FALSE(hero->IsPlaying());
    EXPECT_TRUE(events.lines.empty());
    // Play without a name starts the sequence that was set. Started is raised only now, at world
    // frame 60, and not when the sequence was chosen.
    hero->Play();
    world.Frames(6);
    EXPECT_EQ(hero->CurrentFrame(), 6);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"f60 started Jump 5"}));
}

// How the clip came to be still, and whether pausing it then is a stop.
struct PauseCase {
    const char* name;
    // Brings the clip into the state under test, and may step the world to do so.
    std::function<void(MovieClip&, TestWorld&)> prepare;
    bool raisesStopped;
    // The clip frame expected at the pause and still half a second later.
    int frame;
};
// GoogleTest finds this by the type's namespace and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the same fixture, so that the plain tests of EngineClip are not run once
// per case.
class EngineClipPause : public EngineClip, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(EngineClipPause, OnlyAPlayingClipRaisesStoppedWhenPaused) {
    const PauseCase& c = GetParam();
    c.prepare(*hero, world);
    // Events from the preparation are already in the list, so only what Pause adds is counted.
    size_t before = events.lines.size();
    hero->Pause();
    EXPECT_FALSE(hero->IsPlaying());
    EXPECT_EQ(hero->CurrentFrame(), c.frame);
    // An assertion, not an expectation, because the next check reads the last line and the list
    // may be empty, as it is for a clip set without playing.
    ASSERT_EQ(events.lines.size(), before + (c.raisesStopped ? 1 : 0));
    if (c.raisesStopped) {
        // The world frame and sequence are fixed in this text. A new case that raises stopped must
        // therefore also pause in Jump at world frame 13.
        EXPECT_EQ(events.lines.back(), "f13 stopped Jump " + std::to_string(c.frame));
    }
    // A paused clip stands still until it is played again.
    world.Frames(30);
    EXPECT_EQ(hero->CurrentFrame(), c.frame);
    EXPECT_EQ(events.lines.size(), before + (c.raisesStopped ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineClipPause,
    ::testing::Values(
        PauseCase{"Playing",
                  [](MovieClip& clip, TestWorld& w) {
                      clip.Play("Jump");
                      // 13 frames are two full steps and one frame over: 5 + 2 = 7.
                      w.Frames(13);
                  },
                  true, 7},
        PauseCase{"AlreadyPaused",
                  [](MovieClip& clip, TestWorld& w) {
                      clip.Play("Jump");
                      w.Frames(13);
                      clip.Pause();
                  },
                  false, 7},
        PauseCase{"FinishedOnce",
                  [](MovieClip& clip, TestWorld& w) {
                      clip.SetWrapMode(WrapMode::Once);
                      clip.Play("Jump");
                      // Past the stop at frame 54, so stopped was already raised and the pause
                      // must not raise it again.
                      w.Frames(60);
                  },
                  false, 14},
        PauseCase{"SetWithoutPlaying", [](MovieClip& clip, TestWorld&) { clip.SetSequence("Jump", false); }, false,
                  5}),
    [](const auto& row) { return std::string(row.param.name); });

// An unknown name, handed over in every way a page may hand it over, while
// the clip is in each of its states.
struct UnknownCase {
    const char* name;
    std::function<void(MovieClip&, TestWorld&)> prepare;
};
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class EngineClipUnknownSequence : public EngineClip, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(EngineClipUnknownSequence, ChangesNothing) {
    GetParam().prepare(*hero, world);
    // Taken after the preparation. Each of the calls below must leave all four values as they are
    // here.
    const std::string sequence = hero->SequenceName();
    const int frame = hero->CurrentFrame();
    const bool playing = hero->IsPlaying();
    const auto lines = events.lines;
    // The last name differs from the real "Idle" only in its capital letter: names are matched
    // exactly. The world isn't stepped between the calls, so even a playing clip must stay on its
    // frame.
    for (auto hand : std::vector<std::function<void()>>{[&] { hero->Play("Adrian_Idel"); },
                                                          [&] { hero->SetSequence("Adrian_Idel", false); },
                                                          [&] { hero->SetSequence("Adrian_Idel", true); },
                                                          [&] { hero->SetSequence("idle", true); }}) {
        hand();
        EXPECT_EQ(hero->SequenceName(), sequence);
        EXPECT_EQ(hero->CurrentFrame(), frame);
        EXPECT_EQ(hero->IsPlaying(), playing);
        EXPECT_EQ(events.lines, lines);
    }
    EXPECT_FALSE(hero->HasSequence("Adrian_Idel"));
    // Still where it was: a paused clip stays paused on its frame.
    if (!playing) {
        // Left out for the playing case, where the clip rightly moves on with the frames.
        world.Frames(30);
        EXPECT_EQ(hero->CurrentFrame(), frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineClipUnknownSequence,
                         ::testing::Values(UnknownCase{"PausedMidSequence",
                                                       [](MovieClip& clip, TestWorld& w) {
                                                           clip.Play("Jump");
                                                           // Three full steps, so the pause falls in the middle
                                                           // of the sequence, on frame 8.
                                                           w.Frames(20);
                                                           clip.Pause();
                                                       }},
                                           UnknownCase{"Playing",
                                                       [](MovieClip& clip, TestWorld& w) {
                                                           clip.Play("Wave");
                                                           w.Frames(7);
                                                       }},
                                           UnknownCase{"Held", [](MovieClip& clip, TestWorld&) {
                                                           clip.SetSequence("Jump", false);
                                                       }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineClip, OneLongFrameRaisesEveryCyclesEventsInOrder) {
    auto& eyes = world.Get<MovieClip>("Eyes");
    ClipEvents eyeEvents;
    eyeEvents.Attach(*world, eyes);
    eyes.Play("Blink");
    // Drops the line for the start, so the list holds just what the one long step raises.
    eyeEvents.lines.clear();
    // A hitch of half a second over a 0.1 s cycle.
    world->Step(0.5f);
    std::vector<std::string> expected;
    for (int cycle = 0; cycle < 5; ++cycle) {
        // The whole hitch is a single step, so all five cycles carry world frame 1. Five cycles of
        // 0.1 s fill the 0.5 s and the clip ends on its first frame.
        expected.push_back("f1 stopped Blink 0");
        expected.push_back("f1 started Blink 0");
    }
    EXPECT_EQ(eyeEvents.lines, expected);
    EXPECT_EQ(eyes.CurrentFrame(), 0);
    EXPECT_TRUE(eyes.IsPlaying());
}

TEST_F(EngineClip, LongFrameOnAOnceSequenceStopsOnceAtItsLastFrame) {
    hero->SetWrapMode(WrapMode::Once);
    hero->Play("Wave");
    // Wave reaches its last frame after 0.3 s. The remaining 1.7 s must not raise stopped again or
    // move the clip past 23.
    world->Step(2.0f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"f0 started Wave 20", "f1 stopped Wave 23"}));
    EXPECT_EQ(hero->CurrentFrame(), 23);
}

TEST_F(EngineClip, HandlerSwitchingTheSequenceInsideStoppedPlaysTheNewOneFromItsStart) {
    // Runs after the recorder, which is why the stopped line still names Idle. The test for the
    // name limits the switch to the end of Idle.
    hero->OnStoppedPlaying.Add([](MovieClip& clip) {
        if (clip.SequenceName() == "Idle") clip.Play("Jump");
    });
    hero->Play("Idle");
    // The cycle ends inside a long frame: the rest of that frame is not
    // played on into the old sequence.
    world.Frames(29);
    // Idle ends 1/60 s into this step. The other 17 frames' worth of time would carry Jump two
    // steps on, to 7, but it is dropped and Jump stands at 5. Its first step then takes six full
    // frames.
    world->Step(0.3f);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"f0 started Idle 0", "f30 stopped Idle 0", "f30 started Jump 5"}));
    EXPECT_EQ(hero->SequenceName(), "Jump");
    EXPECT_EQ(hero->CurrentFrame(), 5);
    EXPECT_TRUE(hero->IsPlaying());
    world.Frames(6);
    EXPECT_EQ(hero->CurrentFrame(), 6);
}

TEST_F(EngineClip, HandlerOfAFinishedOnceSequenceMayPlayTheNext) {
    hero->SetWrapMode(WrapMode::Once);
    hero->OnStoppedPlaying.Add([](MovieClip& clip) {
        // Idle's own cycle ends call this handler too. Without this check each of them would start
        // Idle anew from inside its stopped event.
        if (clip.SequenceName() != "Wave") return;
        // Set back to Loop before playing, as the clip is still in Once mode from Wave. The
        // started line at 48, 30 frames after the switch, shows that Idle loops.
        clip.SetWrapMode(WrapMode::Loop);
        clip.Play("Idle");
    });
    hero->Play("Wave");
    world.Frames(18);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"f0 started Wave 20", "f18 stopped Wave 23", "f18 started Idle 0"}));
    world.Frames(30);
    EXPECT_EQ(events.lines.back(), "f48 started Idle 0");
}

TEST_F(EngineClip, HandlerPausingALoopInsideStoppedEndsThePlay) {
    // Pausing here must hold back the started event that otherwise follows stopped at the end of a
    // cycle.
    hero->OnStoppedPlaying.Add([](MovieClip& clip) { clip.Pause(); });
    hero->Play("Idle");
    world.Frames(30);
    EXPECT_FALSE(hero->IsPlaying());
    EXPECT_EQ(hero->CurrentFrame(), 0);
    // Rules out only a started event at the cycle's end. How many stopped lines there are is not
    // checked.
    for (auto& line : events.lines) EXPECT_EQ(line.find("f30 started"), std::string::npos) << line;
    world.Frames(60);
    EXPECT_EQ(hero->CurrentFrame(), 0);
}

TEST_F(EngineClip, DrawingOrderTakesEffectOnlyOnceTheObjectIsSwitchedOffAndOn) {
    EXPECT_EQ(hero->EffectiveDrawOrder(), 2);
    hero->SetDrawOrder(5);
    world.Frames(2);
    EXPECT_EQ(hero->DrawOrder(), 5);
    EXPECT_EQ(hero->EffectiveDrawOrder(), 2);
    // Switching off alone doesn't take up the new order; it is taken up when the object comes back
    // on.
    hero->Owner()->SetActive(false);
    EXPECT_EQ(hero->EffectiveDrawOrder(), 2);
    hero->Owner()->SetActive(true);
    EXPECT_EQ(hero->EffectiveDrawOrder(), 5);
    // Switching a parent off and on counts too.
    hero->SetDrawOrder(-1);
    // Hero's own switch isn't touched: it goes off and on through its parent, and that is enough
    // to take up the order.
    world.Object("All").SetActive(false);
    world.Object("All").SetActive(true);
    EXPECT_EQ(hero->EffectiveDrawOrder(), -1);
}

TEST_F(EngineClip, TimeScaleZeroFreezesClipsAndOneLetsThemRunOn) {
    hero->Play("Idle");
    // Two full steps, so the clip is frozen on frame 2 with 18 frames of its cycle still to run.
    world.Frames(12);
    world->SetTimeScale(0);
    world.Frames(120);
    EXPECT_EQ(hero->CurrentFrame(), 2);
    EXPECT_TRUE(hero->IsPlaying());
    world->SetTimeScale(1);
    // Frozen frames still count as world frames: 12 + 120 + 18 gives the 150 in the events, though
    // the clip itself played only 30. The loop needs no SetWrapMode here, so a clip loops unless
    // told otherwise.
    world.Frames(18);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"f0 started Idle 0", "f150 stopped Idle 0",
                                                      "f150 started Idle 0"}));
}

TEST_F(EngineClip, ClipOfAnInactiveObjectStandsStill) {
    hero->Play("Jump");
    hero->Owner()->SetActive(false);
    world.Frames(60);
    EXPECT_EQ(hero->CurrentFrame(), 5);
    // The clip goes on without a new Play. The 60 frames spent switched off don't count, so the
    // first step comes six frames from here.
    hero->Owner()->SetActive(true);
    world.Frames(6);
    EXPECT_EQ(hero->CurrentFrame(), 6);
}

} // namespace
