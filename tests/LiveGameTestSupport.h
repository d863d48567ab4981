#pragma once
// Plays the game headless on the bundled assets, in-process, keeping it alive
// between script steps so that a test can look at what the player would see;
// and reads the trace of the run back.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/HeadlessHost.h"
#include "core/PlayerDataVO.h"
#include "overlay/GameMenuCanvasScript.h"
#include "persistence/ProgressStore.h"
#include "platform/DataFolder.h"
#include "platform/MovieClip.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/TraceWriter.h"
#include "presentation/SpeechBoxManager.h"

namespace livegame {

namespace fs = std::filesystem;
using nlohmann::json;

inline constexpr double FRAME = 1.0 / 60.0;

inline fs::path TempFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("adrian-screens-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A save file holding `lastSavingPoint`, written by the game's own store.
inline void WriteSave(const fs::path& data, int lastSavingPoint) {
    eng::DataFolder::SetPath(data);
    PlayerDataVO progress;
    progress.general.isFirstTime = false;
    progress.general.lastSavingPoint = lastSavingPoint;
    ASSERT_TRUE(SaveProgress(progress));
}

inline int SavedPoint(const fs::path& data) {
    eng::DataFolder::SetPath(data);
    PlayerDataVO progress;
    LoadProgress(progress, {});
    return progress.general.lastSavingPoint;
}

struct Trace {
    std::vector<json> records;

    static Trace Read(const fs::path& file) {
        Trace trace;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) trace.records.push_back(json::parse(line));
        return trace;
    }
    std::vector<json> All(const std::string& type, const std::function<bool(const json&)>& match = {}) const {
        std::vector<json> out;
        for (auto& r : records)
            if (r.value("type", "") == type && (!match || match(r))) out.push_back(r);
        return out;
    }
    // Time of the first log line containing `text` at or after `from`; -1 when none.
    double LogTime(const std::string& text, double from = 0) const {
        for (auto& r : records)
            if (r.value("type", "") == "log" && r["t"].get<double>() >= from - 1e-9 &&
                r.value("text", "").find(text) != std::string::npos)
                return r["t"].get<double>();
        return -1;
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (auto& r : records) n += r.value("type", "") == "log" && r.value("text", "").find(text) != std::string::npos;
        return n;
    }
    double SoundTime(const std::string& channel, const std::string& op, const std::string& clip, double from = 0) const {
        for (auto& r : All("sound"))
            if (r["channel"] == channel && r["op"] == op && r["t"].get<double>() >= from - 1e-9 &&
                (clip.empty() || (r["clip"].is_string() && r["clip"] == clip)))
                return r["t"].get<double>();
        return -1;
    }
};

// The times of trace records.
inline std::vector<double> Times(const std::vector<json>& records) {
    std::vector<double> out;
    for (auto& r : records) out.push_back(r["t"].get<double>());
    return out;
}

// When a page entered `state` (its state log line), at or after `from`; -1 when never.
inline double StateTime(const Trace& trace, const std::string& state, double from = 0) {
    return trace.LogTime("to: " + state, from);
}

// The story milestones in order: of one page (its analytics name, "Page01"), or of all.
inline std::vector<int> Milestones(const Trace& trace, const std::string& page = {}) {
    std::vector<int> ids;
    for (auto& r : trace.All("analytics", [&](const json& r) {
             return r["name"] == "GameFlow" && (page.empty() || r["params"]["name"]["value"] == page);
         }))
        ids.push_back(r["params"]["eventId"]["value"].get<int>());
    return ids;
}

// Every saved point in the order the saves were written.
inline std::vector<int> SavedPoints(const Trace& trace) {
    std::vector<int> points;
    for (auto& r : trace.All("save")) points.push_back(r["lastSavingPoint"].get<int>());
    return points;
}

// Each time `object`'s clip began to play `sequence`.
inline std::vector<json> ClipPlays(const Trace& trace, const std::string& object, const std::string& sequence) {
    return trace.All("clip", [&](const json& r) {
        return r["object"] == object && r["event"] == "play" && r["sequence"] == sequence;
    });
}

// The page-1 request ends in page 1 loading or, while the pack has no page 1
// yet, in the screen flow's missing-scene error.
inline void ExpectPageRequested(const Trace& trace, int page, double from = 0) {
    std::string scene = "Page" + std::to_string(page) + "Scene";
    EXPECT_EQ(trace.LogCount("Page changed from: 0 to: " + std::to_string(page)), 1);
    bool loads = trace.LogTime("Loading new scene: " + scene, from) >= 0;
    bool missing = trace.LogTime("Scene " + scene + " is not in the assets; staying on screen 0", from) >= 0;
    EXPECT_TRUE(loads != missing) << scene << " loads: " << loads << ", missing: " << missing;
}

// The game of one test, kept alive between script steps so that the test can
// look at what the player would see. It starts on `scene`, or on the game's
// own first scene when that is empty.
class LiveGame {
public:
    explicit LiveGame(const fs::path& data, const std::string& scene = {})
        : mWork(TempFolder("live")), mTrace((mWork / "trace.jsonl").string()), mHost(Setup(data, scene)),
          mRunner(mHost, mTrace) {
        std::string error;
        mStarted = mHost.Start(error);
        EXPECT_TRUE(mStarted) << error;
    }

    void Play(const std::string& script) {
        ASSERT_TRUE(mStarted);
        eng::script::Script parsed;
        std::string error;
        ASSERT_TRUE(eng::script::ParseScript(script, "test script", parsed, error)) << error;
        ASSERT_EQ(mRunner.Run(parsed), 0) << mRunner.Error();
    }
    void Frame() { Play("wait 0.0166667"); }
    // Runs until the run's clock reads `t` (whole frames).
    void RunTo(double t) {
        long frames = std::lround((t - Time()) * 60.0);
        if (frames > 0) Play("wait " + std::to_string(double(frames) / 60.0 + 1e-4) + "\n");
    }
    double Time() const { return mTrace.Time(); }
    Trace ReadTrace() const { return Trace::Read(mWork / "trace.jsonl"); }

    eng::World& World() { return *mHost.GetWorld(); }
    eng::SceneObject* Object(const std::string& name) { return World().FindAny(name); }
    template <class T>
    T* Get(const std::string& name) {
        eng::SceneObject* object = Object(name);
        return object ? object->GetComponent<T>() : nullptr;
    }
    std::string Sequence(const std::string& clip) { return Get<eng::MovieClip>(clip)->SequenceName(); }
    bool Active(const std::string& name) { return Object(name)->ActiveSelf(); }
    eng::Vec3 Position(const std::string& name) { return Object(name)->LocalPosition(); }

protected:
    bool Started() const { return mStarted; }

private:
    static GameSetup Setup(const fs::path& data, const std::string& scene) {
        GameSetup setup;
        setup.options.headless = true;
        setup.options.assets = ADRIAN_ASSETS;
        setup.options.dataDir = data.string();
        if (!scene.empty()) setup.options.scene = scene;
        setup.options.seed = 1;
        return setup;
    }

    fs::path mWork;
    eng::script::TraceWriter mTrace;
    HeadlessHost mHost;
    eng::script::ScriptRunner mRunner;
    bool mStarted = false;
};

// A script step: run until the page enters `state` (its state log line), or
// fail after `seconds`.
inline std::string WaitState(const std::string& state, int seconds = 12) {
    return "wait-log to:\\s" + state + "$ " + std::to_string(seconds) + "\n";
}

// A walkthrough under tests/walkthrough: the script of a screen played from
// its start to its end, as a person would read it.
inline std::string ReadWalkthrough(const std::string& file) {
    std::ifstream in(fs::path(ADRIAN_TESTS) / "walkthrough" / file);
    EXPECT_TRUE(in) << "no walkthrough " << file;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Test names of a table of cases with a `name` each.
template <class Case>
std::string NameOf(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Remembers each line of the overlay's two speech boxes as it begins to show.
class SpeechProbe : public eng::Behaviour {
    ENG_COMPONENT(SpeechProbe)
public:
    struct Line {
        double t;
        int box;
        std::string term;
        std::string text;
    };
    std::vector<Line> lines;

    void Update() override {
        auto menus = eng::World::Current().FindComponents<GameMenuCanvasScript>(true);
        if (menus.empty()) return;
        SpeechBoxManager* boxes[2] = {menus.front()->mSpeechBox1, menus.front()->mSpeechBox2};
        for (int i = 0; i < 2; ++i) {
            if (!boxes[i]) continue;
            SpeechTextStateEnum state = boxes[i]->SpeechTextState();
            if (state == SpeechTextStateEnum::FadeIn && mLast[i] != state && !boxes[i]->SpeechBubbleTexts().empty()) {
                auto* text = boxes[i]->Owner()->FindDescendant("SpeechBoxText")->GetComponent<eng::TextLabel>();
                lines.push_back({double(eng::World::Current().FrameCount()) / 60.0, i + 1,
                                 boxes[i]->SpeechBubbleTexts().front().speechText, text->Text()});
            }
            mLast[i] = state;
        }
    }

private:
    SpeechTextStateEnum mLast[2] = {SpeechTextStateEnum::NotActive, SpeechTextStateEnum::NotActive};
};

// One run of the game that starts on a page's scene, with the page at hand
// and the lines that the overlay shows remembered.
template <class PageScript>
class PageGame : public LiveGame {
public:
    PageGame(const fs::path& data, const std::string& scene) : LiveGame(data, scene) {
        if (!Started()) return;
        eng::SceneObject* holder = World().CreateObject("SpeechProbe");
        holder->KeepAcrossLoads();
        mProbe = holder->AddComponent<SpeechProbe>();
    }

    PageScript& Page() { return *World().FindComponents<PageScript>(true).front(); }

    // The lines shown so far, from `from` on.
    std::vector<SpeechProbe::Line> Lines(double from = 0) const {
        std::vector<SpeechProbe::Line> out;
        for (auto& l : mProbe->lines)
            if (l.t >= from - 1e-9) out.push_back(l);
        return out;
    }
    // When `term` began to show in `box` (at or after `from`), or -1.
    double LineTime(const std::string& term, int box, double from = 0) const {
        for (auto& l : Lines(from))
            if (l.term == term && l.box == box) return l.t;
        return -1;
    }

private:
    SpeechProbe* mProbe = nullptr;
};

} // namespace livegame
