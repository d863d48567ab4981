// The audio manager: channels, clip lookup, the player's sound settings,
// pause and continue, delayed plays and the music across screens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolders.h"
#include "core/GameManagerScript.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "screens/main/MainScreenSounds.h"
#include "screens/page01/Page01Sounds.h"
#include "screens/page02/Page02Sounds.h"
#include "screens/page03/Page03Sounds.h"

namespace fs = std::filesystem;

namespace {

// 8-bit mono at 1000 bytes a second: the file's length is its duration.
void WriteWav(const fs::path& file, float seconds) {
    // An ofstream does not create folders, so the sound's folder has to be there before the file
    // is opened. Files that share a folder are no problem, as create_directories accepts one that
    // already exists.
    fs::create_directories(file.parent_path());
    // RIFF numbers are stored lowest byte first, so the value is shifted out a byte at a time and
    // the result does not depend on the machine's own byte order: 1000 (0x3E8) is written as E8 03
    // 00 00.
    auto le32 = [](std::ofstream& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::ofstream& out, uint16_t v) {
        out.put(char(v & 0xFF));
        out.put(char(v >> 8));
    };
    // One byte per sample at 1000 samples a second, so 0.5 s becomes 500 bytes. Rounding keeps a
    // float product that falls just short of a whole number from losing a byte.
    uint32_t bytes = uint32_t(std::lround(seconds * 1000));
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows its own eight bytes: 4 for "WAVE", 24 for the format chunk
    // with its header, 8 for the data chunk's header, then the samples. A 0.5 s file gets 536.
    le32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    le32(out, 16);
    le16(out, 1);     // PCM
    le16(out, 1);     // mono
    le32(out, 1000);  // samples a second
    le32(out, 1000);  // bytes a second
    // Bytes in one frame, one channel times one byte. It has to agree with the rate and bit-depth
    // fields around it, since 1000 samples a second at one byte each is what gives the 1000 bytes
    // a second above.
    le16(out, 1);
    le16(out, 8);
    out.write("data", 4);
    le32(out, bytes);
    // Samples of 8-bit WAV are unsigned, so 0x80 is the middle of the range and means silence;
    // zero would be full negative deflection. The durations in SOUND_FILES all come to even byte
    // counts, so the chunk needs no pad byte.
    out << std::string(bytes, char(0x80));
}

// One file for SetUp to write, as assets/sounds/<folder>/<name>.wav. The tests rely on the
// durations for playback positions and on the number of rows per folder for the counts in the log,
// so a changed or added row can alter what they must expect.
struct SoundFile {
    const char* folder;
    const char* name;
    float seconds;
};

// Page 1 has its own "ButtonClick" to tell screen clips from general ones;
// page 2 has no music.
const SoundFile SOUND_FILES[] = {
    {"General", "AdrianWalkCycleFast", 0.5f},
    {"General", "BadUIClick", 0.2f},
    {"General", "ButtonClick", 0.2f},
    {"Splash", "background_music", 4.0f},
    {"Splash", "Thunder", 1.0f},
    {"Page01", "background_music", 8.0f},
    {"Page01", "background_music2", 8.0f},
    {"Page01", "ButtonClick", 2.0f},
    {"Page01", "C_Put_Ball", 3.0f},
    {"Page01", "Cat_Jump", 3.0f},
    {"Page02", "Door_Open", 3.0f},
    {"Page03", "background_music", 5.0f},
};

// Hears nothing; remembers what it was asked to do.
class RecordingAudioDevice : public eng::AudioDevice {
public:
    // One call on the device. The channel is empty for an unload, which belongs to no channel, and
    // the clip and folder are empty when the channel had no clip at the time.
    struct Op {
        std::string op, channel, clip, folder;
        float volume = 0;
    };
    // In order of the calls. Tests clear it right before the action they measure, so that the
    // plays used to set up the situation are not counted.
    std::vector<Op> ops;

    void Play(eng::AudioChannel& c) override { Record("play", c, c.Clip().get(), c.Volume()); }
    // A one-shot brings its own clip and volume, so these are recorded in place of the channel's.
    // That is how the volume test can compare one-shots with ordinary plays in the same field.
    void PlayOneShot(eng::AudioChannel& c, const eng::SoundClip& clip, float volume) override {
        Record("one_shot", c, &clip, volume);
    }
    void Pause(eng::AudioChannel& c) override { Record("pause", c, c.Clip().get(), c.Volume()); }
    void Resume(eng::AudioChannel& c) override { Record("resume", c, c.Clip().get(), c.Volume()); }
    void Stop(eng::AudioChannel& c) override { Record("stop", c, c.Clip().get(), c.Volume()); }
    void Unload(eng::SoundClip& clip) override { ops.push_back({"unload", "", clip.name, clip.folder, 0}); }

    // Filters by channel and keeps the order of calls. Unloads carry no channel name, so they do
    // not turn up for a named channel; Unloaded searches for those.
    std::vector<Op> On(const std::string& channel) const {
        std::vector<Op> out;
        for (auto& op : ops)
            if (op.channel == channel) out.push_back(op);
        return out;
    }
    // The folder has to match as well as the name, because names such as "ButtonClick" and
    // "background_music" exist in several folders. The search goes back to the last time the
    // record was cleared.
    bool Unloaded(const std::string& folder, const std::string& clip) const {
        for (auto& op : ops)
            if (op.op == "unload" && op.folder == folder && op.clip == clip) return true;
        return false;
    }

private:
    // A channel is known by the name of the scene object that owns it, which is what the channel
    // constants below hold. The clip may be null, for example when a channel that never played is
    // stopped.
    void Record(const char* op, eng::AudioChannel& c, const eng::SoundClip* clip, float volume) {
        ops.push_back({op, c.Owner()->Name(), clip ? clip->name : "", clip ? clip->folder : "", volume});
    }
};

// Names of the objects below the audio manager's owner. They serve both to find a channel and to
// recognise it in the device's record. The unnumbered "soundsChannel" is the one PlaySound uses.
const char* const GENERAL = "soundsChannelGeneral";
const char* const CHANNEL1 = "soundsChannel";
const char* const CHANNEL2 = "soundsChannel2";
const char* const CHANNEL3 = "soundsChannel3";
const char* const MUSIC = "backgroundMusicChannel";

// Gives each test real sound files, a world that plays to the recording device, and an initialised
// audio manager with no screen prepared yet. Tests that need screen clips call
// PrepareAudioForScreen or StartScreen first.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = TempFolder("audio");
        // The files have to be written before the audio manager is initialised, because that is
        // when it loads the general clips.
        for (auto& f : SOUND_FILES) WriteWav(mRoot / "assets" / "sounds" / f.folder / (std::string(f.name) + ".wav"), f.seconds);
        eng::Log::SetEcho(false);
        // Singletons outlive a single test, so they are reset before the first Instance call
        // below; otherwise channels, flags and settings of the previous test would carry over.
        SingletonRegistry::ResetAll();
        eng::DataFolder::SetPath(mRoot / "data");
        mWorld = std::make_unique<eng::World>(eng::WorldSettings{mRoot / "assets", {1920, 1080}}, mDevice, mText);
        GameManagerScript::Instance()->Initialize();
        // The capture starts after the game manager is initialised, so what that logs on the way
        // stays out of mInitializeLog.
        mLog = std::make_unique<eng::LogCapture>();
        audio = AudioManager::Instance();
        audio->Initialize();
        // The lines from Initialize are copied aside and the capture emptied, so a test can check
        // the loading messages and still start with an empty log of its own.
        mInitializeLog = LogTexts();
        mLog->Clear();
    }

    void TearDown() override {
        // The capture goes first, so nothing logged while the world is taken down reaches it. The
        // world goes next, while the device and text measurer it was given still exist.
        mLog.reset();
        mWorld.reset();
    }

    // What the screen flow manager does on a switch of screen.
    void StartScreen(int screenIndex, bool keepMusic = false) {
        // The music is stopped before the new screen's clips are prepared, unless it is to be
        // kept. StopAllSound does not do this, as it leaves the music channel alone.
        if (!keepMusic) audio->StopBackgroundMusic();
        audio->StopAllSound();
        audio->PrepareAudioForScreen(screenIndex, keepMusic);
        // Called even when the music is kept: on a screen without music it leaves the running
        // music untouched, and on one with music it replaces it.
        audio->PlayBackgroundMusicScreen();
    }

    void Run(float seconds) {
        // Time passes in fixed steps of 0.1 s, and the duration is rounded to whole steps: 1.5 s
        // is 15 steps, while anything under 0.05 s is none. Tests of delays therefore run well
        // past the end of the delay instead of exactly up to it.
        for (int i = 0, n = int(std::lround(seconds / 0.1f)); i < n; ++i) mWorld->Step(0.1f);
    }

    // Both lookups are dereferenced unchecked, so the name has to be one of the five channel
    // constants and Initialize must have run.
    eng::AudioChannel& Channel(const std::string& name) {
        return *audio->Owner()->Find(name)->GetComponent<eng::AudioChannel>();
    }
    // A reference to the live player data, so a value set through it takes effect from the audio
    // manager's next call, without telling it.
    General& Settings() { return GameManagerScript::Instance()->playerData().general; }
    // Returns copies without their log levels, so the result survives a later Clear. A test that
    // cares about the level reads mLog itself.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> out;
        for (auto& line : mLog->Lines()) out.push_back(line.text);
        return out;
    }

    fs::path mRoot;
    // Declared before mWorld, which is given this device and mText, so that both are destroyed
    // after it.
    RecordingAudioDevice mDevice;
    eng::TextMeasurer mText;
    std::unique_ptr<eng::World> mWorld;
    std::unique_ptr<eng::LogCapture> mLog;
    std::vector<std::string> mInitializeLog;
    AudioManager* audio = nullptr;
};

// ---- Sound names ----

struct SoundName {
    const char* constant;
    // A reference, so the string is read when the test runs and not when the table is built. The
    // order in which static objects are constructed therefore does not matter.
    const std::string& value;
};
// Takes the name and the value from the same token, so a row cannot pair one constant's name with
// another's value.
#define SOUND(group, c) {#c, group::c}
const SoundName SOUND_NAMES[] = {
    SOUND(AudioManager, Sound_general_AdrianWalkCycleFast), SOUND(AudioManager, Sound_general_AdrianWalkCycleSlow),
    SOUND(AudioManager, Sound_general_ButtonClick), SOUND(AudioManager, Sound_general_BadUIClick),
    SOUND(MainScreenSounds, Sound_splash_break_sound), SOUND(MainScreenSounds, Sound_splash_intro), SOUND(MainScreenSounds, Sound_splash_Thunder),
    SOUND(Page01Sounds, Music_page01_background_music2), SOUND(Page01Sounds, Music_page01_background_music3),
    SOUND(Page01Sounds, Sound_page01_C_Put_Ball), SOUND(Page01Sounds, Sound_page01_C_Take_Ball), SOUND(Page01Sounds, Sound_page01_Cat_Down),
    SOUND(Page01Sounds, Sound_page01_Cat_Jump), SOUND(Page01Sounds, Sound_page01_Cat_Jumps_Air), SOUND(Page01Sounds, Sound_page01_D_Drink_Coffee),
    SOUND(Page01Sounds, Sound_page01_D_Fall), SOUND(Page01Sounds, Sound_page01_D_Pull_Drawer), SOUND(Page01Sounds, Sound_page01_D_Push_Botton),
    SOUND(Page01Sounds, Sound_page01_D_Push_Botton_Cup), SOUND(Page01Sounds, Sound_page01_D_Take_Cup), SOUND(Page01Sounds, Sound_page01_D_Take_Spoon),
    SOUND(Page01Sounds, Sound_page01_E_Out), SOUND(Page01Sounds, Sound_page01_G_Wake_Hand_In), SOUND(Page01Sounds, Sound_page01_G_Wake_Sit_Down),
    SOUND(Page01Sounds, Sound_page01_G_Wake_Take_Key), SOUND(Page01Sounds, Sound_page01_C_Ball_Shake), SOUND(Page01Sounds, Sound_page01_C_Ball_Shake_Fast),
    SOUND(Page01Sounds, Sound_page01_C_Turn_Ball), SOUND(Page01Sounds, Sound_page01_G__Wake_Shirt_01), SOUND(Page01Sounds, Sound_page01_G__Wake_Shirt_02),
    SOUND(Page02Sounds, Sound_page02_Adrian_Put_Wheel), SOUND(Page02Sounds, Sound_page02_B_Broom_Drop_Screwdriver),
    SOUND(Page02Sounds, Sound_page02_B_Broom_Open), SOUND(Page02Sounds, Sound_page02_B_Broom_Up), SOUND(Page02Sounds, Sound_page02_B_Idle),
    SOUND(Page02Sounds, Sound_page02_D_Take_Broom), SOUND(Page02Sounds, Sound_page02_D_Take_Wheel), SOUND(Page02Sounds, Sound_page02_Door_Close),
    SOUND(Page02Sounds, Sound_page02_Door_Open), SOUND(Page02Sounds, Sound_page02_E_Screwdriver_Open), SOUND(Page02Sounds, Sound_page02_E_Try_Open),
    SOUND(Page02Sounds, Sound_page02_Hose_01_Grab), SOUND(Page02Sounds, Sound_page02_Hose_02_Grab), SOUND(Page02Sounds, Sound_page02_Hose_03_Grab),
    SOUND(Page02Sounds, Sound_page02_Turn_01), SOUND(Page02Sounds, Sound_page02_Turn_Back_01), SOUND(Page02Sounds, Sound_page02_Bla_Bla),
    SOUND(Page03Sounds, Sound_page03_B_Take_Bannana), SOUND(Page03Sounds, Sound_page03_B_Take_Paper), SOUND(Page03Sounds, Sound_page03_B_Take_Paper_Long),
    SOUND(Page03Sounds, Sound_page03_Bad_Beep), SOUND(Page03Sounds, Sound_page03_Bear_Drop), SOUND(Page03Sounds, Sound_page03_Bear_Mad),
    SOUND(Page03Sounds, Sound_page03_Bear_Noise), SOUND(Page03Sounds, Sound_page03_Beep_Eye), SOUND(Page03Sounds, Sound_page03_Beep_Mouth),
    SOUND(Page03Sounds, Sound_page03_Beep_Thumb), SOUND(Page03Sounds, Sound_page03_D_Down_Push_Button), SOUND(Page03Sounds, Sound_page03_D_Down_Ticket),
    SOUND(Page03Sounds, Sound_page03_D_Up_Eye), SOUND(Page03Sounds, Sound_page03_D_Up_Mouth), SOUND(Page03Sounds, Sound_page03_D_Up_Thumb),
    SOUND(Page03Sounds, Sound_page03_E_Kick), SOUND(Page03Sounds, Sound_page03_E_Kick_03), SOUND(Page03Sounds, Sound_page03_Good_Beep),
    SOUND(Page03Sounds, Sound_page03_Gorilla_Back), SOUND(Page03Sounds, Sound_page03_Gorilla_Eat_Loop), SOUND(Page03Sounds, Sound_page03_Gorilla_Mad),
    SOUND(Page03Sounds, Sound_page03_Pig_Mad), SOUND(Page03Sounds, Sound_page03_Tram_In_Out), SOUND(Page03Sounds, Sound_page03_Blink02),
};
#undef SOUND

TEST(AudioManagerNames, EverySoundIsItsConstantWithoutTheGroupPrefix) {
    // None of these is the beginning of another, so at most one fits a name.
    // "Sound_page01_G__Wake_Shirt_01" becomes "G__Wake_Shirt_01", with the double underscore kept.
    const std::string prefixes[] = {"Sound_general_", "Sound_splash_", "Music_page01_",
                                     "Sound_page01_",  "Sound_page02_", "Sound_page03_"};
    // The table is kept by hand, and the count notices a row lost by accident. A new constant
    // needs its row and a higher number here.
    EXPECT_EQ(std::size(SOUND_NAMES), 71u);
    for (auto& row : SOUND_NAMES) {
        std::string name = row.constant;
        // Stays empty when no prefix fits, so a constant with an unlisted prefix fails the
        // comparison unless its value is empty too.
        std::string expected;
        // These two sounds do not carry the name of their constant. They are handled before the
        // loop because the "Sound_splash_" prefix would fit them and give the wrong name.
        if (name == "Sound_splash_break_sound") expected = "00SplashPlay";
        else if (name == "Sound_splash_intro") expected = "IntroAnimation";
        else
            for (auto& prefix : prefixes)
                if (name.starts_with(prefix)) expected = name.substr(prefix.size());
        EXPECT_EQ(row.value, expected) << name;
    }
}

// ---- Loading ----

TEST_F(AudioManagerTest, InitializeMakesFiveChannelsAndLoadsTheGeneralClipsOnce) {
    for (const char* name : {GENERAL, CHANNEL1, CHANNEL2, CHANNEL3, MUSIC})
        EXPECT_NE(audio->Owner()->Find(name)->GetComponent<eng::AudioChannel>(), nullptr) << name;
    std::vector<std::string> names;
    for (auto* child : audio->Owner()->Children()) names.push_back(child->Name());
    // Compares the whole list, so an additional child or a different order of creation fails here
    // even though each channel could still be found by name.
    EXPECT_EQ(names, (std::vector<std::string>{GENERAL, CHANNEL1, CHANNEL2, CHANNEL3, MUSIC}));

    // Without two lines, end() - 2 below would point before the start of the vector. Just the last
    // two are compared, so Initialize may log other things before them.
    ASSERT_GE(mInitializeLog.size(), 2u);
    auto loaded = std::vector<std::string>(mInitializeLog.end() - 2, mInitializeLog.end());
    // Three is the number of "General" rows in SOUND_FILES.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Loading general sounds", "Number of general sounds loaded: 3"}));
    // A second call must notice that the clips are loaded and return without a word. The log was
    // emptied at the end of SetUp, so any line in it would come from this call.
    audio->PrepareGeneralSounds();
    EXPECT_TRUE(mLog->Lines().empty());
}

TEST_F(AudioManagerTest, ScreenSwitchUnloadsThePreviousScreensClipsAndLogsTheCounts) {
    audio->PrepareAudioForScreen(1, false);
    audio->PrepareAudioForScreen(2, false);
    // Five and one are the "Page01" and "Page02" rows of SOUND_FILES. The first call reports no
    // unloading, since no screen came before it.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Loading sounds for screen 1", "Number of sounds loaded: 5",
                                                    "UnLoading 5 sounds for previous screen",
                                                    "Loading sounds for screen 2", "Number of sounds loaded: 1"}));
    for (const char* clip : {"background_music", "background_music2", "ButtonClick", "C_Put_Ball", "Cat_Jump"})
        EXPECT_TRUE(mDevice.Unloaded("Page01", clip)) << clip;
    EXPECT_FALSE(mDevice.Unloaded("General", "ButtonClick"));

    // The clip belongs to page 1 and is in neither page 2 nor the general folder, so the lookup
    // fails. Door_Open then shows that the channel itself still works.
    audio->PlaySound2("Cat_Jump");
    EXPECT_FALSE(Channel(CHANNEL2).IsPlaying());
    audio->PlaySound2("Door_Open");
    EXPECT_TRUE(Channel(CHANNEL2).IsPlaying());
}

TEST_F(AudioManagerTest, ScreenClipsComeBeforeGeneralClipsExceptForTheGeneralChannel) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlaySound2("ButtonClick");
    EXPECT_EQ(Channel(CHANNEL2).Clip()->folder, "Page01");
    audio->PlayGeneralSound("ButtonClick");
    EXPECT_EQ(Channel(GENERAL).Clip()->folder, "General");
    // The general channel never takes a screen clip.
    audio->PlayGeneralSound("Cat_Jump");
    // The failed lookup leaves the channel as the previous call set it, so the old clip's name is
    // the proof.
    EXPECT_EQ(Channel(GENERAL).Clip()->name, "ButtonClick");

    audio->PrepareAudioForScreen(2, false);
    // Page 2 has no ButtonClick of its own, so the lookup falls through to the general one.
    audio->PlaySound3("ButtonClick");
    EXPECT_EQ(Channel(CHANNEL3).Clip()->folder, "General");
}

// ---- Channel numbering ----

struct ChannelRow {
    const char* what;
    std::function<void(AudioManager&)> op;
    const char* channel;
};

TEST_F(AudioManagerTest, EachPlayGoesToItsChannel) {
    audio->PrepareAudioForScreen(1, false);
    const ChannelRow rows[] = {
        {"PlayGeneralSound", [](AudioManager& a) { a.PlayGeneralSound("ButtonClick"); }, GENERAL},
        {"PlaySound", [](AudioManager& a) { a.PlaySound("Cat_Jump"); }, CHANNEL1},
        {"PlaySound2", [](AudioManager& a) { a.PlaySound2("Cat_Jump"); }, CHANNEL2},
        {"PlaySound3", [](AudioManager& a) { a.PlaySound3("Cat_Jump"); }, CHANNEL3},
    };
    for (auto& row : rows) {
        mDevice.ops.clear();
        row.op(*audio);
        // Exactly one operation means that no other channel was touched, which checking the
        // channel's name alone would not show.
        ASSERT_EQ(mDevice.ops.size(), 1u) << row.what;
        EXPECT_EQ(mDevice.ops[0].channel, row.channel) << row.what;
    }
}

TEST_F(AudioManagerTest, StopPauseAndContinueTouchOnlyTheirChannel) {
    audio->PrepareAudioForScreen(1, false);
    const ChannelRow stops[] = {
        {"StopGeneralSound", [](AudioManager& a) { a.StopGeneralSound(); }, GENERAL},
        {"StopSound", [](AudioManager& a) { a.StopSound(); }, CHANNEL1},
        {"StopSound2", [](AudioManager& a) { a.StopSound2(); }, CHANNEL2},
        {"StopSound3", [](AudioManager& a) { a.StopSound3(); }, CHANNEL3},
        {"StopBackgroundMusic", [](AudioManager& a) { a.StopBackgroundMusic(); }, MUSIC},
    };
    // The pause names lag one behind the channels: PauseSound1 acts on soundsChannel2 and
    // PauseSound2 on soundsChannel3. The partner of PauseSound2 is thus ContinueSound3, not
    // ContinueSound2.
    const ChannelRow pauses[] = {
        {"PauseGeneralSound", [](AudioManager& a) { a.PauseGeneralSound(); }, GENERAL},
        {"PauseSound", [](AudioManager& a) { a.PauseSound(); }, CHANNEL1},
        {"PauseSound1", [](AudioManager& a) { a.PauseSound1(); }, CHANNEL2},
        {"PauseSound2", [](AudioManager& a) { a.PauseSound2(); }, CHANNEL3},
    };
    // Row i has to continue what row i of the pauses stops, because the loop below pairs them by
    // index.
    const ChannelRow continues[] = {
        {"ContinueGeneralSound", [](AudioManager& a) { a.ContinueGeneralSound(); }, GENERAL},
        {"ContinueSound", [](AudioManager& a) { a.ContinueSound(); }, CHANNEL1},
        {"ContinueSound2", [](AudioManager& a) { a.ContinueSound2(); }, CHANNEL2},
        {"ContinueSound3", [](AudioManager& a) { a.ContinueSound3(); }, CHANNEL3},
    };
    // Brings all five channels back to playing before each row, whatever the previous row stopped
    // or paused. The record is cleared last so that these plays do not count as operations of the
    // row.
    auto playAll = [&] {
        audio->PlayGeneralSound("ButtonClick", true);
        audio->PlaySound("Cat_Jump");
        audio->PlaySound2("Cat_Jump", true);
        audio->PlaySound3("Cat_Jump", true);
        audio->PlayBackgroundMusicScreen();
        mDevice.ops.clear();
    };
    auto expectOnly = [&](const ChannelRow& row, const char* op) {
        // A failed ASSERT leaves just this lambda, which is enough to protect the ops[0] below;
        // the calling test goes on.
        ASSERT_EQ(mDevice.ops.size(), 1u) << row.what;
        EXPECT_EQ(mDevice.ops[0].channel, row.channel) << row.what;
        EXPECT_EQ(mDevice.ops[0].op, op) << row.what;
    };
    for (auto& row : stops) {
        playAll();
        row.op(*audio);
        expectOnly(row, "stop");
        EXPECT_FALSE(Channel(row.channel).IsPlaying()) << row.what;
    }
    for (size_t i = 0; i < std::size(pauses); ++i) {
        playAll();
        pauses[i].op(*audio);
        expectOnly(pauses[i], "pause");
        // Every continue but the matching one leaves the paused channel alone.
        mDevice.ops.clear();
        // The other channels are playing and were not paused by the manager, so their continues
        // have nothing to resume and must not reach the device at all.
        for (size_t j = 0; j < std::size(continues); ++j)
            if (j != i) continues[j].op(*audio);
        EXPECT_TRUE(mDevice.ops.empty()) << pauses[i].what;
        continues[i].op(*audio);
        expectOnly(continues[i], "resume");
        EXPECT_TRUE(Channel(pauses[i].channel).IsPlaying()) << continues[i].what;
    }
}

TEST_F(AudioManagerTest, StopAllSoundLeavesTheMusicPlaying) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlayBackgroundMusicScreen();
    audio->PlayGeneralSound("ButtonClick", true);
    audio->PlaySound("Cat_Jump");
    audio->PlaySound2("Cat_Jump");
    audio->PlaySound3("Cat_Jump");
    mDevice.ops.clear();
    audio->StopAllSound();
    std::vector<std::string> stopped;
    for (auto& op : mDevice.ops) stopped.push_back(op.op + " " + op.channel);
    // The order is checked too: general channel first, then the three numbered ones. The music
    // channel, which is playing at this point, must not appear.
    EXPECT_EQ(stopped, (std::vector<std::string>{"stop soundsChannelGeneral", "stop soundsChannel",
                                                 "stop soundsChannel2", "stop soundsChannel3"}));
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, PauseAllThenContinueAllResumesExactlyTheChannelsThatWerePlaying) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlayBackgroundMusicScreen();
    audio->PlayGeneralSound("ButtonClick", true);
    audio->PlaySound("Cat_Jump");
    audio->PlaySound3("Cat_Jump", true);  // channel 2 stays silent
    audio->PauseAllSounds();
    // Despite its name, PauseAllSounds covers the three numbered channels; the general channel and
    // the music play on.
    EXPECT_TRUE(Channel(GENERAL).IsPlaying());
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    for (const char* name : {CHANNEL1, CHANNEL2, CHANNEL3}) EXPECT_FALSE(Channel(name).IsPlaying()) << name;

    Run(1.0f);  // paused channels keep their place
    mDevice.ops.clear();
    audio->ContinueAllSounds();
    std::vector<std::string> resumed;
    for (auto& op : mDevice.ops) resumed.push_back(op.op + " " + op.channel);
    // Channel 2 had nothing playing when the pause came, so it got no flag and is not resumed.
    EXPECT_EQ(resumed, (std::vector<std::string>{"resume soundsChannel", "resume soundsChannel3"}));
    EXPECT_TRUE(Channel(CHANNEL1).IsPlaying());
    EXPECT_FALSE(Channel(CHANNEL2).IsPlaying());
    // A second of world time went by during the pause. Had the one-shot kept running, it would be
    // at 1.0 here.
    EXPECT_NEAR(Channel(CHANNEL1).OneShots().at(0).time, 0.0f, 1e-4);

    // The flags are spent: a second continue resumes nothing.
    mDevice.ops.clear();
    audio->ContinueAllSounds();
    EXPECT_TRUE(mDevice.ops.empty());
}

TEST_F(AudioManagerTest, ScreenSwitchClearsThePauseFlags) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlaySound2("Cat_Jump", true);
    audio->PauseSound1();
    // Preparing the same screen again is enough to clear the flags. The channel itself stays
    // paused, but the manager no longer knows that it paused it, so the continue below does
    // nothing.
    audio->PrepareAudioForScreen(1, false);
    audio->ContinueSound2();
    EXPECT_FALSE(Channel(CHANNEL2).IsPlaying());
    EXPECT_TRUE(Channel(CHANNEL2).IsPaused());
}

// ---- Playing ----

TEST_F(AudioManagerTest, TwoPlaySoundsOverlapButTwoPlaySound2sLeaveTheSecond) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlaySound("Cat_Jump");
    audio->PlaySound("C_Put_Ball");
    // PlaySound adds one-shots that run side by side on one channel, whereas PlaySound2 sets the
    // channel's single clip and so replaces what was there.
    ASSERT_EQ(Channel(CHANNEL1).OneShots().size(), 2u);
    EXPECT_EQ(Channel(CHANNEL1).OneShots()[0].clip->name, "Cat_Jump");
    EXPECT_EQ(Channel(CHANNEL1).OneShots()[1].clip->name, "C_Put_Ball");

    audio->PlaySound2("Cat_Jump");
    audio->PlaySound2("C_Put_Ball");
    EXPECT_EQ(Channel(CHANNEL2).Clip()->name, "C_Put_Ball");
    EXPECT_TRUE(Channel(CHANNEL2).IsPlaying());
}

TEST_F(AudioManagerTest, PlaySettingsGoOnTheChannel) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlayGeneralSound("ButtonClick", true);
    EXPECT_TRUE(Channel(GENERAL).Loop());
    audio->PlayGeneralSound("BadUIClick");
    // A play without the loop argument switches looping off again, so a channel does not inherit
    // it from the sound before.
    EXPECT_FALSE(Channel(GENERAL).Loop());
    EXPECT_EQ(Channel(GENERAL).Clip()->name, "BadUIClick");

    audio->PlaySound2("Cat_Jump", true, 0.0f, 1.0f, 1.5f);
    EXPECT_TRUE(Channel(CHANNEL2).Loop());
    EXPECT_FLOAT_EQ(Channel(CHANNEL2).Pitch(), 1.5f);

    // Set by hand to show that this PlaySound3 call leaves the channel's pitch alone, while
    // PlaySound2 above puts its own on the channel.
    Channel(CHANNEL3).SetPitch(0.5f);
    audio->PlaySound3("Cat_Jump", true);
    EXPECT_TRUE(Channel(CHANNEL3).Loop());
    EXPECT_FLOAT_EQ(Channel(CHANNEL3).Pitch(), 0.5f);
}

TEST_F(AudioManagerTest, VolumesFollowTheSettingsAtEveryCall) {
    audio->PrepareAudioForScreen(1, false);
    struct Row {
        const char* what;
        float soundsVolume, musicVolume;
        std::function<void(AudioManager&)> op;
        const char* channel;
        float volume;
    };
    // The expected volume is the matching setting times the call's own factor: channel 2 gets 0.4
    // * 0.5 = 0.2, the music 0.5 * 0.8 = 0.4. The setting that should not matter is 1, so using
    // the wrong one gives a different result.
    const Row rows[] = {
        {"general", 0.5f, 1.0f, [](AudioManager& a) { a.PlayGeneralSound("ButtonClick"); }, GENERAL, 0.5f},
        {"general again", 0.25f, 1.0f, [](AudioManager& a) { a.PlayGeneralSound("BadUIClick"); }, GENERAL, 0.25f},
        {"one-shot", 0.5f, 1.0f, [](AudioManager& a) { a.PlaySound("Cat_Jump"); }, CHANNEL1, 0.5f},
        {"one-shot again", 0.75f, 1.0f, [](AudioManager& a) { a.PlaySound("Cat_Jump"); }, CHANNEL1, 0.75f},
        {"channel 2", 0.4f, 1.0f, [](AudioManager& a) { a.PlaySound2("Cat_Jump", false, 0, 0.5f); }, CHANNEL2, 0.2f},
        {"channel 3", 0.8f, 1.0f, [](AudioManager& a) { a.PlaySound3("Cat_Jump", false, 0, 0.5f); }, CHANNEL3, 0.4f},
        {"music", 1.0f, 0.5f, [](AudioManager& a) { a.PlayBackgroundMusicScreen(-1, 0.8f); }, MUSIC, 0.4f},
        {"music again", 1.0f, 0.25f, [](AudioManager& a) { a.PlayBackgroundMusicScreen(); }, MUSIC, 0.25f},
    };
    for (auto& row : rows) {
        Settings().soundsVolume = row.soundsVolume;
        Settings().musicVolume = row.musicVolume;
        mDevice.ops.clear();
        row.op(*audio);
        // A call may cause more than one operation, so the last one is compared, and the list must
        // not be empty for back() to be valid.
        ASSERT_FALSE(mDevice.ops.empty()) << row.what;
        EXPECT_EQ(mDevice.ops.back().channel, row.channel) << row.what;
        EXPECT_NEAR(mDevice.ops.back().volume, row.volume, 1e-5) << row.what;
    }
}

TEST_F(AudioManagerTest, NothingPlaysWhileSoundsAreOff) {
    audio->PrepareAudioForScreen(1, false);
    Settings().soundsEnabled = false;
    const std::function<void(AudioManager&)> plays[] = {
        [](AudioManager& a) { a.PlayGeneralSound("ButtonClick"); },
        [](AudioManager& a) { a.PlaySound("Cat_Jump"); },
        [](AudioManager& a) { a.PlaySound2("Cat_Jump"); },
        [](AudioManager& a) { a.PlaySound2("Cat_Jump", false, 0.5f); },
        [](AudioManager& a) { a.PlaySound3("Cat_Jump"); },
        [](AudioManager& a) { a.PlaySound3("Cat_Jump", false, 0.5f); },
        [](AudioManager& a) { a.ContinueBackgroundMusicScreen(); },
    };
    for (auto& play : plays) play(*audio);
    // Longer than the 0.5 s delays above, so a delayed play that had been scheduled in spite of
    // the setting would show up now.
    Run(1.0f);
    EXPECT_TRUE(mDevice.ops.empty());
    // Not even a clip has been put on the channels, so these calls give up before they change
    // anything.
    for (const char* name : {GENERAL, CHANNEL1, CHANNEL2, CHANNEL3}) EXPECT_FALSE(Channel(name).Clip()) << name;

    // The music is made ready but stays silent.
    Settings().musicVolume = 0.5f;
    // Unlike the sounds, music has its clip, loop and volume set while sounds are off; just the
    // start is left out. The volume is 0.5 * 0.5 = 0.25.
    audio->PlayBackgroundMusicScreen(-1, 0.5f, false);
    EXPECT_EQ(Channel(MUSIC).Clip()->name, "background_music");
    EXPECT_FLOAT_EQ(Channel(MUSIC).Volume(), 0.25f);
    EXPECT_FALSE(Channel(MUSIC).Loop());
    EXPECT_FALSE(audio->IsBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, ContinueWhileSoundsAreOffSpendsTheFlagWithoutResuming) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlaySound2("Cat_Jump", true);
    audio->PauseSound1();
    Settings().soundsEnabled = false;
    // The attempt uses up the pause flag although nothing resumes. Switching sounds on afterwards
    // therefore does not bring the channel back through ContinueSound2.
    audio->ContinueSound2();
    EXPECT_TRUE(Channel(CHANNEL2).IsPaused());
    Settings().soundsEnabled = true;
    audio->ContinueSound2();
    EXPECT_TRUE(Channel(CHANNEL2).IsPaused());
}

TEST_F(AudioManagerTest, AnUnknownSoundPlaysNothingAndSaysNothing) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlaySound2("Cat_Jump", true);
    audio->PlaySound3("Cat_Jump", true);
    mDevice.ops.clear();
    // Preparing the screen logs its own lines, so they are dropped before the silence of the
    // unknown names is checked.
    mLog->Clear();
    audio->PlayGeneralSound("NoSuchSound");
    audio->PlaySound("NoSuchSound");
    audio->PlaySound2("NoSuchSound", false, 0.0f, 0.1f, 2.0f);
    audio->PlaySound3("NoSuchSound", false, 0.5f, 0.1f);
    // Lets the 0.5 s delay of the last call run out, to show that an unknown name does not leave a
    // play waiting either.
    Run(1.0f);
    EXPECT_TRUE(mDevice.ops.empty());
    EXPECT_TRUE(mLog->Lines().empty());
    EXPECT_EQ(Channel(CHANNEL2).Clip()->name, "Cat_Jump");
    // The pitch of 2 asked for with the unknown name was not applied: the lookup comes first, and
    // its failure leaves the clip, pitch and playback alone.
    EXPECT_FLOAT_EQ(Channel(CHANNEL2).Pitch(), 1.0f);
    EXPECT_TRUE(Channel(CHANNEL3).IsPlaying());
}

TEST_F(AudioManagerTest, SoundsBeforeAnyScreenComeFromTheGeneralClips) {
    audio->PlaySound3(AudioManager::Sound_general_AdrianWalkCycleFast, true);
    EXPECT_TRUE(Channel(CHANNEL3).IsPlaying());
    // No screen is prepared, so there is no music to find and the channel stays without a clip.
    // Sounds can still come from the general folder.
    audio->PlayBackgroundMusicScreen();
    EXPECT_FALSE(Channel(MUSIC).Clip());
}

// ---- Delayed plays ----

struct DelayedRow {
    const char* what;
    // The delay is left to each test, while the volume factor is fixed at 0.5. The volume test
    // depends on that factor.
    std::function<void(AudioManager&, float delay)> play;
    std::function<void(AudioManager&)> stop;
    const char* channel;
};
const DelayedRow DELAYED[] = {
    {"channel 2", [](AudioManager& a, float d) { a.PlaySound2("Cat_Jump", false, d, 0.5f); },
     [](AudioManager& a) { a.StopSound2(); }, CHANNEL2},
    {"channel 3", [](AudioManager& a, float d) { a.PlaySound3("Cat_Jump", false, d, 0.5f); },
     [](AudioManager& a) { a.StopSound3(); }, CHANNEL3},
};

TEST_F(AudioManagerTest, ADelayedPlaySoundsWhenTheDelayEndsEvenAfterAStop) {
    audio->PrepareAudioForScreen(1, false);
    for (auto& row : DELAYED) {
        row.play(*audio, 1.0f);
        EXPECT_FALSE(Channel(row.channel).IsPlaying()) << row.what;
        // Stopping the channel does not cancel the waiting play, which still starts when its delay
        // is over.
        row.stop(*audio);
        Run(0.5f);
        EXPECT_FALSE(Channel(row.channel).IsPlaying()) << row.what;
        // That makes 1.5 s in all for a delay of 1 s. The margin keeps the test independent of the
        // exact step in which the wait ends.
        Run(1.0f);
        EXPECT_TRUE(Channel(row.channel).IsPlaying()) << row.what;
        row.stop(*audio);
    }
}

TEST_F(AudioManagerTest, ADelayedPlayWaitsInGameTime) {
    audio->PrepareAudioForScreen(1, false);
    for (auto& row : DELAYED) {
        row.play(*audio, 0.5f);
        // At scale 0 the steps add no game time, so even 2 s of them do not use up the 0.5 s
        // delay. The scale has to go back to 1 before the next row.
        mWorld->SetTimeScale(0);
        Run(2.0f);
        EXPECT_FALSE(Channel(row.channel).IsPlaying()) << row.what;
        mWorld->SetTimeScale(1);
        Run(1.0f);
        EXPECT_TRUE(Channel(row.channel).IsPlaying()) << row.what;
        row.stop(*audio);
    }
}

TEST_F(AudioManagerTest, ADelayedPlayTakesTheClipOfTheMomentAtTheSoundsVolume) {
    audio->PrepareAudioForScreen(1, false);
    Settings().soundsVolume = 0.8f;
    for (auto& row : DELAYED) {
        row.play(*audio, 1.0f);
        // The volume is put on the channel when the play is asked for, not when it starts: 0.8 *
        // 0.5 = 0.4.
        EXPECT_FLOAT_EQ(Channel(row.channel).Volume(), 0.4f) << row.what;
        // Swaps the clip during the wait. The delayed start plays whatever the channel holds by
        // then, not the clip that was asked for.
        Channel(row.channel).SetClip(mWorld->Sounds().Get("C_Put_Ball"));
        Run(1.5f);
        EXPECT_TRUE(Channel(row.channel).IsPlaying()) << row.what;
        EXPECT_EQ(Channel(row.channel).Clip()->name, "C_Put_Ball") << row.what;
        // The play's own volume factor is not applied again after the wait.
        EXPECT_FLOAT_EQ(Channel(row.channel).Volume(), 0.8f) << row.what;
    }
}

// ---- Music ----

TEST_F(AudioManagerTest, SwitchingTheMusicContinuesAtTheSamePosition) {
    StartScreen(1);
    EXPECT_TRUE(Channel(MUSIC).Loop());
    // Both pieces of page 1 last 8 s, so this position exists in either and nothing has looped
    // yet.
    Run(1.5f);
    ASSERT_NEAR(Channel(MUSIC).Time(), 1.5f, 1e-3);
    audio->SwitchBackgroundMusic(Page01Sounds::Music_page01_background_music2);
    EXPECT_EQ(Channel(MUSIC).Clip()->name, "background_music2");
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    EXPECT_NEAR(Channel(MUSIC).Time(), 1.5f, 1e-3);
    Run(0.5f);
    EXPECT_NEAR(Channel(MUSIC).Time(), 2.0f, 1e-3);
}

TEST_F(AudioManagerTest, SwitchingStoppedMusicOnlyChangesTheClip) {
    StartScreen(1);
    audio->StopBackgroundMusic();
    mDevice.ops.clear();
    audio->SwitchBackgroundMusic("background_music2");
    EXPECT_EQ(Channel(MUSIC).Clip()->name, "background_music2");
    EXPECT_FALSE(audio->IsBackgroundMusicPlaying());
    // Stopped music has its clip exchanged without any call to the device; the next play will use
    // the new one.
    EXPECT_TRUE(mDevice.ops.empty());
}

TEST_F(AudioManagerTest, SwitchingToMusicTheScreenLacksWarnsAndKeepsTheMusic) {
    StartScreen(1);
    // General clips do not count as music of the screen.
    for (const char* name : {"background_music3", "BadUIClick"}) {
        // StartScreen and the previous round have logged lines, and the check below wants exactly
        // one.
        mLog->Clear();
        audio->SwitchBackgroundMusic(name);
        ASSERT_EQ(mLog->Lines().size(), 1u);
        EXPECT_EQ(mLog->Lines()[0].level, eng::LogLevel::Warning);
        EXPECT_EQ(mLog->Lines()[0].text,
                  std::string("No such sound resource ") + name + " can't switch background music");
        EXPECT_EQ(Channel(MUSIC).Clip()->name, "background_music");
        EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    }
}

TEST_F(AudioManagerTest, KeptMusicPlaysOnIntoAScreenWithoutMusicAndIsReplacedByOneWithMusic) {
    StartScreen(1);
    Run(1.0f);
    // Kept to compare the clip object itself, because Page01 and Page03 both have a clip called
    // "background_music".
    auto page1Music = Channel(MUSIC).Clip();
    mDevice.ops.clear();
    StartScreen(2, true);
    Run(1.0f);
    EXPECT_EQ(Channel(MUSIC).Clip(), page1Music);
    // The kept music is not merely restarted at the right place: its channel gets no call at all.
    // One second on page 1 and one on page 2 then give the 2 s below.
    EXPECT_TRUE(mDevice.On(MUSIC).empty());
    EXPECT_NEAR(Channel(MUSIC).Time(), 2.0f, 1e-3);
    // The clip is still being played, so the switch to page 2 must not unload it.
    EXPECT_FALSE(mDevice.Unloaded("Page01", "background_music"));

    StartScreen(3, true);
    EXPECT_EQ(Channel(MUSIC).Clip()->folder, "Page03");
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    EXPECT_NEAR(Channel(MUSIC).Time(), 0.0f, 1e-3);

    // Once its music is gone the kept folder is let go.
    StartScreen(0);
    // The record reaches back to before the switch to page 2, so this shows that Page01 has been
    // unloaded by now, not at which switch it happened.
    EXPECT_TRUE(mDevice.Unloaded("Page01", "Cat_Jump"));
    EXPECT_TRUE(mDevice.Unloaded("Page03", "background_music"));
}

TEST_F(AudioManagerTest, WithoutKeepingTheMusicTheNewScreensMusicStartsFromTheBeginning) {
    StartScreen(1);
    Run(1.0f);
    StartScreen(0);
    EXPECT_EQ(Channel(MUSIC).Clip()->folder, "Splash");
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    EXPECT_NEAR(Channel(MUSIC).Time(), 0.0f, 1e-3);
    EXPECT_TRUE(mDevice.Unloaded("Page01", "background_music"));
    // A screen without music leaves the stopped channel silent.
    StartScreen(2);
    EXPECT_FALSE(audio->IsBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MusicOfAnExplicitScreenComesFromItsFolder) {
    audio->PrepareAudioForScreen(1, false);
    audio->PlayBackgroundMusicScreen(3);
    // Page 1 is prepared and has its own background_music, so the folder is what tells the two
    // apart.
    EXPECT_EQ(Channel(MUSIC).Clip()->folder, "Page03");
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MusicVolumeIsReportedAsTheFactorLastApplied) {
    StartScreen(1);
    Settings().musicVolume = 0.5f;
    // A duration of 0 applies the change at once. The channel gets 0.5 * 0.6 = 0.3, while the
    // getter below reports the 0.6 without the setting.
    audio->BackgroundMusicVolumeChange(0.6f, 0.0f);
    EXPECT_FLOAT_EQ(Channel(MUSIC).Volume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->GetBackgroundMusicVolume(), 0.6f);
    // With the setting at 0 the getter has to answer 0 instead of the earlier factor, and must do
    // so without dividing by the setting.
    Settings().musicVolume = 0.0f;
    EXPECT_EQ(audio->GetBackgroundMusicVolume(), 0.0f);
}

TEST_F(AudioManagerTest, MusicVolumeFadesInGameTime) {
    StartScreen(1);
    Settings().musicVolume = 0.5f;
    audio->BackgroundMusicVolumeChange(0.2f, 1.0f);
    // Neither the new setting nor the start of the fade moves the channel before time passes, so
    // it is still at 1. The target is 0.5 * 0.2 = 0.1.
    EXPECT_FLOAT_EQ(Channel(MUSIC).Volume(), 1.0f);
    Run(0.5f);
    // Halfway through, the volume just has to lie between start and target, so the test does not
    // prescribe the shape of the fade.
    EXPECT_LT(Channel(MUSIC).Volume(), 1.0f);
    EXPECT_GT(Channel(MUSIC).Volume(), 0.1f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Channel(MUSIC).Volume(), 0.1f);
}

TEST_F(AudioManagerTest, ContinueBackgroundMusicPlaysTheCurrentClip) {
    StartScreen(1);
    // Stopping leaves the clip on the channel, and that is what the continue below plays.
    audio->StopBackgroundMusic();
    EXPECT_FALSE(audio->IsBackgroundMusicPlaying());
    audio->ContinueBackgroundMusicScreen();
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    EXPECT_EQ(Channel(MUSIC).Clip()->name, "background_music");
}

} // namespace
