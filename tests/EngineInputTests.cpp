// Input: which image a tap reaches, pointer entries and buttons, the
// per-frame pointer movement, the back key and the accelerometer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace {

using namespace enginetest;
using eng::PointerAction;
using eng::PointerEventType;
using eng::SceneObject;

// Notes each frame what the input says.
class InputProbe : public eng::Behaviour {
    ENG_COMPONENT(InputProbe)
public:
    // Both lists get one entry per frame, so an entry's index tells its frame.
    std::vector<bool> backKey;
    std::vector<eng::Vec2> deltas;
    int presses = 0;
    // Registers the method under the name that a button's onClick gives in the scene.
    void Bind(eng::Fields& f) override { f.Method("OnUIPress", [this] { ++presses; }); }
    void Update() override {
        auto& input = eng::World::Current().GetInput();
        backKey.push_back(input.BackKeyDown());
        deltas.push_back(input.PointerDelta());
    }
};

// With anchor and pivot at 0 the rect runs from position to position plus size: (100, 100) with
// size 200 covers 100 to 300 both ways. extra is merged into the image component, which is where
// {"taps", false} has to land.
json Image(const std::string& name, eng::Vec2 position, eng::Vec2 size, const json& extra = json::object(),
           const std::vector<json>& children = {}) {
    json image = {{"type", "UiImage"}};
    image.update(extra);
    // The order of the components matters: one test drops the PointerTrigger by its index, 1.
    return {{"name", name},
            {"rect", {{"anchor", {0, 0}}, {"pivot", {0, 0}}, {"position", {position.x, position.y}},
                      {"size", {size.x, size.y}}}},
            {"components", {image, {{"type", "PointerTrigger"}}}},
            {"children", children}};
}

// The canvas argument is merged over the Canvas component and can set its mode or sortOrder.
// Positions of the children are in units of the 1920 by 1080 reference.
json CanvasObject(const std::string& name, const json& canvas, const std::vector<json>& children) {
    json c = {{"type", "Canvas"}};
    c.update(canvas);
    return {{"name", name},
            {"components", {c, {{"type", "CanvasScaler"}, {"reference", {1920, 1080}}, {"match", 0}}}},
            {"children", children}};
}

class EngineInput : public ::testing::Test {
protected:
    void SetUp() override { world->Registry().Register<InputProbe>(); }

    // Records every pointer entry of every trigger as "<kind> <object> <pressed>".
    void Listen() {
        // Goes over the triggers that exist now, so it has to come after Load.
        for (auto* trigger : world->FindComponents<eng::PointerTrigger>(true)) {
            std::string name = trigger->Owner()->Name();
            for (auto [type, kind] : {std::pair{PointerEventType::Down, "down"}, std::pair{PointerEventType::Up, "up"},
                                      std::pair{PointerEventType::Click, "click"}})
                trigger->Add(type, [this, name, kind = std::string(kind)](const eng::PointerEvent& e) {
                    entries.push_back(kind + " " + name + " " + (e.pressed ? e.pressed->Name() : "-"));
                });
        }
    }
    void Tap(eng::Vec2 screen) {
        // The down and the up are both queued before the frame runs, so a single frame delivers
        // the whole tap.
        world->GetInput().QueuePointer({PointerAction::Down, screen});
        world->GetInput().QueuePointer({PointerAction::Up, screen});
        world.Frames(1);
    }
    // The object whose click entry a tap at this point reaches, or "".
    std::string Clicked(eng::Vec2 screen) {
        entries.clear();
        Tap(screen);
        // In "click A A" the object's name runs from position 6 to the space at 7, which gives
        // "A". Names of objects in these scenes must therefore hold no space.
        for (auto& e : entries)
            if (e.rfind("click ", 0) == 0) return e.substr(6, e.find(' ', 6) - 6);
        return "";
    }

    TestWorld world;
    std::vector<std::string> entries;
};

// Two overlapping images A (100..300) and B (200..400) in each layout.
struct HitCase {
    const char* name;
    std::function<json()> scene;
    // Applied after the scene has loaded; null when the layout alone decides.
    std::function<void(TestWorld&)> change;
    std::string atOverlap;  // what a tap at (250, 250) reaches
    std::string atAOnly;    // at (150, 150)
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class EngineInputHit : public EngineInput, public ::testing::WithParamInterface<HitCase> {};

// B comes after A and so is drawn over it; they share the square from 200 to 300. Each extra goes
// to the component of its own image alone.
json Siblings(const json& aExtra = json::object(), const json& bExtra = json::object()) {
    return {CanvasObject("Canvas", json::object(),
                         {Image("A", {100, 100}, {200, 200}, aExtra), Image("B", {200, 200}, {200, 200}, bExtra)})};
}

TEST_P(EngineInputHit, TapGoesToTheTopMostImageThatTakesTaps) {
    const HitCase& c = GetParam();
    world.Load(c.scene());
    if (c.change) c.change(world);
    Listen();
    EXPECT_EQ(Clicked({250, 250}), c.atOverlap);
    EXPECT_EQ(Clicked({150, 150}), c.atAOnly);
    EXPECT_EQ(Clicked({1000, 900}), "");
}

// In the first four cases B lies on top and wins the overlap. In the others B is out of play in
// some way, and the expected A at (250, 250) shows that the tap also passes through to what lies
// below it.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineInputHit,
    ::testing::Values(
        HitCase{"LaterSiblingOverEarlier", [] { return Siblings(); }, nullptr, "B", "A"},
        HitCase{"ChildOverParent",
                [] {
                    // A child's position counts from its parent's corner: 100 + 100 puts B at 200
                    // to 400, as in the other layouts.
                    return json{CanvasObject(
                        "Canvas", json::object(),
                        {Image("A", {100, 100}, {200, 200}, json::object(),
                               {Image("B", {100, 100}, {200, 200})})})};
                },
                nullptr, "B", "A"},
        HitCase{"OverlayCanvasOverWorldCanvas",
                [] {
                    // Top is listed before World, the opposite of the order in which a later
                    // sibling wins, so B's place on top has to come from the canvas mode.
                    return json{CanvasObject("Top", json::object(), {Image("B", {200, 200}, {200, 200})}),
                                CanvasObject("World", {{"mode", "world"}}, {Image("A", {100, 100}, {200, 200})})};
                },
                nullptr, "B", "A"},
        HitCase{"HigherSortOrderOverLower",
                [] {
                    // Front is listed first here as well, which leaves sortOrder 5 against 1 as
                    // the reason B wins.
                    return json{CanvasObject("Front", {{"sortOrder", 5}}, {Image("B", {200, 200}, {200, 200})}),
                                CanvasObject("Back", {{"sortOrder", 1}}, {Image("A", {100, 100}, {200, 200})})};
                },
                nullptr, "B", "A"},
        HitCase{"InactiveImageSkipped", [] { return Siblings(); },
                [](TestWorld& w) { w.Object("B").SetActive(false); }, "A", "A"},
        HitCase{"ImageUnderAnInactiveParentSkipped",
                [] {
                    return json{CanvasObject("Canvas", json::object(),
                                             {Image("A", {100, 100}, {200, 200}),
                                              {{"name", "Group"}, {"children", {Image("B", {200, 200}, {200, 200})}}}})};
                },
                [](TestWorld& w) { w.Object("Group").SetActive(false); }, "A", "A"},
        HitCase{"ImageThatTakesNoTapsSkipped", [] { return Siblings(json::object(), {{"taps", false}}); }, nullptr,
                "A", "A"},
        HitCase{"ReceivesTapsSwitchedOffAtRunTime", [] { return Siblings(); },
                [](TestWorld& w) { w.Get<eng::UiImage>("B").mReceivesTaps = false; }, "A", "A"},
        HitCase{"DisabledImageSkipped", [] { return Siblings(); },
                [](TestWorld& w) { w.Get<eng::UiImage>("B").SetEnabled(false); }, "A", "A"},
        HitCase{"InactiveCanvasSkipped",
                [] {
                    return json{CanvasObject("Back", json::object(), {Image("A", {100, 100}, {200, 200})}),
                                CanvasObject("Front", {{"sortOrder", 3}}, {Image("B", {200, 200}, {200, 200})})};
                },
                [](TestWorld& w) { w.Object("Front").SetActive(false); }, "A", "A"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineInput, ImageWithoutEntriesOnTopSwallowsTheTap) {
    json b = Image("B", {200, 200}, {200, 200});
    // Index 1 is the PointerTrigger. B keeps its image, which still takes the tap, so A below it
    // hears nothing at the overlap.
    b["components"].erase(1);
    world.Load({CanvasObject("Canvas", json::object(), {Image("A", {100, 100}, {200, 200}), b})});
    Listen();
    EXPECT_EQ(Clicked({250, 250}), "");
    EXPECT_EQ(Clicked({150, 150}), "A");
}

TEST_F(EngineInput, EntriesGetThePressedObjectAndAClickNeedsUpOnTheSameObject) {
    world.Load(Siblings());
    Listen();
    Tap({150, 150});
    EXPECT_EQ(entries, (std::vector<std::string>{"down A A", "up A A", "click A A"}));

    // Pressed on A, let go on B only: A hears down and up, nobody a click.
    entries.clear();
    world->GetInput().QueuePointer({PointerAction::Down, {150, 150}});
    world.Frames(1);
    // (350, 350) lies in B, which covers 200 to 400, but past A's edge at 300. The up still goes
    // to A, the object the press began on.
    world->GetInput().QueuePointer({PointerAction::Move, {350, 350}});
    world.Frames(1);
    world->GetInput().QueuePointer({PointerAction::Up, {350, 350}});
    world.Frames(1);
    EXPECT_EQ(entries, (std::vector<std::string>{"down A A", "up A A"}));
}

TEST_F(EngineInput, EntriesCanBeRemovedAtRunTimeEvenWhileRaised) {
    world.Load(Siblings());
    auto& trigger = world.Get<eng::PointerTrigger>("A");
    int clicks = 0;
    int second = 0;
    // second is captured by reference and gets its value below, before the first tap, so the entry
    // removes the right one.
    int first = trigger.Add(PointerEventType::Click, [&](const eng::PointerEvent&) {
        ++clicks;
        trigger.Remove(second);
    });
    second = trigger.Add(PointerEventType::Click, [&](const eng::PointerEvent&) { ++clicks; });
    Tap({150, 150});
    // Both entries ran although the first removed the second midway: a raise already under way
    // still reaches an entry removed during it.
    EXPECT_EQ(clicks, 2);
    Tap({150, 150});
    // The first entry is the one left; its repeated Remove of the same id changes nothing.
    EXPECT_EQ(clicks, 3);
    trigger.Remove(first);
    Tap({150, 150});
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(trigger.Count(), 0u);
}

TEST_F(EngineInput, ButtonClickCallsItsBoundMethodWhileInteractable) {
    // The probe sits on Page, two levels above GoButton, so the button has to find OnUIPress on an
    // object above its own.
    json scene = {{{"name", "Page"}, {"components", {{{"type", "InputProbe"}}}},
                   {"children", {CanvasObject("Canvas", json::object(),
                                              {{{"name", "GoButton"},
                                                {"rect", {{"anchor", {0, 0}}, {"pivot", {0, 0}}, {"size", {300, 300}}}},
                                                {"components", {{{"type", "UiImage"}},
                                                                {{"type", "Button"}, {"onClick", "OnUIPress"}}}}}})}}}};
    world.Load(scene);
    auto& probe = world.Get<InputProbe>("Page");
    auto& button = world.Get<eng::Button>("GoButton");
    EXPECT_EQ(button.mOnClickName, "OnUIPress");
    Tap({100, 100});
    EXPECT_EQ(probe.presses, 1);
    button.mInteractable = false;
    Tap({100, 100});
    EXPECT_EQ(probe.presses, 1);
    button.mInteractable = true;
    Tap({500, 500});
    EXPECT_EQ(probe.presses, 1);
}

TEST_F(EngineInput, TapPositionsScaleWithTheScreen) {
    // A separate world with half the screen size. Listen works on the fixture's world, so the
    // entries are added by hand below.
    TestWorld half({}, {960, 540});
    half.Load(Siblings());
    std::vector<std::string> clicks;
    for (auto* trigger : half->FindComponents<eng::PointerTrigger>())
        trigger->Add(PointerEventType::Click,
                     [&clicks, trigger](const eng::PointerEvent&) { clicks.push_back(trigger->Owner()->Name()); });
    // Canvas (150, 150) is pixel (75, 75) on a half-size screen.
    half->GetInput().QueuePointer({PointerAction::Down, {75, 75}});
    half->GetInput().QueuePointer({PointerAction::Up, {75, 75}});
    half.Frames(1);
    // Pixel 160 is canvas 320, past A's end at 300 and inside B.
    half->GetInput().QueuePointer({PointerAction::Down, {160, 160}});
    half->GetInput().QueuePointer({PointerAction::Up, {160, 160}});
    half.Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EngineInput, PointerDeltaIsThisFramesMovementInReferenceCanvasUnits) {
    TestWorld half({}, {960, 540});
    // SetUp registered the probe with the fixture's world; this second world has to be told of it
    // too.
    half->Registry().Register<InputProbe>();
    half.Load({{{"name", "Probe"}, {"components", {{{"type", "InputProbe"}}}}}});
    auto& probe = half.Get<InputProbe>("Probe");
    auto& input = half->GetInput();
    input.QueuePointer({PointerAction::Down, {100, 100}});
    input.QueuePointer({PointerAction::Move, {110, 100}});
    half.Frames(1);
    // Two moves in one frame add up: from (110, 100) to (150, 80) is (40, -20) pixels, which
    // doubles to (80, -40) in canvas units.
    input.QueuePointer({PointerAction::Move, {130, 90}});
    input.QueuePointer({PointerAction::Move, {150, 80}});
    half.Frames(1);
    half.Frames(1);
    input.QueuePointer({PointerAction::Up, {150, 80}});
    half.Frames(1);
    // Not held: moving the mouse is no swipe.
    input.QueuePointer({PointerAction::Move, {400, 400}});
    half.Frames(1);
    // The first entry is 10 pixels doubled. The zeros are a frame without events, an up without
    // movement and a move while not held.
    EXPECT_EQ(probe.deltas, (std::vector<eng::Vec2>{{20, 0}, {80, -40}, {0, 0}, {0, 0}, {0, 0}}));
}

TEST_F(EngineInput, BackKeyIsDownForExactlyOneFrame) {
    world.Load({{{"name", "Probe"}, {"components", {{{"type", "InputProbe"}}}}}});
    auto& probe = world.Get<InputProbe>("Probe");
    world.Frames(1);
    world->GetInput().QueueBackKey();
    world.Frames(3);
    // Two presses queued before one frame count as one: frame 5 sees the key and frame 6 no longer
    // does.
    world->GetInput().QueueBackKey();
    world->GetInput().QueueBackKey();
    world.Frames(2);
    EXPECT_EQ(probe.backKey, (std::vector<bool>{false, true, false, false, true, false}));
}

TEST_F(EngineInput, AccelerometerReadsWhatTheDeviceLastReported) {
    auto& input = world->GetInput();
    EXPECT_EQ(input.Acceleration(), (eng::Vec3{0, -1, 0}));
    input.SetAcceleration({0.5f, -0.8f, 0.1f});
    // The reading holds over frames without a new report, unlike the pointer movement, which falls
    // back to zero.
    world.Frames(2);
    EXPECT_EQ(input.Acceleration(), (eng::Vec3{0.5f, -0.8f, 0.1f}));
}

} // namespace
