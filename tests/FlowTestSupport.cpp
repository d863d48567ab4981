/*
 * Plays a text script through the real game without a window and hands back its trace as parsed
 * records for the flow tests to question. Play writes the script to a fresh work folder, runs
 * RunApp on it with the fixture page registered, then parses the trace file line by line into a
 * Run, whose methods search those records. MakeAssets builds the asset folder once per process, so
 * runs share it, while the data folder comes from the caller and can carry a save from one run to
 * the next.
 */
#include "FlowTestSupport.h"

#include <sstream>
#include <cstdint>

#include "app/App.h"
#include "core/GameManagerScript.h"
#include "flow/PageBaseScript.h"
#include "flow/PageTables.h"
#include "flow/ScreensManager.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"

namespace {

// A tiny page: its hot spots finish the screen, save a checkpoint, send a
// milestone, start an animation, play a looping sound and start an animation
// whose ending its table lacks.
class FlowTestPageScript : public PageBaseScript {
    ENG_COMPONENT(FlowTestPageScript)
public:
    int mIndex = 0;
    // mFinishSaves and mFinishNext go unchanged into the finish event when UIFinish is pressed, so
    // a scene decides through its fields how its page ends.
    bool mFinishSaves = true;
    int mFinishNext = -1;
    bool mShowPause = false;
    // Registers while its scene is still loading, before the load reports done.
    bool mRegisterAtOnce = false;

    void Bind(eng::Fields& f) override {
        f.Int("mIndex", mIndex);
        f.Bool("mFinishSaves", mFinishSaves);
        f.Int("mFinishNext", mFinishNext);
        f.Bool("mShowPause", mShowPause);
        f.Bool("mRegisterAtOnce", mRegisterAtOnce);
    }
    void OnCreate() override {
        // The index has to be set before StartCommon, which passes it to the manager when the page
        // registers at once.
        mPageIndex = mIndex;
        InitBaseScript();
        StartCommon();
    }
    void StartCommon() override {
        if (!mRegisterAtOnce) return PageBaseScript::StartCommon();
        // The page goes inactive and gets its finish listener before it registers, because the
        // manager may act on the page as soon as it knows it. The listener captures the manager
        // and not the page.
        Owner()->SetActive(false);
        ScreensManager* manager = ScreensManager::Instance();
        on_screen_finish.Add([manager](bool s, int n, bool k, bool l) { manager->OnScreenFinished(s, n, k, l); });
        manager->PageInitFinished(mPageIndex, Owner());
    }
    void OnStartScreen() override {
        HandleMarksOnUI();
        TurnOffAllMarks();
        HideOnGoingAnimation();
        // The page needs a child named Canvas. Children whose names are not hot spot names stay as
        // they were, so taps on them can fall through to the background.
        for (auto* child : Owner()->Find("Canvas")->Children())
            if (IsHotSpotName(child->Name())) EnableUI(child);
        if (mShowPause) ScreensManager::Instance()->PauseButtonEnabled(true);
        eng::Log::Message("fixture page " + std::to_string(mPageIndex) + " started at section " +
                          std::to_string(mPageCurrentSection));
    }
    void OnUIPress(eng::SceneObject* ui) override {
        const std::string& name = ui->Name();
        // Logged before the name is looked at, so a hot spot without a branch below, such as
        // DTDecor, still leaves a line for the tests to find.
        eng::Log::Message("fixture press " + name);
        if (name == "UIFinish") SendScreenFinishedEvent(mFinishSaves, mFinishNext);
        else if (name == "UICheckpoint") SaveCheckpoint(1);
        else if (name == "UIFlow") SendGameFlowEventWithCheck(5);
        else if (name == "UIBusy") ShowONGoingAnimation();
        else if (name == "UISound") AudioManager::Instance()->PlaySound2("fixture_loop", true);
        else if (name == "UIBadNext") SendScreenFinishedEvent(false, 7);
        else if (name == "UIMissingRow") StartStepWithoutRow();
    }

    struct Step {
        std::string_view name;
    };
    // The table holds just "Wave", so the search for "Bow" gives null and the method returns with
    // the animation already marked as going on. Nothing here takes that mark back; the test checks
    // that the page answers taps again after the failed lookup.
    void StartStepWithoutRow() {
        static constexpr Step STEPS[] = {{.name = "Wave"}};
        ShowONGoingAnimation();
        const Step* step = PageRow(*this, "STEPS", "Bow", std::span<const Step>(STEPS),
                                   [](const Step& row) { return row.name == "Bow"; });
        if (!step) return;
        eng::Log::Message("fixture step " + std::string(step->name));
    }
};

// A file that cannot be opened gives an empty string, which Play turns into an empty trace.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

namespace flowtest {

std::vector<nlohmann::json> Run::All(const std::string& type,
                                     const std::function<bool(const nlohmann::json&)>& match) const {
    std::vector<nlohmann::json> out;
    for (auto& r : trace)
        if (r.value("type", "") == type && (!match || match(r))) out.push_back(r);
    return out;
}

// The slack of 1e-9 lets a caller pass a time taken from another record and still match a line
// logged at that same moment.
double Run::LogTime(const std::string& text, double from) const {
    for (auto& r : trace)
        if (r.value("type", "") == "log" && r["t"].get<double>() >= from - 1e-9 &&
            r.value("text", "").find(text) != std::string::npos)
            return r["t"].get<double>();
    return -1;
}

// Counts records, not occurrences: a line that holds the text twice adds one.
int Run::LogCount(const std::string& text) const {
    int n = 0;
    for (auto& r : trace)
        if (r.value("type", "") == "log" && r.value("text", "").find(text) != std::string::npos) ++n;
    return n;
}

// Indexing the null result with a key gives null again, so a comparison with a number fails the
// test instead of throwing.
nlohmann::json Run::LastSave() const {
    auto saves = All("save");
    return saves.empty() ? nlohmann::json() : saves.back();
}

// Writes silence as 16-bit mono PCM. For 0.1 s that is 800 samples and 1600 data bytes, so the
// size field holds 1636 and the file has 1644 bytes.
void WriteWav(const fs::path& file, float seconds) {
    const uint32_t rate = 8000;
    uint32_t samples = uint32_t(seconds * rate);
    uint32_t bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Numbers go out in the machine's own byte order, and the format wants the low byte first, so
    // this relies on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // 36 is what follows this field before the samples: 4 bytes of "WAVE", 8 + 16 for the format
    // block and 8 for the data header.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string silence(bytes, '\0');
    out.write(silence.data(), std::streamsize(silence.size()));
}

fs::path MakeAssets() {
    static fs::path assets;
    if (!assets.empty()) return assets;
    assets = RunTempFolder("flow-assets");
    const fs::path game = ADRIAN_ASSETS;
    for (const char* folder : {"templates", "clips", "localization"})
        fs::copy(game / folder, assets / folder, fs::copy_options::recursive);
    fs::copy(fs::path(ADRIAN_TEST_FIXTURES) / "flow" / "scenes", assets / "scenes", fs::copy_options::recursive);
    for (const char* folder : {"General", "Splash", "Page01", "Page02"}) {
        // An output stream does not create missing folders, so each one must exist before its
        // sound is written.
        fs::create_directories(assets / "sounds" / folder);
        WriteWav(assets / "sounds" / folder / "background_music.wav", 4.0f);
    }
    WriteWav(assets / "sounds" / "General" / "ButtonClick.wav", 0.1f);
    WriteWav(assets / "sounds" / "General" / "BadUIClick.wav", 0.1f);
    WriteWav(assets / "sounds" / "Page01" / "fixture_loop.wav", 1.0f);
    return assets;
}

Run Play(const std::string& script, const fs::path& data, const std::string& scene) {
    fs::path work = TempFolder("flow-run");
    fs::path scriptFile = work / "script.txt";
    fs::path traceFile = work / "trace.jsonl";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(scriptFile) << script;
    std::string assets = MakeAssets().string();
    std::vector<std::string> args{"adrian", "--headless", "--script", scriptFile.string(), "--trace",
                                  traceFile.string(), "--data-dir", data.string(), "--assets", assets,
                                  "--scene", scene, "--seed", "7"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before RunApp
    // returns.
    for (auto& a : args) argv.push_back(a.data());
    Run run;
    run.data = data;
    run.status = RunApp(int(argv.size()), argv.data(),
                        [](eng::ComponentRegistry& r) { r.Register<FlowTestPageScript>(); });
    // Read after RunApp has returned. A line that is not valid JSON throws and fails the test.
    std::istringstream lines(ReadAll(traceFile));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

} // namespace flowtest
