#pragma once
// Plays the game headless on the bundled assets, in-process, keeping it alive
// between script steps so that a test can look at what the player would see;
// and reads the trace of the run back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolders.h"
#include "app/HeadlessHost.h"
#include "core/PlayerDataVO.h"
#include "overlay/GameMenuCanvasScript.h"
#include "persistence/ProgressStore.h"
#include "platform/Audio.h"
#include "platform/DataFolder.h"
#include "platform/MovieClip.h"
#include "platform/Text.h"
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

using ::TempFolder;

// A save file holding `lastSavingPoint`, written by the game's own store; a
// fatal failure when it cannot be written.
inline void WriteSave(const fs::path& data, int lastSavingPoint) {
    eng::DataFolder::SetPath(data);
    PlayerDataVO progress;
    progress.general.isFirstTime = false;
    progress.general.lastSavingPoint = lastSavingPoint;
    ASSERT_TRUE(SaveProgress(progress)) << "no save written in " << data;
}

inline int SavedPoint(const fs::path& data) {
    eng::DataFolder::SetPath(data);
    PlayerDataVO progress;
    LoadProgress(progress, {});
    return progress.general.lastSavingPoint;
}

// A field of a trace record; null when the record has none.
inline const json& Field(const json& record, const char* key) {
    static const json NONE;
    auto it = record.find(key);
    return it == record.end() ? NONE : *it;
}

// The value of a parameter of an analytics record; null when it has none.
inline const json& Param(const json& record, const char* name) {
    return Field(Field(Field(record, "params"), name), "value");
}

// When a record was written (every record has its time).
inline double TimeOf(const json& record) { return record.at("t").get<double>(); }

struct Trace {
    std::vector<json> records;

    // A trace that cannot be read, or a line of it that is not JSON, fails the test.
    static Trace Read(const fs::path& file) {
        Trace trace;
        std::ifstream in(file);
        EXPECT_TRUE(in) << "no trace " << file;
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            json record = json::parse(line, nullptr, false);
            if (record.is_discarded())
                ADD_FAILURE() << "a line of " << file << " is not JSON: " << line.substr(0, 200);
            else
                trace.records.push_back(std::move(record));
        }
        return trace;
    }
    std::vector<json> All(const std::string& type, const std::function<bool(const json&)>& match = {}) const {
        std::vector<json> out;
        for (auto& r : records)
            if (Field(r, "type") == type && (!match || match(r))) out.push_back(r);
        return out;
    }
    // Time of the first log line containing `text` at or after `from`; -1 when none.
    double LogTime(const std::string& text, double from = 0) const {
        for (auto& r : records)
            if (Says(r, text) && TimeOf(r) >= from - 1e-9) return TimeOf(r);
        return -1;
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (auto& r : records) n += Says(r, text);
        return n;
    }
    double SoundTime(const std::string& channel, const std::string& op, const std::string& clip, double from = 0) const {
        for (auto& r : All("sound"))
            if (Field(r, "channel") == channel && Field(r, "op") == op && TimeOf(r) >= from - 1e-9 &&
                (clip.empty() || Field(r, "clip") == clip))
                return TimeOf(r);
        return -1;
    }

private:
    static bool Says(const json& r, const std::string& text) {
        const json& said = Field(r, "text");
        return Field(r, "type") == "log" && said.is_string() &&
               said.get_ref<const std::string&>().find(text) != std::string::npos;
    }
};

// The first and the last of some records or values, or none, so that an
// expectation on them fails where there are none instead of reading past the end.
template <class T>
std::optional<T> First(const std::vector<T>& values) {
    return values.empty() ? std::nullopt : std::optional<T>(values.front());
}
template <class T>
std::optional<T> Last(const std::vector<T>& values) {
    return values.empty() ? std::nullopt : std::optional<T>(values.back());
}

// The times of trace records.
inline std::vector<double> Times(const std::vector<json>& records) {
    std::vector<double> out;
    for (auto& r : records) out.push_back(TimeOf(r));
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
             return Field(r, "name") == "GameFlow" && (page.empty() || Param(r, "name") == page);
         }))
        ids.push_back(Param(r, "eventId").get<int>());
    return ids;
}

// Every saved point in the order the saves were written.
inline std::vector<int> SavedPoints(const Trace& trace) {
    std::vector<int> points;
    for (auto& r : trace.All("save")) points.push_back(Field(r, "lastSavingPoint").get<int>());
    return points;
}

// Each time `object`'s clip began to play `sequence`.
inline std::vector<json> ClipPlays(const Trace& trace, const std::string& object, const std::string& sequence) {
    return trace.All("clip", [&](const json& r) {
        return Field(r, "object") == object && Field(r, "event") == "play" && Field(r, "sequence") == sequence;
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
//
// What the game lacks fails the test where the test asked for it, and the
// lookup answers something harmless (null, empty, false), so that a broken
// page ends in failures, never in a crash that takes the later tests along.
// What a lookup finds belongs to the game: a step of play may take it away,
// so it is looked up again after each step (or held by an eng::Ref).
class LiveGame {
public:
    using Where = std::source_location;

    explicit LiveGame(const fs::path& data, const std::string& scene = {}, const fs::path& assets = ADRIAN_ASSETS)
        : mWork(TempFolder("live")), mTrace((mWork / "trace.jsonl").string()), mHost(Setup(data, scene, assets)),
          mRunner(mHost, mTrace) {
        std::string error;
        mStarted = mHost.Start(error);
        EXPECT_TRUE(mStarted) << "the game did not start: " << error;
    }

    // Runs script steps. A script that does not parse, or a step that fails
    // (a wait-log that times out, a tap on nothing), is a fatal failure: wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    void Play(const std::string& script) {
        ASSERT_TRUE(mStarted) << "the game did not start";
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
    bool Started() const { return mStarted; }

    // The running game's world; when none runs (it did not start, or a
    // restart failed) an empty world stands in.
    eng::World& World(Where where = Where::current()) {
        if (eng::World* world = Running(where)) return *world;
        if (!mStandIn) {
            eng::WorldSettings empty{mWork, {1920, 1080}};
            mStandIn = std::make_unique<eng::World>(empty, mStandInAudio, mStandInText);
        }
        return *mStandIn;
    }
    // An object of the running game by name or path.
    eng::SceneObject* Object(const std::string& name, Where where = Where::current()) {
        eng::World* world = Running(where);
        eng::SceneObject* object = world ? world->FindAny(name) : nullptr;
        if (world && !object) ADD_FAILURE_AT(where.file_name(), int(where.line())) << "no object " << name;
        return object;
    }
    template <class T>
    T* Get(const std::string& name, Where where = Where::current()) {
        eng::SceneObject* object = Object(name, where);
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (object && !component)
            ADD_FAILURE_AT(where.file_name(), int(where.line())) << name << " has no " << T::TYPE_NAME;
        return component;
    }
    std::string Sequence(const std::string& clip, Where where = Where::current()) {
        auto* movie = Get<eng::MovieClip>(clip, where);
        return movie ? movie->SequenceName() : std::string();
    }
    bool Active(const std::string& name, Where where = Where::current()) {
        eng::SceneObject* object = Object(name, where);
        return object && object->ActiveSelf();
    }
    eng::Vec3 Position(const std::string& name, Where where = Where::current()) {
        eng::SceneObject* object = Object(name, where);
        return object ? object->LocalPosition() : eng::Vec3{};
    }

protected:
    eng::World* Running(Where where) {
        eng::World* world = mStarted ? mHost.GetWorld() : nullptr;
        if (!world) ADD_FAILURE_AT(where.file_name(), int(where.line())) << "the game is not running";
        return world;
    }

private:
    static GameSetup Setup(const fs::path& data, const std::string& scene, const fs::path& assets) {
        GameSetup setup;
        setup.options.headless = true;
        setup.options.assets = assets.string();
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
    eng::AudioDevice mStandInAudio;
    eng::TextMeasurer mStandInText;
    std::unique_ptr<eng::World> mStandIn;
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
                eng::SceneObject* holder = boxes[i]->Owner()->FindDescendant("SpeechBoxText");
                auto* text = holder ? holder->GetComponent<eng::TextLabel>() : nullptr;
                EXPECT_NE(text, nullptr) << "speech box " << i + 1 << " has no SpeechBoxText label";
                lines.push_back({double(eng::World::Current().FrameCount()) / 60.0, i + 1,
                                 boxes[i]->SpeechBubbleTexts().front().speechText, text ? text->Text() : ""});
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

    // The page's script; null when the page does not run (it has been left).
    PageScript* Page(Where where = Where::current()) {
        eng::World* world = Running(where);
        std::vector<PageScript*> pages = world ? world->FindComponents<PageScript>(true) : std::vector<PageScript*>{};
        if (world && pages.empty())
            ADD_FAILURE_AT(where.file_name(), int(where.line())) << PageScript::TYPE_NAME << " is not running";
        return pages.empty() ? nullptr : pages.front();
    }
    // The page's state; none when the page does not run.
    auto State(Where where = Where::current()) {
        using StateOf = decltype(std::declval<PageScript&>().State());
        PageScript* page = Page(where);
        return page ? std::optional<StateOf>(page->State()) : std::nullopt;
    }

    // The lines shown so far, from `from` on.
    std::vector<SpeechProbe::Line> Lines(double from = 0) const {
        std::vector<SpeechProbe::Line> out;
        if (!mProbe) return out;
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
