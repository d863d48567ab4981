// One frame step of a busy world: 200 playing clips, 200 running tweens and
// 50 waiting routines, and how the step grows when all of them double.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Headline.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/MovieClip.h"
#include "platform/Routine.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int CLIPS = 200, TWEENS = 200, ROUTINES = 50;

class WaitingScript : public eng::Behaviour {
    ENG_COMPONENT(WaitingScript)
};

eng::Routine WaitOnAndOn(float seconds) {
    for (;;) co_await eng::Wait(seconds);
}

eng::ClipSequence Sequence(std::string name, int firstFrame, int lastFrame) {
    eng::ClipSequence sequence;
    sequence.name = std::move(name);
    sequence.firstFrame = firstFrame;
    sequence.lastFrame = lastFrame;
    return sequence;
}

// One world at a time: routines find their world through World::Current().
class BusyWorld {
public:
    explicit BusyWorld(int scale) {
        mClip.name = "Bench";
        mClip.frameRate = 25;
        mClip.sequences = {Sequence("Idle", 0, 24), Sequence("Walk", 25, 31)};
        mClip.defaultSequence = "Idle";
        eng::WorldSettings settings{std::filesystem::temp_directory_path() / "adrian-bench-assets", {1920, 1080}};
        mWorld = std::make_unique<eng::World>(settings, mAudio, mText);

        eng::SceneObject* all = mWorld->CreateObject("All");
        for (int i = 0; i < CLIPS * scale; ++i) {
            auto* clip = all->AddChild("Clip" + std::to_string(i))->AddComponent<eng::MovieClip>();
            clip->SetDefinition(&mClip);
            clip->OnStoppedPlaying.Add([](eng::MovieClip&) {});
            clip->Play(i % 3 ? "Idle" : "Walk");
        }
        eng::SceneObject* canvas = mWorld->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        for (int i = 0; i < TWEENS * scale; ++i) {
            eng::SceneObject* o = canvas->AddChild("Tweened" + std::to_string(i));
            // Long enough never to end while measured.
            switch (i % 4) {
            case 0: eng::Tween::MoveLocal(*o, {500, 300, 0}, 1e6f).SetEase(eng::Ease::Linear); break;
            case 1: eng::Tween::Scale(*o, 2.0f, 1e6f); break;
            case 2: eng::Tween::RotateLocal(*o, {0, 0, 170}, 1e6f).SetEase(eng::Ease::InOutSine); break;
            default: eng::Tween::Alpha(*o->AddComponent<eng::UiImage>(), 0.0f, 1e6f).SetDelay(0.1f); break;
            }
        }
        for (int i = 0; i < ROUTINES * scale; ++i) {
            auto* script = all->AddChild("Script" + std::to_string(i))->AddComponent<WaitingScript>();
            script->StartRoutine(WaitOnAndOn(0.25f + 0.01f * float(i % 50)));
        }
        // Past the first frames: every tween has started and takes its share.
        for (int i = 0; i < 10; ++i) Step();
    }

    void Step() { mWorld->Step(FRAME); }

private:
    eng::AudioDevice mAudio;
    eng::TextMeasurer mText;
    eng::ClipDefinition mClip;
    std::unique_ptr<eng::World> mWorld;
};

void BM_FrameStep(benchmark::State& state) {
    BusyWorld world(int(state.range(0)));
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_FrameStep)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The median step of a fresh world, in microseconds.
double MedianStep(int scale) {
    BusyWorld world(scale);
    return bench::MedianMicroseconds(1001, [&] { world.Step(); });
}

// The best of several rounds, single and doubled taking turns, so that a
// moment of load on the machine does not land on one side of the ratio only.
std::vector<bench::HeadlineFigure> FrameFigures() {
    double single = 1e300, doubled = 1e300;
    for (int round = 0; round < 5; ++round) {
        single = std::min(single, MedianStep(1));
        doubled = std::min(doubled, MedianStep(2));
    }
    return {{"frame_step_median_us", single, "us"}, {"frame_step_scaling", doubled / single, "x"}};
}
ADRIAN_HEADLINE("frame", FrameFigures);

} // namespace
