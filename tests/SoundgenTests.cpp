// The placeholder sound pack as the build leaves it in assets/sounds: every
// sound the list names is an Ogg Vorbis file that the game takes and that
// SDL_mixer decodes to just the length the game reckons for it; of a sensible
// length, audible, silent at its ends (no click when it starts or is cut),
// unlike the other sounds; and every sound the game loops runs from its end
// into its start without a click, at the pack's rate and at the sound
// device's.
#ifdef ADRIAN_HAVE_SDL
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Audio.h"
#include "platform/sdl/MixerAudioDevice.h"

namespace {

const std::filesystem::path SOUNDS__DIR = std::filesystem::path(ADRIAN_ASSETS) / "sounds";
constexpr uint32_t PACK__RATE = 22050;

struct ListedSound {
    std::string folder;
    std::string name;
    bool IsMusic() const { return name.rfind("background_music", 0) == 0; }
    std::filesystem::path Path() const { return SOUNDS__DIR / folder / (name + ".ogg"); }
    std::string Label() const { return folder + "/" + name; }
};

void PrintTo(const ListedSound& sound, std::ostream* out) { *out << sound.Label(); }

std::vector<ListedSound> ListedSounds() {
    std::ifstream in(SOUNDS__DIR / "sounds.json");
    auto list = nlohmann::json::parse(in, nullptr, false);
    std::vector<ListedSound> sounds;
    if (!list.is_object()) return sounds;
    for (const auto& [folder, names] : list.items())
        if (names.is_array())
            for (const auto& name : names)
                if (name.is_string()) sounds.push_back({folder, name.get<std::string>()});
    return sounds;
}

std::vector<ListedSound> ListedMusic() {
    auto sounds = ListedSounds();
    std::erase_if(sounds, [](const ListedSound& s) { return !s.IsMusic(); });
    return sounds;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// The stream's first page: the Vorbis identification header, alone on it.
struct VorbisHeader {
    unsigned channels = 0;
    uint32_t rate = 0;
    std::string error;
};

VorbisHeader ReadVorbisHeader(const std::filesystem::path& path) {
    const auto d = ReadBytes(path);
    VorbisHeader header;
    const unsigned char identification[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    if (d.size() < 58 || std::memcmp(d.data(), "OggS", 4) != 0) header.error = "not an Ogg stream";
    else if (d[26] != 1 || d[27] != 30 || std::memcmp(&d[28], identification, 7) != 0)
        header.error = "does not open with a Vorbis identification page";
    else if (Le32(&d[35]) != 0) header.error = "Vorbis version " + std::to_string(Le32(&d[35]));
    else {
        header.channels = d[39];
        header.rate = Le32(&d[40]);
    }
    return header;
}

// What SDL_mixer decodes a file to, one channel of it.
struct Pcm {
    uint32_t rate = 0;
    std::vector<float> samples;
    std::string error;
    double Seconds() const { return rate ? double(samples.size()) / rate : 0.0; }
};

Pcm FromChunk(const Mix_Chunk* chunk, const std::filesystem::path& path) {
    Pcm pcm;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk) pcm.error = std::filesystem::exists(path) ? std::string("undecodable: ") + Mix_GetError() : "missing";
    else if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || channels < 1)
        pcm.error = "the mixer is not open for 16-bit samples";
    else {
        pcm.rate = uint32_t(rate);
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / (2 * size_t(channels));
        for (size_t i = 0; i < frames; ++i) pcm.samples.push_back(s[i * size_t(channels)] / 32768.0f);
    }
    return pcm;
}

// SDL's sound on its dummy driver, a mixer without a sound card, while this
// lives; SDL's sound and the driver hint as they were after.
class DummyAudio {
public:
    DummyAudio() {
        if (const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER)) mHint = hint;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        mStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~DummyAudio() {
        if (mStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, mHint ? mHint->c_str() : nullptr);
    }
    DummyAudio(const DummyAudio&) = delete;
    DummyAudio& operator=(const DummyAudio&) = delete;

private:
    std::optional<std::string> mHint;
    bool mStarted = false;
};

// Decoded at the pack's own rate in mono, so SDL_mixer converts nothing and
// every sample is the encoded one.
Pcm ReadPcm(const std::filesystem::path& path) {
    DummyAudio audio;
    if (Mix_OpenAudioDevice(int(PACK__RATE), AUDIO_S16SYS, 1, 256, nullptr, 0) != 0)
        return {0, {}, std::string("no mixer: ") + Mix_GetError()};
    Mix_Init(MIX_INIT_OGG);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    Pcm pcm = FromChunk(chunk, path);
    if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    return pcm;
}

// As the game's sound device loads it: resampled to the device's rate.
Pcm ReadPcmAsTheGameHearsIt(const std::filesystem::path& path) {
    DummyAudio audio;
    eng::sdl::MixerAudioDevice device;
    if (!device.IsOpen()) return {0, {}, "the game's sound device does not open"};
    eng::SoundClip clip;
    clip.path = path.string();
    device.Load(clip);
    Pcm pcm = FromChunk(static_cast<const Mix_Chunk*>(clip.deviceData.get()), path);
    clip.deviceData.reset();
    return pcm;
}

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

double Rms(const std::vector<float>& s, size_t first, size_t count) {
    double energy = 0;
    for (size_t i = first; i < first + count; ++i) energy += double(s[i]) * s[i];
    return count ? std::sqrt(energy / double(count)) : 0.0;
}

// Frequency of the sounding part of a plain tone, from its zero crossings.
double ToneHz(const Pcm& pcm) {
    const auto& s = pcm.samples;
    const float floor = 0.2f * Peak(s);
    auto loud = [&](float v) { return std::abs(v) > floor; };
    auto first = std::find_if(s.begin(), s.end(), loud);
    auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    int crossings = 0;
    for (auto it = first; it + 1 < last; ++it) crossings += (*it < 0) != (*(it + 1) < 0);
    return crossings / 2.0 / (double(last - first) / pcm.rate);
}

class SoundFileTest : public testing::TestWithParam<ListedSound> {};

TEST_P(SoundFileTest, IsMonoVorbisAt22050HzMarkedAsGenerated) {
    const VorbisHeader header = ReadVorbisHeader(GetParam().Path());
    ASSERT_EQ(header.error, "") << GetParam().Path();
    EXPECT_EQ(header.channels, 1u);
    EXPECT_EQ(header.rate, PACK__RATE);
    // The generator looks for its mark this far in before it rewrites a
    // sound; past it, it would keep an outdated sound as somebody's own.
    auto head = ReadBytes(GetParam().Path());
    head.resize(std::min<size_t>(head.size(), 512));
    const std::string mark = "adrian_soundgen";
    EXPECT_NE(std::search(head.begin(), head.end(), mark.begin(), mark.end()), head.end());
}

// The game keeps a channel's play position by the length it reads from the
// file (the last page's granule position) and loops the device's voice at
// the end of the decoded samples: the two must agree to the sample, or a
// looped sound drifts from its channel and gaps or cuts at the join.
TEST_P(SoundFileTest, TheGameTakesTheOggAndReckonsTheLengthItPlays) {
    eng::AudioDevice silent;
    eng::SoundLibrary library(SOUNDS__DIR.string(), silent);
    const auto clip = library.LoadOne(GetParam().folder, GetParam().name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::filesystem::path(clip->path), GetParam().Path()) << "a WAV of the same name would be played";
    const Pcm pack = ReadPcm(GetParam().Path());
    ASSERT_EQ(pack.error, "");
    EXPECT_NEAR(clip->duration, pack.Seconds(), 0.5 / PACK__RATE);
    const Pcm heard = ReadPcmAsTheGameHearsIt(GetParam().Path());
    ASSERT_EQ(heard.error, "");
    EXPECT_NEAR(clip->duration, heard.Seconds(), 0.5 / heard.rate);
}

// How long a clip's sequence runs when played once: from its first frame to its last.
double SequenceSeconds(const std::string& clip, const std::string& sequence) {
    std::ifstream in(std::filesystem::path(ADRIAN_ASSETS) / "clips" / (clip + ".json"));
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("sequences")) return 0;
    for (const auto& s : json["sequences"])
        if (s.value("name", "") == sequence)
            return (s.value("last", 0) - s.value("first", 0)) / json.value("fps", 25.0);
    return 0;
}

// Effects made for the length of their use, from a clip's sequence or, for
// a routine, its own length. One the game cuts when its use ends is heard
// within it and runs on in silence past the frame the cut may come on.
struct EffectUse {
    const char* label;
    const char* clip;
    const char* sequence;
    double seconds; // when no clip times it
    bool cut;
    double Seconds() const { return clip ? SequenceSeconds(clip, sequence) : seconds; }
};
const EffectUse EFFECT__USES[] = {
    // The title's introduction, from its first picture to the play button.
    {"Splash/IntroAnimation", nullptr, nullptr, 15.4, false},
    // The tram in panel 4 of page 3 rolls in, stands and rolls out.
    {"Page03/Tram_In_Out", "Page3Tram", "Default", 0, false},
    // Each of the three passes of a shake plays its sound, so one lasts a pass.
    {"Page01/C_Ball_Shake", "Page1AdrianPanel1", "C_Ball_Shake", 0, false},
    {"Page01/C_Ball_Shake_Fast", "Page1AdrianPanel1", "C_Ball_Shake_Fast", 0, false},
    // Heard half a second before Adrian reaches door B, where the talk behind
    // the door takes over its channel.
    {"Page02/Door_Open", nullptr, nullptr, 0.5, true},
};

TEST_P(SoundFileTest, LastsAsLongAsItsUseOrItsKindShould) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    const double sample = 1.0 / PACK__RATE;
    auto use = std::find_if(std::begin(EFFECT__USES), std::end(EFFECT__USES),
                            [&](const EffectUse& e) { return GetParam().Label() == e.label; });
    if (use != std::end(EFFECT__USES)) {
        const double seconds = use->Seconds();
        ASSERT_GT(seconds, 0.0) << "the use of " << use->label;
        if (!use->cut) {
            EXPECT_NEAR(pcm.Seconds(), seconds, sample);
            return;
        }
        const auto& s = pcm.samples;
        const float heard = 0.01f * Peak(s);
        const auto last = std::find_if(s.rbegin(), s.rend(), [&](float v) { return std::abs(v) > heard; });
        EXPECT_LE(double(s.rend() - last) / PACK__RATE, seconds) << "heard after its use";
        EXPECT_GT(pcm.Seconds(), seconds + 2.0 / 60) << "the cut a frame late falls in silence";
    } else if (GetParam().IsMusic()) {
        EXPECT_GE(pcm.Seconds(), 8.0);
        EXPECT_LE(pcm.Seconds(), 16.0);
    } else {
        EXPECT_GE(pcm.Seconds(), 0.15 - sample);
        EXPECT_LE(pcm.Seconds(), 1.5 + sample);
    }
}

TEST_P(SoundFileTest, IsAudibleWithoutClipping) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    EXPECT_GT(Peak(pcm.samples), 0.1f);
    EXPECT_LT(Peak(pcm.samples), 0.98f);
}

TEST_P(SoundFileTest, StartsAndEndsInSilence) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_LT(std::abs(pcm.samples.front()), 0.01f);
    EXPECT_LT(std::abs(pcm.samples.back()), 0.01f);
}

std::string SoundTestName(const testing::TestParamInfo<ListedSound>& info) {
    return info.param.folder + "_" + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Pack, SoundFileTest, testing::ValuesIn(ListedSounds()), SoundTestName);

// Where a looped sound's end meets its start: music sounds on through it,
// steps and talk meet there in a pause like the ones between their steps
// and syllables.
enum class Join { Sounding, InAPause };

struct LoopCase {
    ListedSound sound;
    Join join;
};

void PrintTo(const LoopCase& loop, std::ostream* out) { *out << loop.sound.Label(); }

// The effects the game plays with loop set: the steps while Adrian walks
// (channel 3) and the neighbour talking behind door B (channel 2).
std::vector<LoopCase> LoopedSounds() {
    std::vector<LoopCase> loops = {
        {{"General", "AdrianWalkCycleFast"}, Join::InAPause},
        {{"General", "AdrianWalkCycleSlow"}, Join::InAPause},
        {{"Page02", "Bla_Bla"}, Join::InAPause},
    };
    for (const auto& music : ListedMusic()) loops.push_back({music, Join::Sounding});
    return loops;
}

class LoopTest : public testing::TestWithParam<LoopCase> {};

// The step from the last sample to the first and the change of slope there,
// against the sound's RMS: a cut note or a waveform that does not run on
// makes either as large as the signal itself.
// Both as encoded and as the device resamples it, whose filter meets the
// edges of the decoded sound.
TEST_P(LoopTest, JoinsItsStartWithoutAClick) {
    for (const Pcm& pcm : {ReadPcm(GetParam().sound.Path()), ReadPcmAsTheGameHearsIt(GetParam().sound.Path())}) {
        ASSERT_EQ(pcm.error, "") << GetParam().sound.Path();
        SCOPED_TRACE(std::to_string(pcm.rate) + " Hz");
        const auto& s = pcm.samples;
        const size_t n = s.size();
        ASSERT_GT(n, 2u);
        const double rms = Rms(s, 0, n);
        ASSERT_GT(rms, 0.0);
        const double step = s[0] - s[n - 1];
        EXPECT_LT(std::abs(step), 0.5 * rms);
        EXPECT_LT(std::abs(step - (s[n - 1] - s[n - 2])), 0.2 * rms) << "slope into the first sample";
        EXPECT_LT(std::abs((s[1] - s[0]) - step), 0.2 * rms) << "slope out of the first sample";
        EXPECT_LT(Peak(s), 0.98f);
    }
}

// The quiet stretches of a sound (below 2% of its peak, at least 5 ms), the
// one across the join counted as the last.
std::vector<double> PausesAroundTheLoop(const std::vector<float>& s) {
    const float quiet = 0.02f * Peak(s);
    std::vector<size_t> runs;
    size_t run = 0;
    for (float v : s) {
        if (std::abs(v) < quiet) {
            ++run;
        } else {
            runs.push_back(run);
            run = 0;
        }
    }
    if (runs.empty()) return {};
    const size_t join = runs.front() + run;
    std::vector<double> pauses;
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i] >= PACK__RATE / 200) pauses.push_back(double(runs[i]) / PACK__RATE);
    pauses.push_back(double(join) / PACK__RATE);
    return pauses;
}

TEST_P(LoopTest, GoesOnAcrossTheJoinAsItDoesElsewhere) {
    const Pcm pcm = ReadPcm(GetParam().sound.Path());
    ASSERT_EQ(pcm.error, "") << GetParam().sound.Path();
    const auto& s = pcm.samples;
    const size_t n = s.size(), around = PACK__RATE / 1000;
    ASSERT_GT(n, 2 * around);
    const double rms = Rms(s, 0, n);
    if (GetParam().join == Join::Sounding) {
        // No fade or silence at the join: the 2 ms across it are far from quiet.
        std::vector<float> join(s.end() - long(around), s.end());
        join.insert(join.end(), s.begin(), s.begin() + long(around));
        EXPECT_GT(Rms(join, 0, join.size()), 0.1 * rms);
        return;
    }
    // The pause at the join is neither shorter nor longer than the sound's own.
    auto pauses = PausesAroundTheLoop(s);
    ASSERT_GE(pauses.size(), 2u) << "a pause inside and one at the join";
    const double join = pauses.back();
    pauses.pop_back();
    const auto [shortest, longest] = std::minmax_element(pauses.begin(), pauses.end());
    EXPECT_GE(join, *shortest - 0.01);
    EXPECT_LE(join, *longest + 0.01);
}

std::string LoopTestName(const testing::TestParamInfo<LoopCase>& info) {
    return info.param.sound.folder + "_" + info.param.sound.name;
}

INSTANTIATE_TEST_SUITE_P(Pack, LoopTest, testing::ValuesIn(LoopedSounds()), LoopTestName);

TEST(SoundPackTest, ListsEveryFolderTheGameLoadsWithMusicForEachScreen) {
    std::map<std::string, std::multiset<std::string>> folders;
    for (const auto& sound : ListedSounds()) folders[sound.folder].insert(sound.name);
    ASSERT_TRUE(folders.count("General")) << "the general clips";
    for (const char* screen : {"Splash", "Page01", "Page02", "Page03", "Page04"}) {
        ASSERT_TRUE(folders.count(screen)) << screen;
        EXPECT_EQ(folders[screen].count("background_music"), 1u) << screen;
    }
    for (const auto& [folder, names] : folders)
        for (const auto& name : names) EXPECT_EQ(names.count(name), 1u) << folder << "/" << name << " listed twice";
}

// What an ear tells apart first: length, pitch or noisiness, brightness and
// where in time the sound is loudest.
struct Character {
    double seconds, crossingsPerSecond, brightness, centreOfEnergy;
};

Character CharacterOf(const Pcm& pcm) {
    const auto& s = pcm.samples;
    double crossings = 0, slope = 0, level = 0, energy = 0, weighted = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        level += std::abs(s[i]);
        energy += double(s[i]) * s[i];
        weighted += double(i) * s[i] * s[i];
        if (i) {
            crossings += (s[i - 1] < 0) != (s[i] < 0);
            slope += std::abs(s[i] - s[i - 1]);
        }
    }
    return {pcm.Seconds(), crossings / pcm.Seconds(), level > 0 ? slope / level : 0,
            energy > 0 ? weighted / energy / double(s.size()) : 0};
}

bool Near(double a, double b, double share) { return std::abs(a - b) <= share * std::max(std::abs(a), std::abs(b)); }

bool SoundAlike(const Character& a, const Character& b) {
    return Near(a.seconds, b.seconds, 0.03) && Near(a.crossingsPerSecond, b.crossingsPerSecond, 0.05) &&
           Near(a.brightness, b.brightness, 0.05) && std::abs(a.centreOfEnergy - b.centreOfEnergy) < 0.03;
}

TEST(SoundPackTest, NoTwoSoundsSoundAlike) {
    std::vector<std::pair<std::string, Character>> characters;
    for (const auto& sound : ListedSounds()) {
        const Pcm pcm = ReadPcm(sound.Path());
        ASSERT_EQ(pcm.error, "") << sound.Path();
        characters.emplace_back(sound.Label(), CharacterOf(pcm));
    }
    ASSERT_GT(characters.size(), 1u);
    for (size_t i = 0; i < characters.size(); ++i)
        for (size_t j = i + 1; j < characters.size(); ++j)
            EXPECT_FALSE(SoundAlike(characters[i].second, characters[j].second))
                << characters[i].first << " and " << characters[j].first << " sound alike";
}

// The ticket machine's puzzle is played by ear as much as by eye.
TEST(SoundPackTest, TicketMachineSignalsDifferClearlyInPitch) {
    std::vector<std::pair<std::string, double>> beeps;
    for (const char* name : {"Beep_Eye", "Beep_Thumb", "Beep_Mouth"}) {
        const Pcm pcm = ReadPcm(ListedSound{"Page03", name}.Path());
        ASSERT_EQ(pcm.error, "") << name;
        beeps.emplace_back(name, ToneHz(pcm));
    }
    const double minorThird = std::pow(2.0, 3.0 / 12.0);
    for (size_t i = 0; i < beeps.size(); ++i)
        for (size_t j = i + 1; j < beeps.size(); ++j) {
            const auto [low, high] = std::minmax(beeps[i].second, beeps[j].second);
            EXPECT_GE(high / low, minorThird * 0.97) << beeps[i].first << " and " << beeps[j].first;
        }
}

// Page 1 switches between its pieces at the same play position.
TEST(SoundPackTest, PageOneMusicPiecesShareOneLength) {
    std::vector<size_t> lengths;
    for (const char* name : {"background_music", "background_music2", "background_music3"}) {
        const Pcm pcm = ReadPcm(ListedSound{"Page01", name}.Path());
        ASSERT_EQ(pcm.error, "") << name;
        lengths.push_back(pcm.samples.size());
    }
    EXPECT_EQ(lengths[1], lengths[0]);
    EXPECT_EQ(lengths[2], lengths[0]);
}

} // namespace
#endif
