// The placeholder sound pack as the build leaves it in assets/sounds: every
// sound the list names is a WAV the audio backends read, of a sensible length,
// audible, silent at its ends (no click when it starts or is cut), unlike the
// other sounds, and the music loops without a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

const std::filesystem::path SOUNDS__DIR = std::filesystem::path(ADRIAN_ASSETS) / "sounds";
constexpr uint32_t PACK__RATE = 22050;

struct ListedSound {
    std::string folder;
    std::string name;
    bool IsMusic() const { return name.rfind("background_music", 0) == 0; }
    std::filesystem::path Path() const { return SOUNDS__DIR / folder / (name + ".wav"); }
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

struct Pcm {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<float> samples;
    std::string error;
    double Seconds() const { return rate ? double(samples.size()) / rate : 0.0; }
};

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Reads a RIFF/WAVE file chunk by chunk, as a strict reader would.
Pcm ReadPcm(const std::filesystem::path& path) {
    Pcm pcm;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        pcm.error = "missing";
        return pcm;
    }
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        pcm.error = "not a RIFF/WAVE file";
        return pcm;
    }
    if (size_t(Le32(&d[4])) + 8 != d.size()) {
        pcm.error = "RIFF size does not match the file";
        return pcm;
    }
    bool haveFormat = false;
    for (size_t pos = 12; pos + 8 <= d.size();) {
        const uint32_t size = Le32(&d[pos + 4]);
        if (pos + 8 + size > d.size()) {
            pcm.error = "a chunk runs past the end";
            return pcm;
        }
        const unsigned char* body = &d[pos + 8];
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && size >= 16) {
            pcm.format = Le16(body);
            pcm.channels = Le16(body + 2);
            pcm.rate = Le32(body + 4);
            pcm.bits = Le16(body + 14);
            haveFormat = true;
        }
        if (std::memcmp(&d[pos], "data", 4) == 0) {
            if (!haveFormat) pcm.error = "data before format";
            else if (pcm.bits == 16 && size % 2) pcm.error = "odd number of data bytes";
            else if (pcm.bits == 16)
                for (uint32_t i = 0; i + 1 < size; i += 2) pcm.samples.push_back(int16_t(Le16(body + i)) / 32768.0f);
            return pcm;
        }
        pos += 8 + size + (size & 1u);
    }
    pcm.error = "no data chunk";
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

TEST_P(SoundFileTest, IsMono16BitPcmAt22050Hz) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    EXPECT_EQ(pcm.format, 1) << "PCM";
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.bits, 16);
    EXPECT_EQ(pcm.rate, PACK__RATE);
}

// Effects made for a longer use: the title's introduction runs 15.4 s from
// its first picture to the play button.
struct LongEffect {
    const char* label;
    double seconds;
};
const LongEffect LONG__EFFECTS[] = {{"Splash/IntroAnimation", 15.4}};

TEST_P(SoundFileTest, LastsAsLongAsItsKindShould) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    const double sample = 1.0 / PACK__RATE;
    auto long_ = std::find_if(std::begin(LONG__EFFECTS), std::end(LONG__EFFECTS),
                              [&](const LongEffect& e) { return GetParam().Label() == e.label; });
    if (long_ != std::end(LONG__EFFECTS)) {
        EXPECT_NEAR(pcm.Seconds(), long_->seconds, sample);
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

class MusicLoopTest : public testing::TestWithParam<ListedSound> {};

TEST_P(MusicLoopTest, JoinsItsStartWithoutAJumpOrAGap) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    const auto& s = pcm.samples;
    const size_t n = s.size(), near = 256, quarter = PACK__RATE / 4;
    ASSERT_GT(n, 2 * quarter);
    // The step from the last sample to the first is no bigger than the steps
    // the music takes just before and just after it (the two end samples left
    // out, so a jump in one of them cannot excuse itself).
    float largestStep = 0;
    for (size_t i = 1; i < near; ++i)
        largestStep = std::max({largestStep, std::abs(s[i + 1] - s[i]), std::abs(s[n - 2 - i] - s[n - 3 - i])});
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep + 1e-4f);
    // And it keeps sounding across the loop point: no silence padded at either end.
    EXPECT_GT(Rms(s, 0, quarter), 0.01);
    EXPECT_GT(Rms(s, n - quarter, quarter), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pack, MusicLoopTest, testing::ValuesIn(ListedMusic()), SoundTestName);

// Walk sounds loop while Adrian walks: the beat from the last step to the
// first one of the next time round is the beat between the steps.
class WalkLoopTest : public testing::TestWithParam<ListedSound> {};

TEST_P(WalkLoopTest, KeepsItsBeatAcrossTheLoop) {
    const Pcm pcm = ReadPcm(GetParam().Path());
    ASSERT_EQ(pcm.error, "") << GetParam().Path();
    const auto& s = pcm.samples;
    // A step starts where the sound passes a third of its peak after 50 ms below it.
    const float peak = Peak(s);
    const size_t quiet = PACK__RATE / 20;
    std::vector<double> onsets;
    size_t lastLoud = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) <= peak / 3) continue;
        if (onsets.empty() || i - lastLoud > quiet) onsets.push_back(double(i) / PACK__RATE);
        lastLoud = i;
    }
    ASSERT_GE(onsets.size(), 2u);
    const double beat = (onsets.back() - onsets.front()) / double(onsets.size() - 1);
    for (size_t i = 1; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i] - onsets[i - 1], beat, 0.005);
    EXPECT_NEAR(pcm.Seconds() - onsets.back() + onsets.front(), beat, 0.005);
}

std::vector<ListedSound> ListedWalks() {
    auto sounds = ListedSounds();
    std::erase_if(sounds, [](const ListedSound& s) { return s.name.find("Walk") == std::string::npos; });
    return sounds;
}

INSTANTIATE_TEST_SUITE_P(Pack, WalkLoopTest, testing::ValuesIn(ListedWalks()), SoundTestName);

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
