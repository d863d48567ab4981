// The world itself: its clock (game time, real time, the time scale and the
// app's pause), finding objects by name and path, transforms, and objects
// destroyed at the end of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace {

using namespace enginetest;
using eng::SceneObject;
using eng::Vec3;

// Notes its Update calls and the app's pause and resume.
class ClockProbe : public eng::Behaviour {
    ENG_COMPONENT(ClockProbe)
public:
    std::vector<std::string> notes;
    int updates = 0;
    bool destroyOnUpdate = false;
    // Destroying the owner from its own Update works because removal waits for the end of the
    // frame, so this call can still return into a live object.
    void Update() override {
        ++updates;
        if (destroyOnUpdate) SceneObject::Destroy(Owner());
    }
    void OnAppPause(bool paused) override { notes.push_back(paused ? "paused" : "resumed"); }
    void OnDestroy() override { notes.push_back("destroyed"); }
};

// A coroutine that keeps the raw pointer across its wait, so the probe must outlive it. The frame
// number in the note tells on which frame the wait ended.
eng::Routine WaitThenNote(ClockProbe* p, float seconds) {
    co_await eng::Wait(seconds);
    p->notes.push_back("waited " + std::to_string(eng::World::Current().FrameCount()));
}

class EngineWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Load: the scene names the component by its type string, and the
        // registry has to know that type to build it.
        world->Registry().Register<ClockProbe>();
        // Two objects are called Twin, an inactive one before the active one inside Group, and
        // Hidden is active itself under an inactive parent; the find tests depend on this order
        // and these flags.
        world.Load({{{"name", "All"},
                     {"children",
                      {{{"name", "Probe"}, {"components", {{{"type", "ClockProbe"}}}}},
                       {{"name", "Panel"}, {"active", false}, {"children", {{{"name", "Hidden"}}}}},
                       {{"name", "Twin"}, {"active", false}},
                       {{"name", "Group"}, {"children", {{{"name", "Twin"}}}}}}}}});
        probe = &world.Get<ClockProbe>("Probe");
    }

    TestWorld world;
    ClockProbe* probe = nullptr;
};

TEST_F(EngineWorld, GameTimeFollowsTheTimeScaleAndRealTimeRunsOn) {
    world.Frames(60);
    EXPECT_NEAR(world->Time(), 1.0, 1e-5);
    EXPECT_EQ(world->FrameCount(), 60u);
    world->SetTimeScale(0.5f);
    world.Frames(60);
    // 60 frames at half scale add 0.5 s of game time to the first second, while real time gains a
    // full second and reaches 2.
    EXPECT_NEAR(world->Time(), 1.5, 1e-5);
    EXPECT_NEAR(world->DeltaTime(), FRAME / 2, 1e-7);
    EXPECT_NEAR(world->UnscaledDeltaTime(), FRAME, 1e-7);
    EXPECT_NEAR(world->RealTime(), 2.0, 1e-5);
    world->SetTimeScale(-3);
    // A negative scale is clamped to 0, so game time stops and cannot run backwards.
    EXPECT_EQ(world->TimeScale(), 0);
    world.Frames(6);
    EXPECT_NEAR(world->Time(), 1.5, 1e-5);
    EXPECT_EQ(world->DeltaTime(), 0);
    world->SetTimeScale(1);
}

TEST_F(EngineWorld, WhileTheAppIsSuspendedOnlyRealTimePasses) {
    probe->StartRoutine(WaitThenNote(probe, 0.1f));
    eng::Tween::MoveLocalX(*probe->Owner(), 1, 0.5f);
    world.Frames(2);
    world->SetAppPaused(true);
    // Pausing twice must notify the components once; the notes below hold a single "paused".
    world->SetAppPaused(true);
    // StepSuspended stands in for Step while the app is paused: it adds to real time but runs no
    // updates, routines or tweens.
    for (int i = 0; i < 120; ++i) world->StepSuspended(FRAME);
    EXPECT_TRUE(world->AppPaused());
    EXPECT_NEAR(world->Time(), 2 * FRAME, 1e-6);
    EXPECT_NEAR(world->RealTime(), 122 * FRAME, 1e-5);
    EXPECT_EQ(probe->updates, 2);
    // Of the two frames run, the first only started the tween, so it is one step of 30 along the
    // default OutQuad curve: 1 - (29/30)^2, about 0.066.
    EXPECT_NEAR(probe->Owner()->LocalPosition().x, 1 - (1 - FRAME / 0.5f) * (1 - FRAME / 0.5f), 1e-5);
    world->SetAppPaused(false);
    world.Frames(4);
    // The wait of 0.1 s is six frames, two before the pause and four after it. Had the suspended
    // steps counted, it would have ended on an earlier frame.
    EXPECT_EQ(probe->notes, (std::vector<std::string>{"paused", "resumed", "waited 6"}));
}

struct FindCase {
    const char* asked;
    const char* active;  // the path World::Find gives, or "" for none
    const char* any;     // the path FindAny gives, or ""
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.asked; }

class EngineWorldFind : public EngineWorld, public ::testing::WithParamInterface<FindCase> {};

TEST_P(EngineWorldFind, ObjectsAreFoundByNameOrPath) {
    const FindCase& c = GetParam();
    SceneObject* active = world->Find(c.asked);
    SceneObject* any = world->FindAny(c.asked);
    // An object that is not found becomes an empty string, so one comparison covers both the found
    // and the missing cases.
    EXPECT_EQ(active ? active->Path() : "", c.active);
    EXPECT_EQ(any ? any->Path() : "", c.any);
}

// Find wants the object and all its parents active, so Hidden is missed by name and by path. For
// Twin it passes over the inactive first match and goes on to the one in Group, while FindAny
// takes the first. A leading slash is accepted in the question but not part of Path.
INSTANTIATE_TEST_SUITE_P(Engine, EngineWorldFind,
                         ::testing::Values(FindCase{"Probe", "All/Probe", "All/Probe"},
                                           FindCase{"All/Probe", "All/Probe", "All/Probe"},
                                           FindCase{"/All/Probe", "All/Probe", "All/Probe"},
                                           FindCase{"Hidden", "", "All/Panel/Hidden"},
                                           FindCase{"All/Panel/Hidden", "", "All/Panel/Hidden"},
                                           FindCase{"Panel", "", "All/Panel"},
                                           FindCase{"Twin", "All/Group/Twin", "All/Twin"},
                                           FindCase{"All/Nobody", "", ""},
                                           FindCase{"Nobody", "", ""}));

TEST_F(EngineWorld, WorldPositionGoesThroughTheParentsScaleAndTurn) {
    SceneObject& parent = world.Object("Group");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalRotation({0, 0, 90});
    // The full path is needed, since the plain name would give the inactive Twin under All.
    SceneObject& child = world.Object("All/Group/Twin");
    child.SetLocalPosition({1, 0, 0});
    Vec3 p = child.Position();
    // Scale comes first, then turn, then offset: (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    child.SetPosition({10, -4, 0});
    // Setting the world position runs this backwards: (10, -4) less the parent's (10, 0) is (0,
    // -4), turned back by 90 degrees (-4, 0), and halved (-2, 0).
    EXPECT_NEAR(child.LocalPosition().x, -2, 1e-5);
    EXPECT_NEAR(child.LocalPosition().y, 0, 1e-5);
    EXPECT_EQ(child.WorldScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(child.WorldRotationZ(), 90);
    // Moved to another parent, it stays where it is in the world.
    child.SetParent(&world.Object("All"));
    EXPECT_NEAR(child.Position().x, 10, 1e-5);
    EXPECT_NEAR(child.Position().y, -4, 1e-5);
    EXPECT_EQ(child.Parent(), &world.Object("All"));
    EXPECT_EQ(world.Object("Group").Children().size(), 0u);
}

TEST_F(EngineWorld, DestroyedObjectsGoAtTheEndOfTheFrameWithTheirChildren) {
    probe->destroyOnUpdate = true;
    eng::SceneObject* all = world->FindAny("All");
    SceneObject::Destroy(&world.Object("Panel"));
    // Destroying an object already marked for it is allowed and changes nothing.
    SceneObject::Destroy(&world.Object("Panel"));
    // Until a frame has run, the marked object and its children can still be found.
    EXPECT_NE(world->FindAny("Hidden"), nullptr);
    std::vector<std::string> notes;
    // The presenter runs inside the frame, after the removals, so what it shows never includes an
    // object destroyed in that frame. It writes to a local list because the probe's own notes go
    // with the probe.
    world->SetPresenter([&] { notes.push_back(world->FindAny("Probe") ? "probe there" : "probe gone"); });
    world.Frames(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"probe gone"}));
    EXPECT_EQ(world->FindAny("Hidden"), nullptr);
    EXPECT_EQ(world->FindAny("Panel"), nullptr);
    // All had four children; Probe and Panel are gone, leaving Twin and Group.
    EXPECT_EQ(all->Children().size(), 2u);
}

} // namespace
