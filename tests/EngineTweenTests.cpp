// Tweens and tween sequences: when they start and end, delays, eases by
// name, completion, killing (one, or all of a target), rotation the short
// way, destroyed targets and the time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Audio.h"
#include "platform/Ease.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace {

using namespace enginetest;
using eng::Ease;
using eng::Tween;
using eng::TweenSequence;
using eng::Vec3;

// Fixture with two things to tween: Box, a root object at the origin, and Marker, an image on a
// canvas for colour and anchor tweens. Google Test builds a new fixture for each test, so each
// starts in its own world with Box unmoved. The tests count frames: a tween made between frames
// spends its first frame on its start value, so one of D seconds ends on frame 60 * D + 1, which
// is 61 for a second and 31 for half a second.
class EngineTween : public ::testing::Test {
protected:
    void SetUp() override {
        world.Load({{{"name", "Box"}},
                    {{"name", "Canvas"},
                     {"components", {{{"type", "Canvas"}}}},
                     {"children",
                      {{{"name", "Marker"},
                        {"rect", {{"size", {100, 100}}}},
                        {"components", {{{"type", "UiImage"}, {"color", {1, 1, 1, 1}}}}}}}}}});
        // The world owns the object, so this pointer is good only until Box is destroyed.
        box = &world.Object("Box");
    }
    float X() const { return box->LocalPosition().x; }

    TestWorld world;
    eng::SceneObject* box = nullptr;
};

TEST_F(EngineTween, StartsOnTheFrameAfterItWasMadeAndEndsOnItsTargetAfterItsDuration) {
    // Frames stepped beforehand show that the tween counts from its own making, not from the
    // world's clock.
    world.Frames(3);
    int completions = 0;
    Tween t = Tween::MoveLocalX(*box, 6, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    world.Frames(1);
    EXPECT_EQ(X(), 0);
    world.Frames(30);
    // Frame 31 is 30 steps into the tween: 6 * 30/60 = 3.
    EXPECT_NEAR(X(), 3, 1e-4);
    world.Frames(29);
    // After 60 frames only 59 steps have counted, so the tween must still be running; frame 61
    // completes it.
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    world.Frames(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(X(), 6);
    world.Frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(EngineTween, TakesItsStartValueWhenItStartsAfterItsDelay) {
    Tween::MoveLocalX(*box, 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    world.Frames(20);
    EXPECT_EQ(X(), 0);
    // Moved during the delay: the tween starts from here.
    box->SetLocalPosition({4, 0, 0});
    world.Frames(11);
    // After 31 frames the delay is over and the tween has just read 4 as its start. 15 frames
    // later it is half way, at 4 + (10 - 4) * 0.5 = 7; a start value read when the tween was made
    // would give 5.
    EXPECT_NEAR(X(), 4, 1e-4);
    world.Frames(15);
    EXPECT_NEAR(X(), 7, 1e-4);
    world.Frames(15);
    EXPECT_EQ(X(), 10);
}

TEST_F(EngineTween, DefaultEaseIsOutQuad) {
    Tween::MoveLocalX(*box, 1, 1.0f);
    world.Frames(31);
    // Half way, OutQuad gives 1 - (1 - 0.5)^2 = 0.75, where a linear default would give 0.5.
    EXPECT_NEAR(X(), 0.75f, 1e-4);
}

struct EaseCase {
    const char* name;
    Ease ease;
    // The curve's value at half time, which may lie outside 0 to 1 for the Back curves.
    float atHalf;
};
// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase; failures then show the curve's name instead of raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class EngineEase : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EngineEase, NameGivesTheCurve) {
    const EaseCase& c = GetParam();
    auto ease = eng::EaseFromName(c.name);
    ASSERT_TRUE(ease.has_value());
    EXPECT_EQ(*ease, c.ease);
    EXPECT_STREQ(eng::EaseName(c.ease), c.name);
    EXPECT_NEAR(eng::Evaluate(c.ease, 0.5f), c.atHalf, 1e-4);
    // The ends have no tolerance: a curve whose formula rounds off near 0 or 1 must still return
    // them exactly.
    EXPECT_EQ(eng::Evaluate(c.ease, 0), 0);
    EXPECT_EQ(eng::Evaluate(c.ease, 1), 1);
}

// The half-time values come from the curve formulas, for example OutExpo 1 - 2^-5 = 0.96875 and
// OutBounce 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625. The last argument names each test after
// its curve, so the names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Engine, EngineEase,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.5f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.25f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.75f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.5f},
                                           EaseCase{"InCubic", Ease::InCubic, 0.125f},
                                           EaseCase{"OutCubic", Ease::OutCubic, 0.875f},
                                           EaseCase{"InOutSine", Ease::InOutSine, 0.5f},
                                           EaseCase{"OutSine", Ease::OutSine, 0.70711f},
                                           EaseCase{"OutBack", Ease::OutBack, 1.0876975f},
                                           EaseCase{"InBack", Ease::InBack, -0.0876975f},
                                           EaseCase{"OutBounce", Ease::OutBounce, 0.765625f},
                                           EaseCase{"OutExpo", Ease::OutExpo, 0.96875f}),
                         [](const auto& row) { return std::string(row.param.name); });

// Walks the enum by number, so its curves must be consecutive from Linear to InOutBounce; a curve
// added after InOutBounce needs the bound moved.
TEST(EngineEaseNames, EveryCurveHasItsNameAndUnknownNamesAreNone) {
    for (int i = int(Ease::Linear); i <= int(Ease::InOutBounce); ++i) {
        Ease ease = Ease(i);
        auto back = eng::EaseFromName(eng::EaseName(ease));
        ASSERT_TRUE(back.has_value()) << eng::EaseName(ease);
        EXPECT_EQ(*back, ease);
        EXPECT_EQ(eng::Evaluate(ease, 1), 1) << eng::EaseName(ease);
    }
    // Lookup is by the exact text: another case, a space, a longer name or an empty one gives
    // none.
    for (const char* bad : {"", "outQuad", "Out Quad", "OutQuadratic", "linear"})
        EXPECT_FALSE(eng::EaseFromName(bad).has_value()) << bad;
}

TEST_F(EngineTween, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    int completions = 0;
    Tween left = Tween::MoveLocalX(*box, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    world.Frames(31);
    // About 5, half way; the exact value is kept because the kill must leave it untouched.
    float where = X();
    left.Kill();
    EXPECT_FALSE(left.IsActive());
    world.Frames(60);
    EXPECT_EQ(X(), where);
    EXPECT_EQ(completions, 0);

    Tween jumped = Tween::MoveLocalY(*box, -3, 1.0f).OnComplete([&] { ++completions; });
    world.Frames(5);
    jumped.Kill(true);
    EXPECT_EQ(box->LocalPosition().y, -3);
    EXPECT_EQ(completions, 1);
    // A second kill of a finished tween must not call its completion again, so the count stays at
    // 1.
    jumped.Kill(true);
    world.Frames(60);
    EXPECT_EQ(completions, 1);

    // Killed with complete before it ever ran: still ends on its target.
    Tween fresh = Tween::Scale(*box, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    fresh.Kill(true);
    EXPECT_EQ(box->LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(completions, 2);
}

// An image's colour tweens are filed under its ColorTargetId and an object's transform tweens
// under its InstanceId, so KillAll with one id leaves the other's alone, though both belong to
// Marker.
TEST_F(EngineTween, KillAllOfAnImageKillsItsFadesAndLeavesItsObjectsScaleRunning) {
    auto& marker = world.Object("Marker");
    auto& image = world.Get<eng::UiImage>("Marker");
    Tween fade = Tween::Alpha(image, 0, 1.0f);
    Tween tint = Tween::Color(image, {1, 0, 0, 1}, 1.0f);
    Tween grow = Tween::Scale(marker, 3.0f, 1.0f).SetEase(Ease::Linear);
    world.Frames(10);
    // KillAll returns how many tweens it killed, here the fade and the tint.
    EXPECT_EQ(Tween::KillAll(image.ColorTargetId()), 2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(tint.IsActive());
    EXPECT_TRUE(grow.IsActive());
    eng::Color frozen = image.mColor;
    // 10 + 51 = 61 frames, exactly enough for the one-second scale to finish.
    world.Frames(51);
    EXPECT_EQ(image.mColor, frozen);
    EXPECT_EQ(marker.LocalScale(), (Vec3{3, 3, 3}));

    // And the other way round: the object's tweens, not its image's.
    Tween fadeAgain = Tween::Alpha(image, 0, 1.0f);
    Tween::Scale(marker, 1.0f, 1.0f);
    world.Frames(2);
    // With complete set, the scale jumps to its target of 1; only it is counted, not the running
    // fade.
    EXPECT_EQ(Tween::KillAll(marker.InstanceId(), true), 1);
    EXPECT_EQ(marker.LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(fadeAgain.IsActive());
}

TEST_F(EngineTween, TweenStartedByACompletionDuringKillAllSurvivesIt) {
    // Declared outside the callback so that the handle can be checked after KillAll returns.
    Tween next;
    Tween::MoveLocalX(*box, 1, 1.0f).OnComplete([&] { next = Tween::MoveLocalX(*box, 5, 1.0f); });
    world.Frames(2);
    // The count is 1, so the tween made by the completion is neither killed nor counted in the
    // same call. X stays at 1 because the new tween has not run yet.
    EXPECT_EQ(Tween::KillAll(box->InstanceId(), true), 1);
    EXPECT_EQ(X(), 1);
    EXPECT_TRUE(next.IsActive());
    world.Frames(61);
    EXPECT_EQ(X(), 5);
}

TEST_F(EngineTween, CompletionMayStartTheNextTweenOfTheSameTarget) {
    std::vector<std::string> steps;
    Tween::MoveLocalX(*box, 2, 0.5f).OnComplete([&] {
        steps.push_back("first");
        Tween::MoveLocalX(*box, 0, 0.5f).OnComplete([&] { steps.push_back("second"); });
    });
    world.Frames(31);
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_EQ(X(), 2);
    // Made during the frame's tween step, it moves from the next frame on.
    world.Frames(1);
    // A tween made inside the tween step loses no extra frame: one step of 30 already gives 2 - 2
    // * (1 - (29/30)^2), about 1.87. Its 30th step, 29 frames later, ends it.
    EXPECT_LT(X(), 2);
    EXPECT_GT(X(), 1.8f);
    world.Frames(29);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(X(), 0);
}

TEST_F(EngineTween, SequencePlaysItsTweensInTurnWithAppendedDelaysAsPauses) {
    std::vector<std::string> steps;
    TweenSequence s = TweenSequence::Create();
    s.Append(Tween::MoveLocalX(*box, 3, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::MoveLocalY(*box, 2, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f))
        .Join(Tween::Scale(*box, 2.0f, 0.25f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .Append(Tween::MoveLocalX(*box, 0, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { steps.push_back("done"); });
    world.Frames(1);
    world.Frames(30);
    EXPECT_EQ(box->LocalPosition(), (Vec3{3, 0, 0}));
    // The appended delay: nothing moves for half a second.
    world.Frames(29);
    // Frame 60, at 59/60 s: the joined scale also waits out the delay of the tween it joins.
    EXPECT_EQ(box->LocalPosition(), (Vec3{3, 0, 0}));
    EXPECT_EQ(box->LocalScale(), (Vec3{1, 1, 1}));
    world.Frames(16);
    // Frame 76, at 1.25 s: Y is half way to 2 while the shorter scale has just finished.
    EXPECT_NEAR(box->LocalPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(box->LocalScale().x, 2.0f, 0.05f);
    world.Frames(15);
    EXPECT_EQ(box->LocalPosition(), (Vec3{3, 2, 0}));
    // The interval, then the last move.
    world.Frames(30);
    // Frame 121, at 2 s: the interval is over and the last move is only starting.
    EXPECT_NEAR(box->LocalPosition().x, 3, 1e-4);
    EXPECT_TRUE(steps.empty());
    world.Frames(30);
    EXPECT_EQ(box->LocalPosition().x, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(EngineTween, SequenceDelayAndKill) {
    int completions = 0;
    TweenSequence s = TweenSequence::Create();
    // This delay is set on the sequence, outside Append's brackets, so it holds back the whole of
    // it. Frame 60 is at 59/60 s, still waiting; ten frames later the move is under way.
    s.Append(Tween::MoveLocalX(*box, 4, 1.0f)).SetDelay(1.0f).OnComplete([&] { ++completions; });
    world.Frames(60);
    EXPECT_EQ(X(), 0);
    world.Frames(10);
    EXPECT_GT(X(), 0);
    s.Kill();
    float where = X();
    world.Frames(90);
    EXPECT_EQ(X(), where);
    EXPECT_EQ(completions, 0);

    TweenSequence t = TweenSequence::Create();
    t.Append(Tween::MoveLocalX(*box, 1, 1.0f)).Append(Tween::MoveLocalY(*box, 1, 1.0f)).OnComplete([&] {
        ++completions;
    });
    world.Frames(3);
    // Completing a sequence also brings the tweens it has not reached to their targets: Y lands on
    // 1 though its move had not begun. The completion runs once for the whole sequence.
    t.Kill(true);
    EXPECT_EQ(box->LocalPosition(), (Vec3{1, 1, 0}));
    EXPECT_EQ(completions, 1);
}

struct TurnCase {
    float from, to;
    // Given within 0 to 360, whatever the sign or number of turns of from and to.
    float halfway;  // the angle at half time
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class EngineTweenTurn : public EngineTween, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(EngineTweenTurn, RotateLocalTurnsTheShorterWayAndEndsOnTheAskedAngle) {
    const TurnCase& c = GetParam();
    box->SetLocalRotation({0, 0, c.from});
    Tween::RotateLocal(*box, {0, 0, c.to}, 1.0f).SetEase(Ease::Linear);
    world.Frames(31);
    // Adding two full turns keeps the argument of fmod positive: -15 becomes 705, then 345.
    float half = std::fmod(box->LocalRotation().z + 720.0f, 360.0f);
    EXPECT_NEAR(half, c.halfway, 1e-3) << c.from << " -> " << c.to;
    world.Frames(30);
    // The end is the asked angle itself, not an equivalent one: 0 to 270 turns through -45 towards
    // -90, yet must finish on 270.
    EXPECT_EQ(box->LocalRotation().z, c.to);
}

// 350 to 10 turns by +20 through 360, and 720 to 30 drops whole turns and goes by +30. From -90 to
// 90 both ways are equally long, and the rising one through 0 is expected.
INSTANTIATE_TEST_SUITE_P(Engine, EngineTweenTurn,
                         ::testing::Values(TurnCase{350, 10, 0}, TurnCase{10, 350, 0}, TurnCase{0, 90, 45},
                                           TurnCase{0, 270, 315}, TurnCase{-90, 90, 0}, TurnCase{720, 30, 15},
                                           TurnCase{0, -30, 345}));

TEST_F(EngineTween, TweenOfADestroyedTargetEndsSilently) {
    auto& image = world.Get<eng::UiImage>("Marker");
    int completions = 0;
    Tween move = Tween::MoveLocalX(*box, 5, 1.0f).OnComplete([&] { ++completions; });
    Tween fade = Tween::Alpha(image, 0, 1.0f).OnComplete([&] { ++completions; });
    TweenSequence s = TweenSequence::Create();
    s.Append(Tween::Scale(*box, 2.0f, 0.5f));
    world.Frames(10);
    eng::SceneObject::Destroy(box);
    eng::SceneObject::Destroy(&world.Object("Marker"));
    // Destroy takes effect during this frame. From here on box and image no longer refer to live
    // objects, so the test uses only the tween handles.
    world.Frames(1);
    EXPECT_EQ(world->FindAny("Box"), nullptr);
    world.Frames(90);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(completions, 0);
    // Completing a tween whose target is gone must neither write to it nor call the completion.
    move.Kill(true);
    fade.Kill(true);
    EXPECT_EQ(completions, 0);
}

TEST_F(EngineTween, TimeScaleZeroFreezesTweensAndHalfSlowsThem) {
    Tween::MoveLocalX(*box, 6, 1.0f).SetEase(Ease::Linear);
    world.Frames(31);
    world->SetTimeScale(0);
    world.Frames(120);
    // 31 frames brought X to 3 and 120 frames at scale 0 add nothing. Then 30 frames at half scale
    // count as 0.25 s, adding 1.5, and 15 at full scale cover the last 0.25 s.
    EXPECT_NEAR(X(), 3, 1e-4);
    world->SetTimeScale(0.5f);
    world.Frames(30);
    EXPECT_NEAR(X(), 4.5f, 1e-4);
    world->SetTimeScale(1);
    world.Frames(15);
    EXPECT_EQ(X(), 6);
}

TEST_F(EngineTween, ColourAnchorAndVolumeTweens) {
    auto& image = world.Get<eng::UiImage>("Marker");
    auto& rect = world.Get<eng::RectTransform>("Marker");
    auto* channel = box->AddComponent<eng::AudioChannel>();
    // Starts away from the target of 0.25 so that the tween has something to change.
    channel->SetVolume(1);
    Tween::Color(image, {0, 0, 0, 0}, 0.5f);
    Tween::AnchorPosition(rect, {200, -100}, 0.5f);
    Tween::Volume(*channel, 0.25f, 0.5f);
    Tween::Move(*box, {1, 2, 3}, 0.5f);
    world.Frames(31);
    // All four last half a second, so frame 31 ends them, and each value must equal its target
    // exactly.
    EXPECT_EQ(image.mColor, (eng::Color{0, 0, 0, 0}));
    EXPECT_EQ(rect.AnchoredPosition(), (eng::Vec2{200, -100}));
    EXPECT_EQ(channel->Volume(), 0.25f);
    EXPECT_EQ(box->Position(), (Vec3{1, 2, 3}));
}

} // namespace
