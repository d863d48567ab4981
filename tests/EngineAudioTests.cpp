// Sound clips and channels: a clip sounds for its real duration (an Ogg
// file's read from its headers), loops wrap, pause and resume, one-shots
// overlap, and sound runs on real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Audio.h"
#include "platform/Trace.h"

namespace {

using namespace enginetest;
using eng::AudioChannel;

// Gives each test its own world of small sound files, with the folder General loaded, the clip
// beep in hand and a channel to play it on. The tests step the world at 60 frames a second and
// compare the channel with the clip's length: 0.5 s of Beep is 30 frames, 0.25 s of Thunder is 15.
class EngineAudio : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWav(world.Assets() / "sounds" / "General" / "Beep.wav", 0.5f);
        WriteWav(world.Assets() / "sounds" / "General" / "Thunder.wav", 0.25f);
        // Same name as the clip in General but twice as long, so a test can tell by the duration
        // which of the two a lookup found.
        WriteWav(world.Assets() / "sounds" / "Page01" / "Beep.wav", 1.0f);
        WriteText(world.Assets() / "sounds" / "General" / "notes.txt", "not a sound");
        // The count is 2 although the folder holds three files: the text file is no clip. A failed
        // assertion here keeps the test body from running with a null clip or channel.
        ASSERT_EQ(world->Sounds().LoadFolder("General"), 2);
        beep = world->Sounds().Get("Beep");
        ASSERT_TRUE(beep);
        channel = world->CreateObject("soundsChannel")->AddComponent<AudioChannel>();
    }

    TestWorld world;
    std::shared_ptr<eng::SoundClip> beep;
    AudioChannel* channel = nullptr;
};

TEST_F(EngineAudio, LibraryFindsClipsByNameWithTheirDuration) {
    EXPECT_NEAR(beep->duration, 0.5f, 1e-6);
    EXPECT_EQ(beep->folder, "General");
    EXPECT_EQ(world->Sounds().Get("notes"), nullptr);
    EXPECT_EQ(world->Sounds().Get("Missing"), nullptr);
    // The screen's clip of the same name is found while its folder is loaded.
    ASSERT_EQ(world->Sounds().LoadFolder("Page01"), 1);
    // With both folders loaded the name leads to Page01's clip of 1 s. Unloading that folder
    // uncovers General's again, so the later load hides the earlier clip without replacing it.
    EXPECT_NEAR(world->Sounds().Get("Beep")->duration, 1.0f, 1e-6);
    world->Sounds().UnloadFolder("Page01");
    EXPECT_NEAR(world->Sounds().Get("Beep")->duration, 0.5f, 1e-6);
    world->Sounds().UnloadFolder("General");
    EXPECT_EQ(world->Sounds().Get("Beep"), nullptr);
    EXPECT_EQ(world->Sounds().LoadFolder("NoSuchFolder"), 0);
}

TEST_F(EngineAudio, UnreadableSoundFilesAreRefusedWithTheirPath) {
    fs::path bad = world.Assets() / "sounds" / "Page02" / "Broken.wav";
    // Laid out like the start of a WAV file, with WAVE at offset 8, but the first four bytes are
    // RIFX instead of RIFF and no chunks follow.
    WriteText(bad, "RIFX0000WAVE");
    float seconds = 0;
    std::string error;
    EXPECT_FALSE(eng::ReadSoundDuration(bad.string(), seconds, error));
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    EXPECT_FALSE(eng::ReadSoundDuration((world.Assets() / "none.wav").string(), seconds, error));
    // A folder whose only file can't be read loads as 0 clips, the same result as for a folder
    // that doesn't exist.
    EXPECT_EQ(world->Sounds().LoadFolder("Page02"), 0);
}

// The pack's sounds are Ogg Vorbis, read without decoding: rate and channels
// from the identification header, the length from the last page's granule
// position. One of the pack's own, as built and damaged in each of those.
struct OggDamage {
    const char* what;
    // A plain function pointer, so the lambdas in the table can't capture anything. It changes the
    // bytes in place.
    void (*damage)(std::string& bytes);
    const char* error; // empty: read as it is
};

// Finds the last page by its "OggS" mark. The granule position is the eight bytes from offset 6 of
// a page, lowest byte first, so byte runs from 0 to 7. The bytes must contain a page, as the
// result of the search is not checked.
void SetLastGranuleByte(std::string& bytes, size_t byte, char value) { bytes[bytes.rfind("OggS") + 6 + byte] = value; }

// The fixed offsets count from the start of the file: a page header of 28 bytes, the packet type
// at 28, "vorbis" from 29, the channel count at 39 and the rate in 40 to 43. Eight bytes of 0xff
// make the position -1, which means unknown. 0x40 in byte 4 adds 2^38 samples, about 66 days at
// 48000 Hz. The page checksums are left as they were, so these errors are expected from a reader
// that doesn't stop at a wrong checksum.
const OggDamage OGG__DAMAGES[] = {
    {"none", [](std::string&) {}, ""},
    {"no identification header", [](std::string& b) { b[29] = 'x'; }, "no Vorbis header"},
    {"no channels", [](std::string& b) { b[39] = 0; }, "Vorbis stream without channels"},
    {"a rate of 0", [](std::string& b) { b.replace(40, 4, 4, '\0'); }, "Vorbis stream with a sample rate of 0"},
    {"an unknown length", [](std::string& b) { for (size_t i = 0; i < 8; ++i) SetLastGranuleByte(b, i, '\xff'); },
     "Ogg stream without length"},
    {"a length of days", [](std::string& b) { SetLastGranuleByte(b, 4, 0x40); }, "lasts longer than 10 minutes"},
};

TEST_F(EngineAudio, OggSoundsAreReadFromTheirHeadersOrRefusedWithWhatIsWrong) {
    const std::string built = ReadText(fs::path(ADRIAN_ASSETS) / "sounds" / "General" / "ButtonClick.ogg");
    // The first page, 28 bytes of header and 30 of identification packet, ends at 58. A shorter
    // file would put the table's offsets outside the string, so the test stops here.
    ASSERT_GT(built.size(), 58u) << "the pack's sounds are built";
    for (const auto& row : OGG__DAMAGES) {
        SCOPED_TRACE(row.what);
        // A fresh copy for each row, so that one damage doesn't carry over into the next.
        std::string bytes = built;
        row.damage(bytes);
        const fs::path file = world.Assets() / "sounds" / "General" / "Damaged.ogg";
        WriteText(file, bytes);
        float seconds = 0;
        std::string error;
        const bool read = eng::ReadSoundDuration(file.string(), seconds, error);
        if (*row.error == '\0') {
            EXPECT_TRUE(read) << error;
            EXPECT_GT(seconds, 0.1f);
            EXPECT_LT(seconds, 0.2f);
        } else {
            EXPECT_FALSE(read);
            // Compares the whole message: the path, a colon and the reason from the table.
            EXPECT_EQ(error, file.string() + ": " + row.error);
        }
    }
}

TEST_F(EngineAudio, ClipPlaysForItsRealDuration) {
    std::vector<std::string> ops;
    // The sink notes each sound event with the world frame it came in. It refers to the local
    // list, so it must be taken off before the test returns; an ASSERT added in between could
    // leave early and skip that.
    eng::Trace::SetSink([&](const std::string& type, const json& f) {
        if (type == "sound") ops.push_back(f["op"].get<std::string>() + "@" + std::to_string(world->FrameCount()));
    });
    channel->SetClip(beep);
    channel->Play();
    EXPECT_TRUE(channel->IsPlaying());
    world.Frames(15);
    EXPECT_NEAR(channel->Time(), 0.25f, 1e-4);
    // 29 frames are 0.483 s, just short of the clip's 0.5 s. The 30th frame ends it and sets the
    // time back to 0.
    world.Frames(14);
    EXPECT_TRUE(channel->IsPlaying());
    world.Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->Time(), 0);
    eng::Trace::SetSink(nullptr);
    EXPECT_EQ(ops, (std::vector<std::string>{"play@0", "end@30"}));
}

TEST_F(EngineAudio, LoopingClipWrapsAndPlaysOn) {
    channel->SetClip(beep);
    channel->SetLoop(true);
    channel->Play();
    world.Frames(40);
    EXPECT_TRUE(channel->IsPlaying());
    // 40 frames are 0.667 s. One full pass of 0.5 s is taken off, which leaves 10 frames.
    EXPECT_NEAR(channel->Time(), 10.0f / 60.0f, 1e-4);
    world.Frames(600);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_LT(channel->Time(), 0.5f);
}

TEST_F(EngineAudio, PausedChannelKeepsItsPlaceUntilResumed) {
    channel->SetClip(beep);
    channel->Play();
    world.Frames(10);
    channel->Pause();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_TRUE(channel->IsPaused());
    float at = channel->Time();
    world.Frames(120);
    // Exact equality is meant: two seconds of paused frames must add nothing at all to the time.
    EXPECT_EQ(channel->Time(), at);
    channel->Resume();
    EXPECT_TRUE(channel->IsPlaying());
    // 10 of the clip's 30 frames were played before the pause, so 20 remain: still sounding after
    // 19, over after one more.
    world.Frames(19);
    EXPECT_TRUE(channel->IsPlaying());
    world.Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
    // Neither a pause of a silent channel nor a resume without a pause does anything.
    channel->Pause();
    EXPECT_FALSE(channel->IsPaused());
    channel->Resume();
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_F(EngineAudio, OneShotsOverlapAndEndEachAfterItsOwnClip) {
    auto thunder = world->Sounds().Get("Thunder");
    // The channel has no clip of its own here. One-shots sound without one, and they alone keep
    // IsPlaying true.
    channel->PlayOneShot(beep);
    world.Frames(6);
    channel->PlayOneShot(thunder, 0.5f);
    // Begun at frame 6, so this beep ends at frame 36, thunder at 21 and the first beep at 30. The
    // counts below follow these ends: two left, one left, none.
    channel->PlayOneShot(beep);
    EXPECT_EQ(channel->OneShots().size(), 3u);
    world.Frames(15);  // thunder ends 0.25 s after it began
    EXPECT_EQ(channel->OneShots().size(), 2u);
    world.Frames(9);  // the first beep ends
    EXPECT_EQ(channel->OneShots().size(), 1u);
    EXPECT_TRUE(channel->IsPlaying());
    world.Frames(6);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_TRUE(channel->OneShots().empty());
}

TEST_F(EngineAudio, SoundRunsOnRealTimeWhenTheGameIsStoppedButNotWhileTheAppIsSuspended) {
    world->SetTimeScale(0);
    channel->SetClip(beep);
    channel->Play();
    world.Frames(15);
    EXPECT_NEAR(channel->Time(), 0.25f, 1e-4);
    // A full second of suspended steps leaves the time at 0.25 s, whereas the ordinary frames
    // before it moved the sound on at a time scale of 0.
    for (int i = 0; i < 60; ++i) world->StepSuspended(FRAME);
    EXPECT_NEAR(channel->Time(), 0.25f, 1e-4);
    world.Frames(15);
    EXPECT_FALSE(channel->IsPlaying());
    world->SetTimeScale(1);
}

TEST_F(EngineAudio, PitchSpeedsTheClipUp) {
    channel->SetClip(beep);
    channel->SetPitch(2);
    channel->Play();
    // At pitch 2 each frame covers 2/60 s of the clip, so the 30 frames shrink to 15.
    world.Frames(14);
    EXPECT_TRUE(channel->IsPlaying());
    world.Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_F(EngineAudio, StopAndANewClipEndWhatWasPlaying) {
    channel->SetClip(beep);
    channel->Play();
    channel->PlayOneShot(beep);
    world.Frames(5);
    // Stop ends the clip and the one-shots together and puts the time back to 0.
    channel->Stop();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->Time(), 0);
    EXPECT_TRUE(channel->OneShots().empty());

    channel->Play();
    world.Frames(5);
    // A new clip ends the old one but doesn't start by itself.
    channel->SetClip(world->Sounds().Get("Thunder"));
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->Time(), 0);
    // The time is held to the length of the current clip, here Thunder's 0.25 s, and the volume
    // below to the range 0 to 1.
    channel->SetTime(9);
    EXPECT_NEAR(channel->Time(), 0.25f, 1e-6);
    channel->SetVolume(3);
    EXPECT_EQ(channel->Volume(), 1);
    channel->SetVolume(-1);
    EXPECT_EQ(channel->Volume(), 0);
}

TEST_F(EngineAudio, ChannelWithoutAClipPlaysNothing) {
    // Neither a missing clip nor a null one-shot is an error: both calls leave the channel silent.
    channel->Play();
    channel->PlayOneShot(nullptr);
    EXPECT_FALSE(channel->IsPlaying());
    world.Frames(3);
    EXPECT_FALSE(channel->IsPlaying());
}

} // namespace
