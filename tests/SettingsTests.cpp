// The player's settings: the pause panel's sound, music and language, kept
// in settings.json beside the save cipher settings, on the live game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "LiveGameTestSupport.h"
#include "app/App.h"
#include "app/AssetCheck.h"
#include "app/PlayerSettingsStart.h"
#include "core/GameManagerScript.h"
#include "persistence/PlayerSettings.h"
#include "persistence/SaveCipherSettings.h"
#include "platform/Audio.h"
#include "platform/Localization.h"
#include "screens/page01/Page01Script.h"

using livegame::json;
using livegame::LiveGame;
using livegame::PageGame;
using livegame::TempFolder;
namespace fs = std::filesystem;

namespace {

// Expected speech texts are looked up in these tables instead of being copied into the tests, and
// the language choice cases take the set of bundled languages from this folder.
const fs::path LOCALIZATION = fs::path(ADRIAN_ASSETS) / "localization";

// Binary mode keeps the bytes exactly as given, which the broken-file cases rely on when they
// compare settings.json with the text they wrote. The stream closes on return, so the file is
// complete before a game or a reader opens it.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A file that can't be opened reads as an empty string, not as an error, so a comparison with
// known content still fails when the file is absent.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parsing throws on an absent or malformed file, so a test that expects kept settings fails here
// instead of comparing against an empty value.
json SettingsFile(const fs::path& data) { return json::parse(ReadText(data / "settings.json")); }

// The pause panel opened by the back key, one setting tapped, the panel closed.
std::string InPanel(const std::string& taps) { return "back\nwait 0.1\n" + taps + "back\nwait 0.1\n"; }

// A label that isn't found gives an empty string, so the comparison with the expected wording
// fails and the test doesn't crash on a null pointer.
std::string Text(LiveGame& game, const std::string& label) {
    auto* text = game.Get<eng::TextLabel>(label);
    return text ? text->Text() : std::string();
}

// The English text of a term, read from the bundled table itself.
std::string TableText(const std::string& language, const std::string& file, const std::string& term) {
    // `file` is the middle part of the file name with its leading dot: "English", ".page01" and a
    // term read English.page01.json. A term the table lacks yields a JSON null, and
    // get<std::string>() then throws, so a wrong term can't pass as empty text.
    return json::parse(ReadText(LOCALIZATION / (language + file + ".json")))[term].get<std::string>();
}

// Every operation that starts a sound, from `from` on.
std::vector<json> Starts(const livegame::Trace& trace, double from) {
    // A resume counts as a start because it makes held sound audible again. The 1e-9 of slack
    // keeps a record made at the very moment `from` despite rounding in the stored time.
    return trace.All("sound", [&](const json& r) {
        return r["t"].get<double>() >= from - 1e-9 && (r["op"] == "play" || r["op"] == "one_shot" || r["op"] == "resume");
    });
}

// gtest builds a new fixture object for each test, so mData is set anew each time. Games that one
// test starts in turn share it, which is how a later run finds what an earlier one kept.
class SettingsTest : public testing::Test {
protected:
    void TearDown() override {
        // The next test's game loads its own language; the table is shared by the process.
        eng::Localization::Load(LOCALIZATION.string(), "English");
    }
    fs::path mData = TempFolder("settings");
};

} // namespace

// Sound is switched off early, the whole walkthrough is played, and the trace must hold no start
// from that moment on. Switching it on again must then produce at least one.
TEST_F(SettingsTest, SoundOffSilencesEveryPlayOfTheWholePageAndSoundOnBringsTheMusicBack) {
    LiveGame game(mData, "Page1Scene");
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 1\n" + InPanel("tap SoundButton\n")));
    // Taken after the panel has closed, so the music that started in the first second lies before
    // it and isn't counted against the muted part.
    double off = game.Time();
    EXPECT_EQ(Text(game, "SoundButtonLabel"), "Sound: off");
    ASSERT_NO_FATAL_FAILURE(game.Play(livegame::ReadWalkthrough("Page1.txt")));
    auto trace = game.ReadTrace();
    // Without this, a walkthrough that stopped early would also show no sounds and the silence
    // check below would pass for the wrong reason.
    ASSERT_GE(trace.LogTime("Loading new scene: Page2Scene"), 0) << "the whole page was played";
    // Plays from before the switch prove that the trace records sounds at all, so an empty list
    // afterwards means silence.
    EXPECT_GT(trace.All("sound", [](const json& r) { return r["op"] == "play"; }).size(), 0u);
    // gtest evaluates the streamed message only when the expectation fails, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(Starts(trace, off).empty()) << Starts(trace, off).front().dump();
    EXPECT_GE(trace.SoundTime("backgroundMusicChannel", "pause", "background_music"), 0) << "the music is held";

    ASSERT_NO_FATAL_FAILURE(game.Play(InPanel("tap SoundButton\n")));
    // The trace is read again because the earlier copy ends before the second visit to the panel.
    auto after = game.ReadTrace();
    EXPECT_FALSE(Starts(after, off + 1).empty()) << "sound is on again";
}

TEST_F(SettingsTest, MusicStepsScaleThePlayingMusicAndTheNextRunStartsAtTheKeptVolume) {
    LiveGame game(mData, "Page1Scene");
    // Held across steps, so each step makes sure that it is still there.
    eng::Ref<eng::AudioChannel> music = game.Get<eng::AudioChannel>("backgroundMusicChannel");
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.5\n"));
    ASSERT_TRUE(music);
    ASSERT_TRUE(music->IsPlaying());
    struct Step {
        const char* tap;
        float volume;
        const char* label;
    };
    // The volume starts at 1.0 and moves by 0.25 a tap: 0.75, 0.5, up to 0.75, then 0.5, 0.25, 0.
    // The seventh tap pushes down at the bottom and must stay at 0, and the next tap up must give
    // 0.25, which shows that no step below zero was counted. These quarters are exact in binary,
    // so the plain comparisons with the file and the trace below are sound.
    const Step steps[] = {{"MusicDownButton", 0.75f, "Music: 75%"}, {"MusicDownButton", 0.5f, "Music: 50%"},
                          {"MusicUpButton", 0.75f, "Music: 75%"},   {"MusicDownButton", 0.5f, "Music: 50%"},
                          {"MusicDownButton", 0.25f, "Music: 25%"}, {"MusicDownButton", 0.0f, "Music: off"},
                          {"MusicDownButton", 0.0f, "Music: off"},  {"MusicUpButton", 0.25f, "Music: 25%"}};
    for (const Step& step : steps) {
        // Each step opens and closes the panel again, so the volume is checked on the channel
        // after play has gone on, not just while the panel is up.
        ASSERT_NO_FATAL_FAILURE(game.Play(InPanel(std::string("tap ") + step.tap + "\n")));
        ASSERT_TRUE(music);
        EXPECT_FLOAT_EQ(music->Volume(), step.volume) << step.tap;
        EXPECT_EQ(Text(game, "MusicLevelLabel"), step.label);
    }
    EXPECT_EQ(SettingsFile(mData)["player"]["musicVolume"], 0.25);

    ASSERT_NO_FATAL_FAILURE(game.Play("restart\nwait 0.5\n"));
    // One play is expected per run. A third record would mean that a volume step had restarted the
    // music instead of scaling what was already playing.
    auto plays = game.ReadTrace().All("sound", [](const json& r) {
        return r["channel"] == "backgroundMusicChannel" && r["op"] == "play";
    });
    ASSERT_EQ(plays.size(), 2u);
    // A play record carries the volume at its start, so the first one still says 1.0 although the
    // steps lowered that same music later.
    EXPECT_EQ(plays[0]["volume"], 1.0);
    EXPECT_EQ(plays[1]["volume"], 0.25) << "the restarted run plays its music at the kept step";
}

TEST_F(SettingsTest, LanguageChangeRedrawsEveryTextAndResizesTheBubbleOnScreen) {
    PageGame<Page01Script> game(mData, "Page1Scene");
    // The overlay's box, held across steps, so each step makes sure that it is still there.
    eng::Ref<SpeechBoxManager> box = game.Get<SpeechBoxManager>("SpeechBox1");
    ASSERT_TRUE(box);
    // These raw pointers are used only to reach the components, before any further frame is
    // played. What is needed across frames is held in the Refs below, which can be tested again.
    eng::SceneObject* label = box->Owner()->FindDescendant("SpeechBoxText");
    eng::SceneObject* bubble = box->Owner()->FindDescendant("SpeechBoxImage");
    ASSERT_TRUE(label && bubble) << "SpeechBox1 has no SpeechBoxText or SpeechBoxImage";
    eng::Ref<eng::TextLabel> text = label->GetComponent<eng::TextLabel>();
    eng::Ref<eng::RectTransform> image = bubble->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(text && image);
    // A line short enough for its box to follow the text's width.
    auto fits = [&] {
        return box && text && box->SpeechTextState() == SpeechTextStateEnum::Shown && !text->AutoSize();
    };
    // The wait is bounded at 1200 frames. The loop also ends when the bound is reached, so the
    // condition is asserted once more after it.
    for (int frame = 0; frame < 1200 && !fits(); ++frame) ASSERT_NO_FATAL_FAILURE(game.Frame());
    ASSERT_TRUE(fits());
    ASSERT_FALSE(box->SpeechBubbleTexts().empty());
    // A copy of the term, since the same line is looked up again in Spanish after more frames have
    // run.
    const std::string term = box->SpeechBubbleTexts().front().speechText;
    EXPECT_EQ(text->Text(), TableText("English", ".page01", term));
    float englishWidth = image->Size().x;

    // The panel is opened in a step of its own and the time taken after it. Term records from
    // `change` on therefore belong to the language change and not to the opening of the panel,
    // which stays open for the checks that follow.
    ASSERT_NO_FATAL_FAILURE(game.Play("back\nwait 0.1\n"));
    double change = game.Time();
    ASSERT_NO_FATAL_FAILURE(game.Play("tap LanguageButton\nwait 0.1\n"));
    ASSERT_TRUE(text && image);
    EXPECT_EQ(text->Text(), TableText("Spanish", ".page01", term));
    ASSERT_FALSE(text->AutoSize());
    // The width must follow the new text by the same rule, its preferred width plus 70. The next
    // check, that it differs from the English width, rules out a bubble that was simply left
    // alone.
    EXPECT_FLOAT_EQ(image->Size().x, text->PreferredWidth() + 70.0f) << "sized by the new text while the game stands still";
    EXPECT_NE(image->Size().x, englishWidth);
    EXPECT_EQ(Text(game, "PausedTitle"), "Pausa");
    EXPECT_EQ(Text(game, "ContinueButtonLabel"), "Continuar");
    EXPECT_EQ(Text(game, "LanguageButtonLabel"), "Idioma: español");
    EXPECT_EQ(Text(game, "MusicLevelLabel"), "Música: 100 %");

    // Label texts show only what those labels hold. The term records show that the other texts
    // were looked up again as well, including the page's own art and the line in the bubble.
    auto terms = game.ReadTrace().All("term", [&](const json& r) { return r["t"].get<double>() >= change - 1e-9; });
    auto shown = [&](const std::string& name) {
        return std::any_of(terms.begin(), terms.end(), [&](const json& r) { return r["term"] == name && r["found"]; });
    };
    for (const char* name : {"ui_paused", "ui_main_menu", "page_01_art_panel1", "page_01_art_place_A"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_TRUE(shown(term));
    // A single lookup that finds no Spanish line fails the test, and the dumped record names the
    // term.
    for (const json& record : terms) EXPECT_TRUE(record["found"].get<bool>()) << record.dump();
    EXPECT_EQ(SettingsFile(mData)["player"]["language"], "Spanish");
}

TEST_F(SettingsTest, ChoicesSurviveARestartAndTheFileKeepsTheSaveKeys) {
    // nlohmann's brace lists become an object when each element is a pair that begins with a
    // string, and an array otherwise. So this is an object with two keys, while {1, 2, 3} below
    // stays an array.
    const json save = {{"passPhrase", "otra frase"}, {"salt", "sal-de-mesa-42"}};
    // The settings file is in place before the save is written, so the save is made with these
    // cipher settings. The "mine" key means nothing to the game and stands for whatever else a
    // player keeps in the file.
    WriteText(mData / "settings.json", json{{"save", save}, {"mine", {1, 2, 3}}}.dump());
    ASSERT_NO_FATAL_FAILURE(livegame::WriteSave(mData, 21));
    {
        LiveGame game(mData, "Page1Scene");
        ASSERT_NO_FATAL_FAILURE(
            game.Play("wait 0.3\n" + InPanel("tap SoundButton\ntap MusicDownButton\ntap LanguageButton\n")));
        ASSERT_NO_FATAL_FAILURE(game.Play("restart\nwait 0.3\n"));
        EXPECT_FALSE(GameManagerScript::Instance()->playerData().general.soundsEnabled);
        EXPECT_FLOAT_EQ(GameManagerScript::Instance()->playerData().general.musicVolume, 0.75f);
        EXPECT_EQ(Text(game, "PausedTitle"), "Pausa");
        EXPECT_EQ(Text(game, "SoundButtonLabel"), "Sonido: apagado");
        EXPECT_EQ(eng::Localization::Language(), "Spanish");
        // The trace covers both runs, so the restart record gives the time from which no sound may
        // start. Exactly one such record is required, or the time would be ambiguous.
        auto trace = game.ReadTrace();
        std::vector<json> restarts = trace.All("restart");
        ASSERT_EQ(restarts.size(), 1u);
        double restarted = restarts.front()["t"].get<double>();
        EXPECT_TRUE(Starts(trace, restarted).empty()) << "the second run starts without a sound";
    }
    // Read only after the block above has destroyed the game, so this is the file as the finished
    // run left it.
    json file = SettingsFile(mData);
    EXPECT_EQ(file["save"], save);
    EXPECT_EQ(file["mine"], json({1, 2, 3}));
    // The whole section is compared, so an extra or lost key fails too. One step down gives 0.75,
    // and "hints" is written although the panel never touched it.
    EXPECT_EQ(file["player"], json({{"soundsEnabled", false}, {"musicVolume", 0.75}, {"hints", true}, {"language", "Spanish"}}));
    EXPECT_EQ(livegame::SavedPoint(mData), 21) << "the save still opens with the file's own cipher settings";
}

// `saveLoads` also decides what must happen to the file: where it is true the panel writes the
// settings, and where it is false both settings.json and the save must stay byte for byte as they
// were.
struct BrokenCase {
    const char* name;
    std::string settings;
    bool saveLoads;  // the save cipher settings themselves are readable
};

// The parameter comes through WithParamInterface because SettingsTest already derives from
// testing::Test. TestWithParam would bring in a second Test base.
class BrokenSettingsTest : public SettingsTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSettingsTest, KeepsTheDefaultsAndTheSave) {
    const BrokenCase& c = GetParam();
    // The save is made while no settings file exists, and the broken file is put beside it
    // afterwards. Its bytes are kept for the cases where nothing may touch it.
    ASSERT_NO_FATAL_FAILURE(livegame::WriteSave(mData, 21));
    const std::string saveFile = ReadText(mData / "cachebash1");
    WriteText(mData / "settings.json", c.settings);
    {
        LiveGame game(mData, "Page1Scene");
        ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.3\n" + InPanel("tap SoundButton\ntap LanguageButton\n")));
        auto trace = game.ReadTrace();
        auto warnings = trace.All("log", [](const json& r) { return r["level"] == "warning"; });
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const json& r) {
            return r["text"].get<std::string>().starts_with("settings.json");
        })) << "a warning names the file";
        // The first record of the music channel predates the tap on the sound button, so it shows
        // what the broken file led to: a play at full volume, even where the file asked for 7.
        auto first = trace.All("sound", [](const json& r) { return r["channel"] == "backgroundMusicChannel"; });
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front()["op"], "play") << "the default: sound on";
        EXPECT_EQ(first.front()["volume"], 1.0);
        EXPECT_EQ(trace.LogCount("Data loaded"), c.saveLoads ? 1 : 0);
    }
    if (c.saveLoads) {
        EXPECT_EQ(livegame::SavedPoint(mData), 21);
        // The tap switches the default "on" to off, so a stored false proves that the panel's
        // write reached the file.
        EXPECT_EQ(SettingsFile(mData)["player"]["soundsEnabled"], false) << "a usable object is repaired by the panel";
    } else {
        EXPECT_EQ(ReadText(mData / "cachebash1"), saveFile) << "the save is never written over";
        EXPECT_EQ(ReadText(mData / "settings.json"), c.settings) << "an unusable file is never written over";
    }
}

// The first two texts don't yield a JSON object, so no cipher settings can be taken from them. The
// others are objects whose faulty parts lie outside the save settings, so the save still loads.
INSTANTIATE_TEST_SUITE_P(
    Settings, BrokenSettingsTest,
    testing::Values(BrokenCase{"NotJson", "{\"player\": {\"soundsEnabled\": fal", false},
                    BrokenCase{"NotAnObject", "[1, 2]", false},
                    BrokenCase{"PlayerNotAnObject", R"({"player": 5, "window": "big"})", true},
                    BrokenCase{"ValuesOfTheWrongKind",
                               R"({"player": {"soundsEnabled": "no", "musicVolume": 7, "language": 3}})", true},
                    BrokenCase{"LanguageNotBundled", R"({"player": {"language": "Klingon"}})", true},
                    // Nested past any stack before the game's keys: left out, the rest read.
                    BrokenCase{"SixtyThousandLevelsDeep",
                               "{\"notes\": " + std::string(60000, '[') + std::string(60000, ']') +
                                   ", \"player\": {\"hints\": true}}",
                               true},
                    BrokenCase{"SevenHundredFiftyLevelsDeep",
                               "{\"notes\": " + std::string(750, '[') + std::string(750, ']') + "}", true}),
    livegame::NameOf<BrokenCase>);

// Two values are refused, a volume given as text and a height of 3, and fall back to 1.0 and 720.
// Their neighbours in the same sections are still used. The absent language reads as empty and
// isn't reported, which is why each list holds one problem.
TEST(PlayerSettingsFile, ReadsEachKeyOnItsOwn) {
    auto data = TempFolder("settings-read");
    WriteText(data / "settings.json", R"({"player": {"soundsEnabled": false, "musicVolume": "loud"},
                                          "window": {"width": 900, "height": 3, "fullscreen": true}})");
    PlayerSettingsRead read = PlayerSettings::Read(data);
    EXPECT_FALSE(read.settings.soundsEnabled);
    EXPECT_FLOAT_EQ(read.settings.musicVolume, 1.0f);
    EXPECT_EQ(read.settings.language, "");
    EXPECT_EQ(read.settings.window.width, 900);
    EXPECT_EQ(read.settings.window.height, 720);
    EXPECT_TRUE(read.settings.window.fullscreen);
    ASSERT_EQ(read.playerProblems.size(), 1u);
    EXPECT_NE(read.playerProblems[0].find("\"player.musicVolume\""), std::string::npos);
    ASSERT_EQ(read.windowProblems.size(), 1u);
    EXPECT_NE(read.windowProblems[0].find("\"window.height\""), std::string::npos);
    EXPECT_TRUE(read.fileProblems.empty());
}

TEST(PlayerSettingsFile, WindowAndPlayerAreWrittenBesideEachOtherAndAFileProblemNeverQuotesTheText) {
    auto data = TempFolder("settings-write");
    // The window is written first and the player second. Reading both back shows that a write
    // replaces its own section and leaves the other.
    ASSERT_TRUE(PlayerSettings::WriteWindow(data, {1600, 900, true}));
    ASSERT_TRUE(PlayerSettings::WritePlayer(data, {true, 0.5f, "Spanish", {}}));
    PlayerSettingsRead read = PlayerSettings::Read(data);
    EXPECT_EQ(read.settings.window.width, 1600);
    EXPECT_TRUE(read.settings.window.fullscreen);
    EXPECT_EQ(read.settings.language, "Spanish");

    // The text breaks off inside a pass phrase. Parser messages from nlohmann quote the text last
    // read, so passing one on would put the phrase into the log.
    WriteText(data / "settings.json", R"({"save": {"passPhrase": "secreto)");
    read = PlayerSettings::Read(data);
    ASSERT_EQ(read.fileProblems.size(), 1u);
    EXPECT_EQ(read.fileProblems[0].find("secreto"), std::string::npos);
    // With a file that can't be parsed the write reports false instead of replacing it.
    EXPECT_FALSE(PlayerSettings::WritePlayer(data, {}));
}

// A file whose other keys would grow past the size limit when written again
// (each 1e2 is written back as 100.0) keeps only the game's own sections, so
// that neither the settings nor the save stop being written.
TEST(PlayerSettingsFile, AWriteNeverGrowsTheFilePastItsLimitAndKeepsTheSaveKeys) {
    auto data = TempFolder("settings-grow");
    // The array takes 4 bytes a number and stops at 921,600, so 230,400 numbers fit under the
    // 1,048,576 limit when read. Written back as "100.0" plus a comma they need 6 bytes each,
    // about 1,382,400, which is over it.
    std::string numbers = "[1e2";
    while (numbers.size() < 900 * 1024) numbers += ",1e2";
    numbers += "]";
    WriteText(data / "settings.json", R"({"save": {"salt": "sal"}, "numbers": )" + numbers + "}");
    EXPECT_TRUE(PlayerSettings::WritePlayer(data, {false, 0.5f, "Spanish", {}}));
    std::string written = ReadText(data / "settings.json");
    EXPECT_LE(written.size(), 1024u * 1024u);
    json file = json::parse(written);
    EXPECT_EQ(file["save"], json({{"salt", "sal"}}));
    EXPECT_FALSE(file.contains("numbers"));
    EXPECT_EQ(file["player"]["language"], "Spanish");
    EXPECT_TRUE(PlayerSettings::WriteWindow(data, {800, 600, false})) << "and the next write works too";
}

TEST(PlayerSettingsFile, IsWrittenCompactly) {
    auto data = TempFolder("settings-compact");
    // "deep" has 40 levels and is left out with a file problem, while the shallow "mine" is kept.
    // The expected text therefore lacks "deep" as well as the spaces and line breaks, and ends in
    // one newline.
    WriteText(data / "settings.json", "{\n  \"mine\": [1, 2],\n  \"deep\": " + std::string(40, '[') +
                                          std::string(40, ']') + "\n}\n");
    PlayerSettingsRead read = PlayerSettings::Read(data);
    ASSERT_EQ(read.fileProblems.size(), 1u);
    EXPECT_NE(read.fileProblems[0].find("\"deep\" nests deeper than"), std::string::npos);
    ASSERT_TRUE(PlayerSettings::WriteWindow(data, {800, 600, false}));
    EXPECT_EQ(ReadText(data / "settings.json"),
              R"({"mine":[1,2],"window":{"width":800,"height":600,"fullscreen":false}})" "\n");
}

// The inputs stand in order of precedence: `given` from the command line, `kept` from the settings
// file, then the system's locales. English is the answer when none of them names a bundled
// language.
struct LanguageCase {
    const char* name;
    std::string given;
    std::string kept;
    std::vector<std::string> locales;
    std::string expected;
};

class LanguageChoiceTest : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoiceTest, PicksTheRunsLanguage) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(ChooseLanguage(c.given, c.kept, c.locales, LOCALIZATION), c.expected);
}

// In the case with three locales, fr_FR has no table and is passed over, es-MX gives Spanish, and
// en is never reached. The forms es_ES.UTF-8, es-MX and es must all lead to the same table. An
// unbundled kept language counts as none.
INSTANTIATE_TEST_SUITE_P(
    Settings, LanguageChoiceTest,
    testing::Values(LanguageCase{"NothingKeptIsEnglish", "", "", {}, "English"},
                    LanguageCase{"SystemLocaleOnTheFirstStart", "", "", {"es_ES.UTF-8"}, "Spanish"},
                    LanguageCase{"FirstBundledLocaleWins", "", "", {"fr_FR", "es-MX", "en"}, "Spanish"},
                    LanguageCase{"UnbundledLocaleIsEnglish", "", "", {"de_DE.UTF-8"}, "English"},
                    LanguageCase{"KeptBeatsTheLocale", "", "English", {"es"}, "English"},
                    LanguageCase{"UnbundledKeptAsksTheLocale", "", "Klingon", {"es"}, "Spanish"},
                    LanguageCase{"GivenBeatsEverything", "Spanish", "English", {"en_GB"}, "Spanish"}),
    livegame::NameOf<LanguageCase>);

TEST_F(SettingsTest, HeadlessRunsIgnoreTheMachinesLocale) {
    // The machine's locale, put back however the test ends.
    struct Locale {
        // Empty means that LANG was not set at all, and the destructor then unsets it instead of
        // leaving an empty value behind.
        std::optional<std::string> old;
        explicit Locale(const char* lang) {
            // The value is copied before setenv runs, because the pointer from getenv may no
            // longer be valid afterwards.
            if (const char* value = std::getenv("LANG")) old = value;
            ::setenv("LANG", lang, 1);
        }
        ~Locale() {
            if (old) ::setenv("LANG", old->c_str(), 1);
            else ::unsetenv("LANG");
        }
    } spanish("es_ES.UTF-8");
    // Created after the locale is changed, so the game starts under it, and destroyed before the
    // locale is put back.
    LiveGame game(mData, "Page1Scene");
    ASSERT_NO_FATAL_FAILURE(game.Play("wait 0.2\n"));
    EXPECT_EQ(Text(game, "PausedTitle"), "Paused");
    EXPECT_FALSE(fs::exists(mData / "settings.json")) << "a headless run writes no settings of its own";
}

TEST(LanguageOption, NamesABundledLanguageOrTheRunFails) {
    auto data = TempFolder("settings-option");
    std::string dir = data.string();
    // argv holds pointers into `dir`, so that string has to outlive the call. The count passed to
    // RunApp must match the eight entries here.
    const char* argv[] = {"adrian", "--headless", "--script", "none.txt", "--data-dir", dir.c_str(), "--language", "Klingon"};
    testing::internal::CaptureStderr();
    int status = RunApp(8, const_cast<char**>(argv), {});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--language Klingon is not bundled (bundled: English, Spanish)"), std::string::npos) << err;
}

TEST_F(SettingsTest, LanguageOptionShowsItsLanguageWithoutKeepingIt) {
    fs::path script = mData / "script.txt";
    WriteText(script, "wait 0.2\n" + InPanel("tap SoundButton\n"));
    fs::path trace = mData / "trace.jsonl";
    // Named strings keep the paths alive for both runs, since argv stores only their c_str()
    // pointers.
    std::string s = script.string(), d = mData.string(), t = trace.string();
    const char* argv[] = {"adrian", "--headless", "--script", s.c_str(), "--data-dir", d.c_str(), "--trace", t.c_str(),
                          "--scene", "Page1Scene", "--language", "Spanish"};
    ASSERT_EQ(RunApp(12, const_cast<char**>(argv), {}), 0);
    auto run = livegame::Trace::Read(trace);
    EXPECT_GE(run.All("term", [](const json& r) { return r["term"] == "ui_sound_off"; }).size(), 1u);
    EXPECT_EQ(eng::Localization::Language(), "Spanish");
    EXPECT_EQ(SettingsFile(mData)["player"]["language"], "Spanish")
        << "with no language kept yet, the one shown is kept";

    // The same arguments run again, now over a file that keeps English. The sound tap makes the
    // game write its settings once more, and the language from the option must not slip into that
    // write.
    WriteText(mData / "settings.json", R"({"player": {"language": "English"}})");
    ASSERT_EQ(RunApp(12, const_cast<char**>(argv), {}), 0);
    EXPECT_EQ(SettingsFile(mData)["player"]["language"], "English") << "a kept language stays kept";
}

TEST(AssetCheck, ReportsEveryTermMissingInAnyBundledLanguage) {
    auto assets = TempFolder("settings-assets");
    // The check runs on a full copy, so dropping terms leaves the bundled pack untouched.
    fs::copy(ADRIAN_ASSETS, assets, fs::copy_options::recursive);
    auto drop = [&](const std::string& file, const std::string& term) {
        json table = json::parse(ReadText(assets / "localization" / file));
        table.erase(term);
        WriteText(assets / "localization" / file, table.dump(2));
    };
    drop("Spanish.json", "ui_sound_off");
    drop("Spanish.json", "language_code");
    // The whole list is compared, so any other gap in the pack fails the test too. The first term
    // is missed through the template that needs it, the second by setting the Spanish table
    // against the English one.
    const std::vector<std::string> expected = {
        "template GameMenuCanvas (needed by GameMenuCanvasScript): term \"ui_sound_off\" has no Spanish line",
        "localization Spanish: term \"language_code\" has no Spanish line (English has one)"};
    EXPECT_EQ(CheckAssets(assets), expected);
}
