// The phone itself: shake detection from the accelerometer, the world
// camera fitted to narrow screens and the canvas scaler's match factor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/MatchCanvasResulotionScript.h"
#include "presentation/MobileUtils.h"
#include "presentation/SetResolution.h"

namespace {

// Drives a simulated phone and checks what the mobile components make of it. The shake tests hold
// an acceleration, step the world frame by frame and collect what MobileUtils passes to the
// callback. The display tests build small scenes from JSON at a given screen size, then read back
// the camera's size and the canvas scaler's match. MobileUtils is a singleton, so the fixture
// resets the registry before its world is made, and a shake test holds the resting reading before
// it starts detection.
constexpr float FRAME = 1.0f / 60.0f;

struct SingletonsReset {
    SingletonsReset() {
        SingletonRegistry::ResetAll();
        eng::Log::SetEcho(false);
    }
};

class MobileTest : public ::testing::Test {
protected:
    MobileTest(eng::Vec2 screen = {1920, 1080}) : world({ADRIAN_ASSETS, screen}, device, measurer) {
        // Build can only resolve type names such as SetResolution once the registry knows them, so
        // this comes before any scene.
        RegisterGameComponents(world.Registry());
    }

    void Hold(eng::Vec3 g) { world.GetInput().SetAcceleration(g); }
    void Frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    // Builds a scene description; false (with the errors reported) on failure.
    bool Build(const char* json) {
        // The builder reads the description until Finish.
        nlohmann::json description = nlohmann::json::parse(json);
        eng::SceneBuilder builder(world, "mobile test");
        builder.Build(description, nullptr, 0);
        bool built = builder.Finish();
        // Each builder error becomes a non-fatal failure, so all of them are reported; the
        // caller's ASSERT_TRUE on the result then ends the test.
        for (auto& e : builder.Errors()) ADD_FAILURE() << e;
        if (built) builder.Create();
        return built;
    }

    // Members are constructed in the order declared: the reset runs first, and the device and
    // measurer exist before the world that takes them and outlive it.
    SingletonsReset reset;
    eng::AudioDevice device;
    eng::TextMeasurer measurer;
    eng::World world;
    eng::LogCapture log;
};

class ShakeTest : public MobileTest {
protected:
    void Start() {
        MobileUtils::Instance()->StartShakeDetection([this](float magnitude) { shakes.push_back(magnitude); });
    }
    std::vector<float> shakes;
};

// The squared deviation a single-frame jolt from `still` to `jolt` makes
// against the smoothed value (one low-pass step of 1/60).
float JoltMagnitude(eng::Vec3 still, eng::Vec3 jolt) {
    // The smoothed value moves a sixtieth of the way, leaving 59/60 of the jolt. From (0, -1, 0)
    // to (2, -1, 0.5) the squared difference is 4.25, and 4.25 × (59/60)² is about 4.11.
    eng::Vec3 smoothed = still + (jolt - still) * (1.0f / 60.0f);
    return (jolt - smoothed).SqrMagnitude();
}

} // namespace

TEST_F(ShakeTest, PhoneLyingStillNeverShakesWhateverItsOrientation) {
    const eng::Vec3 orientations[] = {
        {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.577f, -0.577f, 0.577f}, {0.02f, -1.03f, 0.01f},
    };
    for (eng::Vec3 g : orientations) {
        // Held before Start, which seeds the smoothed value. Going from (0, 0, -1) to (0, 0, 1)
        // with the old seed would leave about 3.87 and count as a shake.
        Hold(g);
        Start();
        Frames(600);
        EXPECT_TRUE(shakes.empty()) << "still at (" << g.x << ", " << g.y << ", " << g.z << ")";
        EXPECT_TRUE(MobileUtils::Instance()->IsShakeDetectionOn());
        MobileUtils::Instance()->StopShakeDetection();
    }
}

TEST_F(ShakeTest, TurningThePhoneOverBetweenTwoStartsIsNoShake) {
    Hold({0, -1, 0});
    Start();
    Frames(300);
    MobileUtils::Instance()->StopShakeDetection();
    // Face down now: the smoothed value still remembers face up until a new start seeds it.
    Hold({0, 1, 0});
    Frames(10);
    // Without fresh seeding the half turn would be a 2 g difference: (2 × 59/60)² is about 3.87,
    // well over the threshold.
    Start();
    Frames(300);
    EXPECT_TRUE(shakes.empty());
}

TEST_F(ShakeTest, OneStrongJoltCallsBackOnceWithItsSquaredMagnitude) {
    const eng::Vec3 still{0, -1, 0}, jolt{2, -1, 0.5f};
    Hold(still);
    Start();
    Frames(30);
    Hold(jolt);
    Frames(1);
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_FLOAT_EQ(shakes[0], JoltMagnitude(still, jolt));
    EXPECT_FALSE(MobileUtils::Instance()->IsShakeDetectionOn());
    EXPECT_TRUE(log.Contains("Starting shake detaction"));

    // Shaking on without a new start is not reported.
    for (int i = 0; i < 20; ++i) {
        // The x reading swings between -2 and 2, so a detector still running would see large
        // deviations here.
        Hold(i % 2 ? jolt : eng::Vec3{-2, -1, 0});
        Frames(1);
    }
    EXPECT_EQ(shakes.size(), 1u);

    // Back to rest before starting, so that the new seed is the still reading and the next jolt
    // stands out against it.
    Hold(still);
    Start();
    Frames(5);
    Hold(jolt);
    Frames(1);
    EXPECT_EQ(shakes.size(), 2u);
}

// Around the threshold of 2 g², after one smoothing step of 1/60.
TEST_F(ShakeTest, JoltCountsFromTwoSquaredG) {
    struct Row {
        float squaredDeviation;
        // If the filter scaled with time, half a second would move it half way, and the 2.02 row
        // would leave only about 0.52 and miss its shake.
        float frameSeconds;
        bool shakes;
    };
    const Row rows[] = {
        {1.98f, FRAME, false}, {2.02f, FRAME, true}, {8.0f, FRAME, true},
        // One filter step a frame, however long the frame.
        {1.98f, 0.5f, false}, {2.02f, 0.5f, true},
    };
    const eng::Vec3 still{0, 0, -1};
    for (const Row& row : rows) {
        // Each row counts its own shakes, so those of the row before must go.
        shakes.clear();
        Hold(still);
        Start();
        Frames(3);
        // Undoes the 59/60 that smoothing leaves, so the deviation squared comes out as the row's
        // figure: for 2.02 the push is about 1.445, and 1.445 × 59/60 squared gives 2.02 again.
        float push = std::sqrt(row.squaredDeviation) * 60.0f / 59.0f;
        Hold({push, 0, -1});
        Frames(1, row.frameSeconds);
        EXPECT_EQ(shakes.size(), row.shakes ? 1u : 0u) << row.squaredDeviation << " g² in a frame of "
                                                       << row.frameSeconds << " s";
        MobileUtils::Instance()->StopShakeDetection();
    }
}

TEST_F(ShakeTest, StopTurnsDetectionOffAndKeepsItOff) {
    Hold({0, -1, 0});
    Start();
    Frames(10);
    MobileUtils::Instance()->StopShakeDetection();
    EXPECT_TRUE(log.Contains("Stop shake detaction"));
    Hold({3, -1, 0});
    Frames(30);
    EXPECT_TRUE(shakes.empty());
}

TEST_F(ShakeTest, ReceiverMayStopOrStartDetectionFromItsCallback) {
    auto* mobile = MobileUtils::Instance();
    int stops = 0, restarts = 0;
    Hold({0, -1, 0});
    // As the fortune ball does: stop on the shake.
    mobile->StartShakeDetection([&](float) {
        ++stops;
        mobile->StopShakeDetection();
    });
    Hold({3, -1, 0});
    Frames(1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(mobile->IsShakeDetectionOn());

    // A receiver that wants the next shake too starts again from its callback.
    Hold({0, -1, 0});
    // A named std::function, because the lambda passes itself to the next start; captured by
    // reference, it must outlive both shakes.
    std::function<void(float)> again = [&](float) {
        ++restarts;
        if (restarts < 2) mobile->StartShakeDetection(again);
    };
    mobile->StartShakeDetection(again);
    Hold({3, -1, 0});
    Frames(1);
    // The restart was seeded at x = 3, so holding still there would show no deviation. Swinging to
    // -3 leaves 6 × 59/60 = 5.9 g, which triggers the second call.
    Hold({-3, -1, 0});
    Frames(1);
    EXPECT_EQ(restarts, 2);
    EXPECT_FALSE(mobile->IsShakeDetectionOn());
}

// Display fitting against the 1920 × 1080 reference.
struct DisplayRow {
    const char* name;
    eng::Vec2 screen;
    // Below 16:9 the size is half of 19.2 units divided by the aspect: 9.6 / 1.3333 = 7.2 for 4:3,
    // and 9.6 / 1.6 = 6.0 for 16:10.
    float orthographicSize;  // after SetResolution, the scene's 5.4 unless narrower than 16:9
    float match;             // canvas scaler, without and with matchReverse
    float matchReversed;
    // The quotient is single precision, hence 1.3333334 and not 1.3333333.
    const char* aspectText;  // as logged
};

const DisplayRow DISPLAY_ROWS[] = {
    {"Exactly16x9", {1920, 1080}, 5.4f, 0, 1, "1.7777778"},
    {"Smaller16x9", {1280, 720}, 5.4f, 0, 1, "1.7777778"},
    {"FourByThree", {1440, 1080}, 7.2f, 0, 1, "1.3333334"},
    {"Tablet16x10", {2560, 1600}, 6.0f, 0, 1, "1.6"},
    {"Wider19.5x9", {2340, 1080}, 5.4f, 1, 0, "2.1666667"},
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of DisplayRow.
void PrintTo(const DisplayRow& row, std::ostream* out) { *out << row.name; }

class DisplayFittingTest : public MobileTest, public ::testing::WithParamInterface<DisplayRow> {
protected:
    // GetParam is static, so it can be read here before the parameter base is constructed.
    DisplayFittingTest() : MobileTest(GetParam().screen) {}
};

TEST_P(DisplayFittingTest, CameraKeepsTheFullWidthAndCanvasMatchesTheShape) {
    const DisplayRow& row = GetParam();
    ASSERT_TRUE(Build(R"({
      "name": "All",
      "children": [
        {"name": "Main Camera", "components": [
          {"type": "Camera", "orthographicSize": 5.4}, {"type": "SetResolution"}]},
        {"name": "Canvas", "components": [
          {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "MatchCanvasResulotionScript"}]},
        {"name": "MenuCanvas", "components": [
          {"type": "Canvas"}, {"type": "CanvasScaler"},
          {"type": "MatchCanvasResulotionScript", "fields": {"matchReverse": true}}]}
      ]})"));
    eng::Camera* camera = world.MainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->OrthographicSize(), row.orthographicSize, 1e-5);
    EXPECT_TRUE(log.Contains("Screen aspect ratio: " + std::string(row.aspectText)));
    // The visible width never falls short of the drawn 19.2 units.
    EXPECT_GE(2 * camera->OrthographicSize() * camera->Aspect(), 19.2f - 1e-4f);

    EXPECT_EQ(world.Find("All/Canvas")->GetComponent<eng::CanvasScaler>()->MatchWidthOrHeight(), row.match);
    EXPECT_EQ(world.Find("All/MenuCanvas")->GetComponent<eng::CanvasScaler>()->MatchWidthOrHeight(),
              row.matchReversed);
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayFittingTest, ::testing::ValuesIn(DISPLAY_ROWS),
                         [](const auto& rowInfo) {
                             std::string name = rowInfo.param.name;
                             // Test names may not contain dots, so "Wider19.5x9" becomes
                             // "Wider195x9".
                             std::erase(name, '.');
                             return name;
                         });

TEST_F(MobileTest, CanvasMatchFollowsTheScreenEachTimeItIsEnabled) {
    ASSERT_TRUE(Build(R"({"name": "Canvas", "components": [
        {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "MatchCanvasResulotionScript"}]})"));
    auto* canvas = world.Find("Canvas");
    auto* scaler = canvas->GetComponent<eng::CanvasScaler>();
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
    world.SetScreenSize({2400, 1080});
    // Switching the canvas off and on enables the script again, which then reads the new size:
    // 2400 / 1080 is about 2.22, wider than 16:9, so the match goes from 0 to 1.
    canvas->SetActive(false);
    canvas->SetActive(true);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
}

TEST_F(MobileTest, FittingWithoutACameraOrScalerLeavesTheSceneAsItIs) {
    // A 4:3 screen, set before the scene is created, is one that would call for a larger camera if
    // there were one.
    world.SetScreenSize({1440, 1080});
    ASSERT_TRUE(Build(R"({"name": "All", "components": [
        {"type": "SetResolution"}, {"type": "MatchCanvasResulotionScript"}]})"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "no camera"));
}
