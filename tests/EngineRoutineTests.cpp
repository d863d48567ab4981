// Routines: on which frame each kind of wait resumes, stopping through a
// weak handle (also from inside), the end of routines with their object,
// the time scale, and what a routine owns once it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/RoutineScheduler.h"
#include "platform/Tween.h"

namespace {

using namespace enginetest;
using eng::Routine;
using eng::RoutineHandle;

// A behaviour that notes what its routines do, stamped with the frame.
class RoutineProbe : public eng::Behaviour {
    ENG_COMPONENT(RoutineProbe)
public:
    std::vector<std::string> notes;
    RoutineHandle mCO;
    std::function<void(RoutineProbe&)> onUpdate;

    // The stamp is the world's frame count, so "f3 start" was noted during frame 3 or between it
    // and frame 4; f0 means before the first frame.
    void Note(const std::string& text) {
        notes.push_back("f" + std::to_string(eng::World::Current().FrameCount()) + " " + text);
    }
    bool Noted(const std::string& text) const {
        // Compares all that follows the first space, so asking for "tick 1" does not find a note
        // of "tick 10".
        return std::any_of(notes.begin(), notes.end(),
                           [&](const std::string& n) { return n.substr(n.find(' ') + 1) == text; });
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

using Token = std::shared_ptr<int>;

// Makes its awaiter inside the coroutine from the function given, so one WaitCase can serve
// several runs. Parameters taken by value are copied into the coroutine and live as long as it
// does, while p is a bare pointer, so the probe must outlive the routine.
Routine WaitOnce(RoutineProbe* p, std::function<eng::detail::WaitAwaiter()> wait) {
    p->Note("start");
    co_await wait();
    p->Note("resumed");
}

// token is not read. The coroutine holds a copy of it, so the caller's use_count() tells whether
// the routine's state still exists: 2 while it does, 1 once it has been destroyed.
Routine Ticks(RoutineProbe* p, float seconds, [[maybe_unused]] Token token) {
    for (int i = 1;; ++i) {
        co_await eng::Wait(seconds);
        p->Note("tick " + std::to_string(i));
    }
}

// name is a value and not a reference, since a temporary made from "frame" would be gone after the
// first wait.
Routine NextFrames(RoutineProbe* p, std::string name) {
    for (;;) {
        co_await eng::NextFrame();
        p->Note(name);
    }
}

class EngineRoutine : public ::testing::Test {
protected:
    void SetUp() override {
        world->Registry().Register<RoutineProbe>();
        // Probe sits under All so that tests can switch off or destroy the parent as well as the
        // object itself. The probe pointer is good only until that object is destroyed.
        world.Load({{{"name", "All"},
                     {"children", {{{"name", "Probe"}, {"components", {{{"type", "RoutineProbe"}}}}}}}}});
        probe = &world.Get<RoutineProbe>("Probe");
    }

    TestWorld world;
    RoutineProbe* probe = nullptr;
};

struct WaitCase {
    const char* name;
    std::function<eng::detail::WaitAwaiter()> wait;
    int frames;  // after the frame the routine started in
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class EngineRoutineWait : public EngineRoutine, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(EngineRoutineWait, ResumesOnTheExpectedFrame) {
    const WaitCase& c = GetParam();
    // Started from a behaviour's Update on frame 3, and between frames 6 and 7.
    probe->onUpdate = [&c](RoutineProbe& p) {
        if (eng::World::Current().FrameCount() == 3) p.StartRoutine(WaitOnce(&p, c.wait));
    };
    world.Frames(3);
    ASSERT_EQ(probe->notes, (std::vector<std::string>{"f3 start"}));
    // Runs three frames past the expected one, so an early or slightly late resume shows in the
    // stamp. For TenthOfASecond the start on frame 3 plus 6 frames gives "f9 resumed".
    world.Frames(3 + c.frames);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f3 start", "f" + std::to_string(3 + c.frames) + " resumed"}));

    probe->onUpdate = nullptr;
    probe->notes.clear();
    world.Frames(7);
    // A start between frames is stamped with the last finished frame. For TenthOfASecond 12 frames
    // ran above and 7 here, so from is 19 and the routine resumes on f25, again 6 frames on.
    uint64_t from = world->FrameCount();
    probe->StartRoutine(WaitOnce(probe, c.wait));
    world.Frames(c.frames + 30);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f" + std::to_string(from) + " start",
                                                      "f" + std::to_string(from + c.frames) + " resumed"}));
}

// The counts are seconds times 60: 2.5 s is 150 frames. A wait of one frame's length must not slip
// to two through rounding, and zero or negative seconds still wait for the next frame instead of
// resuming at once.
INSTANTIATE_TEST_SUITE_P(Engine, EngineRoutineWait,
                         ::testing::Values(WaitCase{"TenthOfASecond", [] { return eng::Wait(0.1f); }, 6},
                                           WaitCase{"OneFrameOfSeconds", [] { return eng::Wait(1.0f / 60.0f); }, 1},
                                           WaitCase{"HalfASecond", [] { return eng::Wait(0.5f); }, 30},
                                           WaitCase{"TwoAndAHalfSeconds", [] { return eng::Wait(2.5f); }, 150},
                                           WaitCase{"ZeroSeconds", [] { return eng::Wait(0); }, 1},
                                           WaitCase{"NegativeSeconds", [] { return eng::Wait(-1); }, 1},
                                           WaitCase{"NextFrame", [] { return eng::NextFrame(); }, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

Routine EndOfFrames(RoutineProbe* p) {
    p->Note("start");
    co_await eng::EndOfFrame();
    p->Note("end of frame");
    co_await eng::EndOfFrame();
    p->Note("end of next frame");
    co_await eng::NextFrame();
    p->Note("next frame");
}

TEST_F(EngineRoutine, EndOfFrameResumesAfterTheFrameIsPresented) {
    world->SetPresenter([this] { probe->Note("present"); });
    probe->onUpdate = [](RoutineProbe& p) {
        if (eng::World::Current().FrameCount() == 2) p.StartRoutine(EndOfFrames(&p));
    };
    world.Frames(4);
    // The second end-of-frame wait begins at the end of frame 2 and resumes at the end of frame 3,
    // not again in the same frame. NextFrame then resumes on frame 4, before that frame is
    // presented.
    EXPECT_EQ(probe->notes,
              (std::vector<std::string>{"f1 present", "f2 start", "f2 present", "f2 end of frame", "f3 present",
                                        "f3 end of next frame", "f4 next frame", "f4 present"}));
}

Routine AfterTween(RoutineProbe* p, uint64_t tween) {
    co_await eng::TweenEnd(tween);
    p->Note("after tween");
}

TEST_F(EngineRoutine, TweenEndResumesOnceTheTweenHasCompletedOrBeenKilled) {
    // Made before frame 1, the tween completes on frame 31. Routines run before the tween step
    // within a frame, so the waiter hears of it one frame later.
    auto done = eng::Tween::MoveLocalX(*probe->Owner(), 5, 0.5f).OnComplete([this] { probe->Note("tween done"); });
    probe->StartRoutine(AfterTween(probe, done.Id()));
    world.Frames(40);
    ASSERT_EQ(probe->notes.size(), 2u);
    EXPECT_EQ(probe->notes[0], "f31 tween done");
    EXPECT_EQ(probe->notes[1], "f32 after tween");

    probe->notes.clear();
    auto killed = eng::Tween::MoveLocalX(*probe->Owner(), 0, 5.0f);
    probe->StartRoutine(AfterTween(probe, killed.Id()));
    world.Frames(10);
    EXPECT_TRUE(probe->notes.empty());
    // Killed between frames 50 and 51, well before its 5 seconds are over, the tween still counts
    // as ended for the waiter.
    killed.Kill();
    world.Frames(1);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f51 after tween"}));
}

Routine Finishes(RoutineProbe* p, float seconds) {
    co_await eng::Wait(seconds);
    p->Note("A ends");
}

Routine AwaitsHandle(RoutineProbe* p, RoutineHandle handle) {
    co_await eng::RoutineEnd(handle);
    p->Note("B after A");
}

Routine AwaitsProbeHandle(RoutineProbe* p) {
    // Lets a frame pass, because this routine starts before mCO holds the routine it is to wait
    // for.
    co_await eng::NextFrame();
    co_await eng::RoutineEnd(p->mCO);
    p->Note("B after A");
}

TEST_F(EngineRoutine, RoutineEndResumesAfterTheOtherRoutinesLastLine) {
    // Waiter started after the awaited routine, and before it.
    for (bool waiterFirst : {false, true}) {
        SCOPED_TRACE(waiterFirst ? "waiter first" : "awaited first");
        probe->notes.clear();
        if (waiterFirst) {
            probe->StartRoutine(AwaitsProbeHandle(probe));
            probe->mCO = probe->StartRoutine(Finishes(probe, 0.2f));
        } else {
            RoutineHandle a = probe->StartRoutine(Finishes(probe, 0.2f));
            probe->StartRoutine(AwaitsHandle(probe, a));
        }
        world.Frames(30);
        ASSERT_EQ(probe->notes.size(), 2u);
        EXPECT_EQ(probe->notes[0].substr(probe->notes[0].find(' ')), " A ends");
        EXPECT_EQ(probe->notes[1].substr(probe->notes[1].find(' ')), " B after A");
        // substr(1) drops the f and stoi stops at the space, so "f12 A ends" gives 12. The checks
        // below let B go on in the frame A ends in or in the next.
        int a = std::stoi(probe->notes[0].substr(1)), b = std::stoi(probe->notes[1].substr(1));
        EXPECT_GE(b, a);
        EXPECT_LE(b, a + 1);
    }
    // An empty handle stands for a routine that has ended already.
    probe->notes.clear();
    probe->StartRoutine(AwaitsHandle(probe, RoutineHandle()));
    world.Frames(1);
    EXPECT_TRUE(probe->Noted("B after A"));
}

TEST_F(EngineRoutine, HandleStopsTheRoutineAndReleasesWhatItHeld) {
    auto token = std::make_shared<int>(0);
    probe->mCO = probe->StartRoutine(Ticks(probe, 0.1f, token));
    EXPECT_TRUE(probe->mCO.IsRunning());
    EXPECT_EQ(token.use_count(), 2);
    // Thirteen frames hold two ticks of 6 frames each, so the stop comes in the middle of the
    // third wait.
    world.Frames(13);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f6 tick 1", "f12 tick 2"}));
    probe->mCO.Stop();
    EXPECT_FALSE(probe->mCO.IsRunning());
    EXPECT_FALSE(bool(probe->mCO));
    // The count falls without another frame: stopping from outside destroys the suspended
    // coroutine, and what it holds, at once.
    EXPECT_EQ(token.use_count(), 1);
    world.Frames(60);
    EXPECT_EQ(probe->notes.size(), 2u);
    // Stopping again, or through an empty handle, does nothing.
    probe->mCO.Stop();
    RoutineHandle().Stop();
    EXPECT_FALSE(RoutineHandle().IsRunning());
}

Routine ClearsOwnHandle(RoutineProbe* p) {
    co_await eng::Wait(0.1f);
    // The handle is weak, so emptying it lets go of the routine without ending it; the wait below
    // still resumes.
    p->mCO = {};
    p->Note("cleared");
    co_await eng::NextFrame();
    p->Note("goes on");
}

Routine StopsItself(RoutineProbe* p, [[maybe_unused]] Token token) {
    co_await eng::NextFrame();
    // Stopping a routine from inside does not cut it off here: the code runs on to its next
    // co_await and ends there, so the last note is not made.
    p->mCO.Stop();
    p->Note("after stop");
    p->mCO = {};
    co_await eng::NextFrame();
    p->Note("never");
}

TEST_F(EngineRoutine, RoutineMayClearOrStopItsOwnHandle) {
    probe->mCO = probe->StartRoutine(ClearsOwnHandle(probe));
    world.Frames(10);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f6 cleared", "f7 goes on"}));
    EXPECT_EQ(world->Routines().RunningCount(), 0);

    probe->notes.clear();
    auto token = std::make_shared<int>(0);
    probe->mCO = probe->StartRoutine(StopsItself(probe, token));
    world.Frames(5);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f11 after stop"}));
    EXPECT_FALSE(probe->mCO.IsRunning());
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(world->Routines().RunningCount(), 0);
}

// What happens to the probe's object, and whether the probe may come back.
struct EndCase {
    const char* name;
    std::function<void(TestWorld&)> act;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EngineRoutineEnd : public EngineRoutine, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EngineRoutineEnd, RoutinesStopWithTheirObject) {
    auto token = std::make_shared<int>(0);
    RoutineHandle first = probe->StartRoutine(Ticks(probe, 0.1f, token));
    RoutineHandle second = probe->StartRoutine(NextFrames(probe, "frame"));
    world.Frames(6);
    GetParam().act(world);
    world.Frames(1);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(world->Routines().RunningCount(), 0);
    // Switched back on, nothing resumes.
    eng::SceneObject* own = world->FindAny("Probe");
    // Null in the two cases that destroyed the object. There is nothing to switch back on then,
    // and probe must no longer be used.
    if (!own) return;
    probe->notes.clear();
    // Both are switched on, because either may be the one that act switched off.
    world.Object("All").SetActive(true);
    own->SetActive(true);
    world.Frames(30);
    EXPECT_TRUE(probe->notes.empty()) << probe->notes.front();
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineRoutineEnd,
    ::testing::Values(EndCase{"ObjectSwitchedOff", [](TestWorld& w) { w.Object("Probe").SetActive(false); }},
                      EndCase{"ParentSwitchedOff", [](TestWorld& w) { w.Object("All").SetActive(false); }},
                      EndCase{"ObjectDestroyed", [](TestWorld& w) { eng::SceneObject::Destroy(&w.Object("Probe")); }},
                      EndCase{"ParentDestroyed", [](TestWorld& w) { eng::SceneObject::Destroy(&w.Object("All")); }}),
    [](const auto& row) { return std::string(row.param.name); });

Routine SwitchesItselfOff(RoutineProbe* p, [[maybe_unused]] Token token) {
    co_await eng::NextFrame();
    p->Note("before");
    p->Owner()->SetActive(false);
    p->Note("after switch-off");
    co_await eng::NextFrame();
    p->Note("never");
}

TEST_F(EngineRoutine, RoutineThatSwitchesItsObjectOffRunsOnToItsNextWaitAndEndsThere) {
    auto token = std::make_shared<int>(0);
    probe->StartRoutine(SwitchesItselfOff(probe, token));
    world.Frames(1);
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f1 before", "f1 after switch-off"}));
    // The routine's state is gone by the end of the same frame, so switching the object back on
    // finds nothing to resume.
    EXPECT_EQ(token.use_count(), 1);
    probe->Owner()->SetActive(true);
    world.Frames(10);
    EXPECT_EQ(probe->notes.size(), 2u);
}

TEST_F(EngineRoutine, TimeScaleZeroFreezesSecondsButNotFrames) {
    world->SetTimeScale(0);
    probe->StartRoutine(Ticks(probe, 0.1f, nullptr));
    probe->StartRoutine(NextFrames(probe, "frame"));
    world.Frames(60);
    EXPECT_EQ(std::count(probe->notes.begin(), probe->notes.end(), "f60 frame"), 1);
    EXPECT_FALSE(probe->Noted("tick 1"));
    EXPECT_EQ(probe->notes.size(), 60u);
    // The 60 frozen frames added nothing to the wait: its full 0.1 s, 6 frames, is counted from
    // here and ends on frame 66.
    world->SetTimeScale(1);
    world.Frames(6);
    EXPECT_EQ(std::count(probe->notes.begin(), probe->notes.end(), "f66 tick 1"), 1);
    EXPECT_FALSE(probe->Noted("tick 2"));
}

TEST_F(EngineRoutine, TimeScaleStretchesSecondsOfGameTime) {
    world->SetTimeScale(0.5f);
    probe->StartRoutine(WaitOnce(probe, [] { return eng::Wait(0.1f); }));
    world.Frames(20);
    // A frame is worth 0.5/60 s of game time here, so 0.1 s takes 12 frames instead of 6.
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"f0 start", "f12 resumed"}));
}

TEST_F(EngineRoutine, RoutineOnAnInactiveObjectIsNotStarted) {
    eng::LogCapture log;
    probe->Owner()->SetActive(false);
    auto token = std::make_shared<int>(0);
    RoutineHandle handle = probe->StartRoutine(Ticks(probe, 0.1f, token));
    EXPECT_FALSE(handle.IsRunning());
    // The refused coroutine has been destroyed along with its copy of the token, so nothing is
    // left to start when the object comes back on.
    EXPECT_EQ(token.use_count(), 1);
    probe->Owner()->SetActive(true);
    world.Frames(30);
    EXPECT_TRUE(probe->notes.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "RoutineProbe on 'Probe' is inactive"));
}

Routine Inner(RoutineProbe* p) {
    p->Note("inner start");
    co_await eng::NextFrame();
    p->Note("inner next");
}

Routine Outer(RoutineProbe* p) {
    co_await eng::NextFrame();
    p->Note("outer");
    // Runs Inner up to its first wait before returning, so "inner start" comes between the two
    // notes made here. The returned handle is dropped, which does not stop Inner.
    p->StartRoutine(Inner(p));
    p->Note("outer goes on");
}

TEST_F(EngineRoutine, RoutineStartedByARoutineRunsAtOnceAndResumesOnTheNextFrame) {
    probe->StartRoutine(Outer(probe));
    world.Frames(3);
    EXPECT_EQ(probe->notes,
              (std::vector<std::string>{"f1 outer", "f1 inner start", "f1 outer goes on", "f2 inner next"}));
}

Routine Throws(RoutineProbe* p) {
    co_await eng::NextFrame();
    p->Note("throws");
    throw std::runtime_error("the cat is gone");
}

TEST_F(EngineRoutine, RoutineThatThrowsIsLoggedAndEndsWhileOthersGoOn) {
    eng::LogCapture log;
    RoutineHandle failing = probe->StartRoutine(Throws(probe));
    probe->StartRoutine(Ticks(probe, 0.1f, nullptr));
    // The exception must not come out of Frames: the failing routine throws on frame 1, and the
    // other one still makes its ticks on frames 6 and 12.
    world.Frames(12);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "the cat is gone"));
    EXPECT_TRUE(probe->Noted("tick 2"));
}

TEST(EngineRoutineWorld, RoutinesGoWithTheirWorld) {
    auto token = std::make_shared<int>(0);
    {
        // The block ends the world's life while the routine is still in its 1 s wait. The count of
        // 1 after it shows that suspended routines are destroyed with their world.
        TestWorld world;
        auto* object = world->CreateObject("Probe");
        auto* probe = object->AddComponent<RoutineProbe>();
        probe->StartRoutine(Ticks(probe, 1.0f, token));
        world.Frames(2);
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
