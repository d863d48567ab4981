#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "SoundFile.h"

namespace soundgen {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = SAMPLE__RATE;
// Partials above this would fold back as hiss, so they are left out.
constexpr double HIGHEST__PARTIAL = 0.45 * RATE;

// FNV-1a: std::hash differs between standard libraries, and a name must give
// the same sound on every machine.
uint64_t HashOf(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// splitmix64, for the same reason.
class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed) {}
    uint64_t Next() {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * double(Next() >> 11) / 9007199254740992.0; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(double p) { return Uniform(0, 1) < p; }

private:
    uint64_t mState;
};

double Smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
bool Has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// Loudness t seconds into a note of length L.
using Level = std::function<double(double t, double L)>;
// Frequency over a note, u running from 0 to 1.
using Pitch = std::function<double(double u)>;

// Rises over `attack`, decays exponentially (decay 0 holds), and falls to
// silence over the last `release` seconds; smooth ramps, so nothing clicks.
Level Env(double attack, double decay, double release) {
    return [=](double t, double L) {
        double a = attack > 0 ? Smooth(t / attack) : 1.0;
        double d = decay > 0 && t > attack ? std::exp(-(t - attack) / decay) : 1.0;
        double r = release > 0 ? Smooth((L - t) / release) : 1.0;
        return a * d * r;
    };
}
// A rustling, uneven loudness on top of an envelope.
Level Flutter(Rng& r, Level base) {
    double a = r.Uniform(6, 11), b = r.Uniform(13, 19), phase = r.Uniform(0, 2 * PI);
    return [=](double t, double L) {
        double wobble = (0.5 + 0.5 * std::sin(2 * PI * a * t + phase)) * (0.5 + 0.5 * std::sin(2 * PI * b * t));
        return base(t, L) * (0.35 + 0.65 * wobble);
    };
}
// Swells up and back down over the whole note.
double Swell(double t, double L) {
    double x = std::sin(PI * t / L);
    return x * x;
}

Pitch Steady(double hz) {
    return [=](double) { return hz; };
}
// Exponential glide between two frequencies over the first `share` of the note.
Pitch Glide(double from, double to, double share = 1.0) {
    return [=](double u) { return from * std::pow(to / from, std::min(u / share, 1.0)); };
}
// A pitch that drifts at random around hz, as a creaking hinge does.
Pitch Wander(Rng& r, double hz, double depth, double rate, double length) {
    int points = static_cast<int>(rate * length) + 2;
    std::vector<double> at(static_cast<size_t>(points));
    for (auto& v : at) v = hz * (1 + depth * r.Uniform(-1, 1));
    return [at, points](double u) {
        double x = std::clamp(u, 0.0, 1.0) * (points - 1);
        int i = std::min(static_cast<int>(x), points - 2);
        return at[size_t(i)] + (at[size_t(i) + 1] - at[size_t(i)]) * Smooth(x - i);
    };
}

struct Partial {
    double ratio;
    double amp;
};
using Timbre = std::vector<Partial>;
const Timbre SINE = {{1, 1}};
const Timbre WARM = {{1, 1}, {2, 0.25}, {3, 0.08}};
const Timbre CLICK = {{1, 1}, {2.3, 0.3}};
const Timbre BELL = {{1, 1}, {2.0, 0.35}, {3.01, 0.12}, {4.2, 0.05}};
const Timbre CHIME = {{1, 1}, {2.76, 0.4}, {5.4, 0.15}};
const Timbre METAL = {{1, 1}, {2.41, 0.6}, {3.9, 0.35}, {5.3, 0.2}};

// A sawtooth's partials shaped by a vowel's two formants: voices and growls.
Timbre Voiced(double f0, double formant1, double formant2, int count) {
    Timbre timbre;
    for (int n = 1; n <= count; ++n) {
        auto peak = [f = n * f0](double centre, double width) {
            double x = (f - centre) / width;
            return 1 / (1 + x * x);
        };
        timbre.push_back({double(n), (peak(formant1, 120) + 0.6 * peak(formant2, 180) + 0.05) / n});
    }
    return timbre;
}

enum class Band { Low, Pass, High };

// A sound being drawn: notes and noises are added at their start times. A
// looping sound wraps: what runs past its end goes on from its start, so the
// end runs into the start as one bar runs into the next.
class Sound {
public:
    enum Ends { Silent, Looping };
    explicit Sound(double seconds, Ends ends = Silent)
        : mSamples(static_cast<size_t>(std::lround(seconds * RATE)), 0.0), mLoops(ends == Looping) {}
    static Sound OfSamples(size_t count, Ends ends) {
        Sound sound(0.0, ends);
        sound.mSamples.assign(count, 0.0);
        return sound;
    }
    double Seconds() const { return double(mSamples.size()) / RATE; }
    bool Loops() const { return mLoops; }

    // A note that would outlast a sound with silent ends is shortened so that
    // its release still ends by the sound's end.
    void Tone(double start, double length, const Pitch& pitch, const Timbre& timbre, const Level& level,
              double gain) {
        length = Fit(start, length);
        auto [first, count] = Span(start, length);
        std::vector<double> phase(timbre.size(), 0.0);
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / RATE;
            double hz = pitch(t / length);
            double v = 0;
            for (size_t k = 0; k < timbre.size(); ++k) {
                double partial = hz * timbre[k].ratio;
                if (partial < HIGHEST__PARTIAL) v += timbre[k].amp * std::sin(phase[k]);
                phase[k] = std::fmod(phase[k] + 2 * PI * partial / RATE, 2 * PI);
            }
            At(first + i) += gain * level(t, length) * v;
        }
    }

    // White noise through a state-variable filter whose corner may move over
    // the noise; the band-pass is normalised to unit gain at its centre.
    void Noise(double start, double length, Band band, const Pitch& corner, double q, const Level& level,
               double gain, Rng& r) {
        length = Fit(start, length);
        auto [first, count] = Span(start, length);
        double ic1 = 0, ic2 = 0, k = 1 / q;
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / RATE;
            double g = std::tan(PI * std::min(corner(t / length), HIGHEST__PARTIAL) / RATE);
            double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
            double v0 = r.Uniform(-1, 1);
            double v3 = v0 - ic2;
            double v1 = a1 * ic1 + a2 * v3;
            double v2 = ic2 + a2 * ic1 + a3 * v3;
            ic1 = 2 * v1 - ic1;
            ic2 = 2 * v2 - ic2;
            double out = band == Band::Low ? v2 : band == Band::Pass ? k * v1 : v0 - k * v1 - v2;
            At(first + i) += gain * level(t, length) * out;
        }
    }

    // Fades the very ends to exact silence, so that nothing clicks when the
    // sound starts or is cut.
    void FadeEnds(double fadeIn, double fadeOut) {
        const size_t n = mSamples.size();
        const size_t in = std::min(n, static_cast<size_t>(fadeIn * RATE) + 1);
        const size_t out = std::min(n, static_cast<size_t>(fadeOut * RATE) + 1);
        for (size_t i = 0; i < in; ++i) mSamples[i] *= Smooth(double(i) / double(in));
        for (size_t i = 0; i < out; ++i) mSamples[n - 1 - i] *= Smooth(double(i) / double(out));
    }

    // Adds silence at the end.
    void Extend(double seconds) {
        mSamples.resize(mSamples.size() + static_cast<size_t>(std::lround(seconds * RATE)), 0.0);
    }

    // Turns a loop so that it starts where it passes closest to zero within
    // `within` seconds of its start: the first time round it then starts
    // without a click too, and the join stays one the loop already had.
    void StartNearZero(double within) {
        const auto n = static_cast<long>(mSamples.size());
        const long reach = std::min(n / 2, std::lround(within * RATE));
        auto at = [&](long i) { return std::abs(mSamples[static_cast<size_t>(((i % n) + n) % n)]); };
        long best = 0;
        for (long k = -reach; k <= reach; ++k)
            if (std::max(at(k - 1), at(k)) < std::max(at(best - 1), at(best))) best = k;
        std::rotate(mSamples.begin(), mSamples.begin() + ((best % n) + n) % n, mSamples.end());
    }

    // Sets the loudness: the level of the loudest tenth of a second becomes
    // `loudness`, unless that would push a sample beyond `peak`.
    std::vector<float> Finish(double loudness, double peak) const {
        const size_t n = mSamples.size();
        const size_t window = std::min(n, static_cast<size_t>(0.1 * RATE));
        double loudest = 0, energy = 0, windowEnergy = 0;
        for (size_t i = 0; i < n; ++i) {
            loudest = std::max(loudest, std::abs(mSamples[i]));
            energy += mSamples[i] * mSamples[i];
            if (i >= window) energy -= mSamples[i - window] * mSamples[i - window];
            windowEnergy = std::max(windowEnergy, energy);
        }
        const double level = window ? std::sqrt(windowEnergy / double(window)) : 0;
        const double scale = loudest > 0 ? std::min(peak / loudest, loudness / level) : 0;
        std::vector<float> samples(n);
        for (size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(mSamples[i] * scale);
        return samples;
    }

private:
    double Fit(double start, double length) const { return mLoops ? length : std::min(length, Seconds() - start); }
    std::pair<size_t, size_t> Span(double start, double length) const {
        const size_t n = mSamples.size();
        size_t first = std::min(n, static_cast<size_t>(std::max(0.0, start) * RATE));
        size_t wanted = static_cast<size_t>(std::max(0.0, length) * RATE);
        size_t count = mLoops ? std::min(n, wanted) : std::min(n - first, wanted);
        return {first, count};
    }
    double& At(size_t i) { return mSamples[mLoops ? i % mSamples.size() : i]; }

    std::vector<double> mSamples;
    bool mLoops;
};

// Effects whose use has a known length sound as long as it; the rest are
// short. A clip played once runs from its first frame to its last at 25 fps.
// An effect the game cuts when its use ends (the next sound takes its
// channel) runs on for CUT__MARGIN in silence, so the cut falls in silence
// on whichever frame it comes, and the effect never ends on its own first.
struct EffectLength {
    const char* name;
    double seconds;
    bool cut;
};
const EffectLength EFFECT__LENGTHS[] = {
    // The title's introduction, from its first picture to the play button.
    {"IntroAnimation", 15.4, false},
    // The tram's "Default" in panel 4 of page 3: rolling in, standing, rolling out.
    {"Tram_In_Out", 5.96, false},
    // One pass of the shake; three passes follow each other, each with its sound.
    {"C_Ball_Shake", 0.8, false},
    {"C_Ball_Shake_Fast", 0.48, false},
    // The half second before Adrian reaches door B, where the talk behind the door takes its channel.
    {"Door_Open", 0.5, true},
};
constexpr double CUT__MARGIN = 0.1;

const EffectLength* LengthRowOf(const std::string& name) {
    for (const auto& row : EFFECT__LENGTHS)
        if (name == row.name) return &row;
    return nullptr;
}

double LengthOf(const std::string& name, double usual) {
    const EffectLength* row = LengthRowOf(name);
    return row ? row->seconds : usual;
}

// ---- Effects, one per kind ----

Sound Tick(Rng& r, const std::string&) {
    Sound s(0.15);
    double hz = r.Uniform(1800, 3200);
    s.Tone(0.002, 0.05, Steady(hz), {{1, 1}, {2.03, 0.3}}, Env(0.001, 0.008, 0.01), 1.0);
    s.Noise(0.002, 0.03, Band::Pass, Steady(hz * 1.5), 2.0, Env(0.0005, 0.004, 0.005), 0.5, r);
    return s;
}

// One or two low, beating square-ish pulses: "no".
Sound Buzz(Rng& r, const std::string&) {
    int pulses = 1 + r.Below(2);
    double hz = r.Uniform(95, 140), pulse = r.Uniform(0.16, 0.24);
    Timbre square;
    for (int n = 1; n <= 13; n += 2) square.push_back({double(n), 1.0 / n});
    Sound s(pulses * (pulse + 0.05) + 0.02);
    for (int p = 0; p < pulses; ++p) {
        double at = 0.01 + p * (pulse + 0.05), f = hz * (p ? 0.84 : 1.0);
        s.Tone(at, pulse, Steady(f), square, Env(0.008, 0, 0.04), 1.0);
        s.Tone(at, pulse, Steady(f * 1.012), square, Env(0.008, 0, 0.04), 0.6);
    }
    return s;
}

// Two bright bell notes, the second higher: "yes".
Sound Ding(Rng& r, const std::string&) {
    const double intervals[] = {1.26, 1.335, 1.498, 2.0};
    double hz = r.Uniform(880, 1250), second = hz * intervals[r.Below(4)];
    Sound s(0.85);
    s.Tone(0.005, 0.6, Steady(hz), BELL, Env(0.003, 0.22, 0.08), 0.8);
    s.Tone(0.13, 0.7, Steady(second), BELL, Env(0.003, 0.28, 0.1), 1.0);
    return s;
}

// Two soft steps; the game loops this while Adrian walks, so both steps die
// away before the next one and the loop keeps an even beat across its end.
Sound Footsteps(Rng& r, const std::string& name) {
    double step = Has(name, "Fast")   ? r.Uniform(0.27, 0.31)
                  : Has(name, "Slow") ? r.Uniform(0.44, 0.5)
                                      : r.Uniform(0.33, 0.4);
    double low = r.Uniform(48, 60);
    Sound s(2 * step, Sound::Looping);
    for (int i = 0; i < 2; ++i) {
        double at = 0.005 + i * step, hz = low * (i ? 1.1 : 1.0);
        s.Tone(at, 0.1, Glide(hz * 2.2, hz, 0.5), {{1, 1}, {2, 0.15}}, Env(0.003, 0.03, 0.03), 1.0);
        s.Noise(at, 0.05, Band::Low, Steady(700), 0.7, Env(0.002, 0.012, 0.02), 0.35, r);
    }
    return s;
}

// A crack, then low noise rolling away.
Sound Rumble(Rng& r, const std::string&) {
    Sound s(1.5);
    s.Noise(0.0, 0.3, Band::Pass, Steady(r.Uniform(1800, 2600)), 0.7, Env(0.002, 0.06, 0.05), 0.7, r);
    double lfo = r.Uniform(3, 6), corner = r.Uniform(110, 180);
    Level roll = [base = Env(0.12, 0.55, 0.35), lfo](double t, double L) {
        return base(t, L) * (0.65 + 0.35 * std::sin(2 * PI * lfo * t));
    };
    s.Noise(0.03, 1.47, Band::Low, Glide(corner * 2.5, corner, 0.4), 0.8, roll, 4.0, r);
    return s;
}

// A rising and falling chirp with a little vibrato.
Sound Meow(Rng& r, const std::string&) {
    double len = r.Uniform(0.45, 0.75), hz = r.Uniform(450, 650), rise = r.Uniform(1.3, 1.7);
    double peakAt = r.Uniform(0.3, 0.55), fall = r.Uniform(0.75, 0.95);
    Pitch contour = [=](double u) {
        double f = u < peakAt ? hz * (1 + (rise - 1) * Smooth(u / peakAt))
                              : hz * (rise + (fall - rise) * Smooth((u - peakAt) / (1 - peakAt)));
        return f * (1 + 0.012 * std::sin(2 * PI * 6 * u * len));
    };
    Sound s(len + 0.03);
    s.Tone(0.01, len, contour, {{1, 1}, {2, 0.45}, {3, 0.25}, {4, 0.1}}, Env(0.04, 0, 0.15), 1.0);
    return s;
}

// Breaking glass: a hiss and scattered high tinkles, most of them early.
Sound Shatter(Rng& r, const std::string&) {
    Sound s(0.9);
    s.Noise(0.003, 0.25, Band::High, Steady(3000), 0.7, Env(0.001, 0.05, 0.05), 0.7, r);
    int tinkles = 7 + r.Below(5);
    for (int i = 0; i < tinkles; ++i) {
        double u = r.Uniform(0, 1);
        s.Tone(0.005 + 0.55 * u * u, 0.25, Steady(r.Uniform(2200, 5200)), {{1, 1}, {2.7, 0.3}},
               Env(0.001, r.Uniform(0.04, 0.12), 0.02), r.Uniform(0.2, 0.5));
    }
    return s;
}

// A slow, soft minor chord with a faint shimmer above it; a long pad moves
// through a chord every four seconds or so, each swelling into the next.
Sound Pad(Rng& r, const std::string& name) {
    const double length = LengthOf(name, 1.5);
    Sound s(length);
    double root = 50 + r.Below(7);
    const int shifts[] = {0, -4, -2, -5};
    const int chords = std::max(1, int(std::lround(length / 4)));
    const double each = length / chords;
    for (int c = 0; c < chords; ++c) {
        double start = c * each, len = std::min(each + 0.6, length - start);
        for (int semitones : {0, 3, 7, 14})
            for (double detune : {0.997, 1.003})
                s.Tone(start, len, Steady(MidiToHz(root + shifts[c % 4] + semitones) * detune),
                       {{1, 1}, {2, 0.2}, {3, 0.05}}, Env(0.45, 0, 0.6), 0.25);
    }
    Level tremolo = [base = Env(0.4, 0, 0.5)](double t, double L) {
        return base(t, L) * (0.6 + 0.4 * std::sin(2 * PI * 5 * t));
    };
    s.Tone(0.2, length - 0.2, Steady(MidiToHz(root + 31)), SINE, tremolo, 0.08);
    return s;
}

Sound Beep(Rng& r, const std::string&) {
    // A major chord over two octaves: any two beeps at least a minor third apart.
    const int notes[] = {60, 67, 72, 76, 79, 84, 88};
    double len = r.Uniform(0.18, 0.28);
    Sound s(len + 0.03);
    s.Tone(0.01, len, Steady(MidiToHz(notes[r.Below(7)])), {{1, 1}, {3, 0.12}}, Env(0.005, 0, 0.04), 1.0);
    return s;
}

Sound Blink(Rng& r, const std::string&) {
    Sound s(0.15);
    double hz = r.Uniform(1200, 1600);
    s.Tone(0.005, 0.08, Glide(hz, hz * 1.9), SINE, Env(0.003, 0.03, 0.02), 1.0);
    return s;
}

// A foot against a metal sign: thud, smack and ring, each sign at a pitch of
// its own, far enough apart that two kicks are told apart.
Sound Kick(Rng& r, const std::string&) {
    Sound s(0.6);
    s.Tone(0.003, 0.15, Glide(140, 45), SINE, Env(0.002, 0.06, 0.04), 1.0);
    s.Noise(0.003, 0.06, Band::Pass, Steady(1200), 1.0, Env(0.001, 0.012, 0.01), 0.5, r);
    s.Tone(0.01, 0.58, Steady(r.Uniform(330, 660)), METAL, Env(0.002, 0.18, 0.05), 0.45);
    return s;
}

// A tram rolling in, standing and rolling out: the rumble swells as it comes
// and fades as it goes, the rail joints knock slower as it brakes and faster
// as it leaves, two bell strokes on arrival and one on leaving; while it
// stands only its motor hums.
Sound Tram(Rng& r, const std::string& name) {
    const double length = LengthOf(name, 1.5), arrive = length / 3, leave = length - arrive;
    Sound s(length);
    Level rolling = [=](double t, double L) {
        double in = Smooth(t / (0.6 * arrive)) * (1 - 0.8 * Smooth((t - 0.6 * arrive) / (0.4 * arrive)));
        double out = Smooth((t - leave) / (0.3 * arrive)) * (1 - 0.8 * Smooth((t - leave) / (0.7 * arrive)));
        return (0.2 + 0.8 * std::max(in, out)) * Smooth(t / 0.05) * Smooth((L - t) / 0.3);
    };
    s.Noise(0, length, Band::Low, Steady(r.Uniform(200, 320)), 0.9, rolling, 3.0, r);
    double bell = r.Uniform(950, 1250), hum = r.Uniform(90, 110);
    for (double at : {0.12, 0.36, leave - 0.3}) s.Tone(at, 0.7, Steady(bell), CHIME, Env(0.002, 0.3, 0.05), 0.5);
    s.Tone(arrive - 0.2, leave - arrive + 0.4, Steady(hum), WARM, Env(0.3, 0, 0.3), 0.06);
    for (double gap = 0.12, at = 0.45; at < arrive; at += gap, gap *= 1.25)
        s.Tone(at, 0.08, Glide(160, 80), SINE, Env(0.002, 0.02, 0.02), 0.5);
    for (double gap = 0.4, at = leave + 0.2; at < length - 0.3; at += gap, gap = std::max(0.12, gap * 0.8))
        s.Tone(at, 0.08, Glide(160, 80), SINE, Env(0.002, 0.02, 0.02), 0.5);
    return s;
}

// Mumbled syllables, as from a speaker behind a door. The game loops it, so
// the pause from the last syllable round to the first is one of the usual
// pauses between syllables.
Sound Babble(Rng& r, const std::string&) {
    const double vowels[][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}};
    struct Syllable {
        double at, length, hz;
        const double* vowel;
    };
    double voice = r.Uniform(120, 190);
    std::vector<Syllable> syllables;
    double at = 0.02;
    while (at < 1.22) {
        double len = r.Uniform(0.09, 0.17);
        const double* vowel = vowels[r.Below(5)];
        syllables.push_back({at, len, voice * r.Uniform(0.9, 1.15), vowel});
        at += len + r.Uniform(0.02, 0.08);
    }
    // The first syllable's lead-in is part of the pause before it.
    Sound s(at - 0.02, Sound::Looping);
    for (const auto& y : syllables)
        s.Tone(y.at - 0.02, y.length, Glide(y.hz * 1.05, y.hz * 0.95), Voiced(y.hz, y.vowel[0], y.vowel[1], 16),
               Env(0.02, 0, 0.04), 1.0);
    return s;
}

// An animal's angry grunt: a rough, voiced low tone; pigs sit higher.
Sound Growl(Rng& r, const std::string& name) {
    const double vowels[][2] = {{570, 840}, {730, 1090}, {640, 1190}};
    double len = r.Uniform(0.6, 0.95), hz = r.Uniform(70, 115) * (Has(name, "Pig") ? 2.4 : 1.0);
    double rough = r.Uniform(22, 34);
    const auto& vowel = vowels[r.Below(3)];
    Pitch contour = [=](double u) { return hz * (1 + 0.25 * std::sin(PI * std::min(u * 1.3, 1.0))); };
    Level level = [base = Env(0.05, 0, 0.15), rough](double t, double L) {
        return base(t, L) * (0.7 + 0.3 * std::sin(2 * PI * rough * t));
    };
    Sound s(len + 0.03);
    s.Tone(0.01, len, contour, Voiced(hz, vowel[0], vowel[1], 24), level, 1.0);
    s.Noise(0.01, len, Band::Pass, Steady(vowel[0]), 1.5, Env(0.05, 0, 0.15), 0.25, r);
    return s;
}

// Something small rattling inside a shaken ball, for one pass of the shake.
Sound Rattle(Rng& r, const std::string& name) {
    double rate = Has(name, "Fast") ? r.Uniform(16, 20) : r.Uniform(9, 12);
    double len = LengthOf(name, r.Uniform(0.6, 0.85)) - 0.05, centre = r.Uniform(2500, 4000);
    Sound s(len + 0.05);
    for (double at = 0.005; at < len; at += 1 / rate) {
        double swell = 0.4 + 0.6 * std::sin(PI * at / len);
        double when = at + r.Uniform(0, 0.15) / rate;
        s.Noise(when, 0.03, Band::Pass, Steady(centre * r.Uniform(0.85, 1.15)), 3.0, Env(0.0008, 0.006, 0.005),
                swell * r.Uniform(0.6, 1.0), r);
        s.Tone(when, 0.03, Steady(centre * 0.5), SINE, Env(0.0008, 0.006, 0.005), 0.3 * swell);
    }
    return s;
}

// Three gulps, each with a small bubble.
Sound Gulp(Rng& r, const std::string&) {
    Sound s(0.9);
    double hz = r.Uniform(230, 290);
    for (int i = 0; i < 3; ++i) {
        double at = 0.02 + i * r.Uniform(0.24, 0.28);
        s.Tone(at, 0.12, Glide(hz, hz * 0.62), {{1, 1}, {2, 0.2}}, Env(0.01, 0.04, 0.03), 1.0);
        s.Tone(at + 0.05, 0.05, Glide(900, 1400), SINE, Env(0.003, 0.012, 0.015), 0.2);
    }
    return s;
}

Sound Crunch(Rng& r, const std::string&) {
    Sound s(0.8);
    int bites = 4 + r.Below(2);
    for (int i = 0; i < bites; ++i) {
        double at = 0.01 + i * (0.7 / bites) + r.Uniform(0, 0.03);
        s.Noise(at, 0.08, Band::Pass, Steady(r.Uniform(900, 2200)), 1.2, Flutter(r, Env(0.002, 0.025, 0.02)),
                r.Uniform(0.6, 1.0), r);
        s.Tone(at, 0.06, Glide(140, 80), SINE, Env(0.002, 0.02, 0.02), 0.3);
    }
    return s;
}

// Cloth or paper: uneven noise, crisper for paper, longer when "Long".
Sound Rustle(Rng& r, const std::string& name) {
    double len = Has(name, "Long") ? r.Uniform(1.0, 1.2) : r.Uniform(0.35, 0.55);
    double centre = Has(name, "Paper") ? r.Uniform(3000, 4500) : r.Uniform(1200, 2000);
    Sound s(len + 0.03);
    Pitch drift = [=](double u) { return centre * (1 + 0.3 * std::sin(2 * PI * 1.7 * u)); };
    s.Noise(0.01, len, Band::Pass, drift, 0.8, Flutter(r, Env(0.04, 0, 0.1)), 1.0, r);
    return s;
}

// A coffee machine's button, its hum and the coffee bubbling into the cup.
Sound Pour(Rng& r, const std::string&) {
    Sound s(1.4);
    s.Tone(0.005, 0.04, Steady(r.Uniform(1800, 2600)), SINE, Env(0.001, 0.008, 0.01), 0.5);
    double hum = r.Uniform(95, 120);
    s.Tone(0.06, 1.3, Steady(hum), Voiced(hum, 400, 1200, 12), Env(0.08, 0, 0.15), 0.25);
    for (double at = 0.3; at < 1.2; at += r.Uniform(0.03, 0.07)) {
        double hz = r.Uniform(350, 700);
        s.Tone(at, 0.05, Glide(hz, hz * 1.7), SINE, Env(0.003, 0.015, 0.015), r.Uniform(0.2, 0.45));
    }
    s.Noise(0.28, 0.95, Band::Pass, Steady(900), 1.5, Env(0.08, 0, 0.15), 0.3, r);
    return s;
}

// A button's click and a machine waking up.
Sound Press(Rng& r, const std::string&) {
    Sound s(0.4);
    s.Tone(0.003, 0.04, Steady(r.Uniform(1500, 2400)), {{1, 1}, {2.1, 0.3}}, Env(0.001, 0.007, 0.01), 0.7);
    s.Noise(0.003, 0.03, Band::Pass, Steady(1200), 1.5, Env(0.0008, 0.005, 0.01), 0.4, r);
    double from = r.Uniform(280, 420);
    s.Tone(0.06, 0.3, Glide(from, from * r.Uniform(1.8, 2.6), 0.7), WARM, Env(0.02, 0, 0.08), 0.45);
    return s;
}

// A drawer sliding out and knocking against its stop.
Sound Slide(Rng& r, const std::string&) {
    Sound s(0.6);
    s.Noise(0.01, 0.42, Band::Low, Glide(500, r.Uniform(900, 1300)), 0.8, Flutter(r, Env(0.05, 0, 0.08)), 1.6, r);
    s.Tone(0.44, 0.12, Glide(r.Uniform(220, 280), 150, 0.3), SINE, Env(0.002, 0.035, 0.03), 0.8);
    s.Noise(0.44, 0.04, Band::Pass, Steady(1000), 1.2, Env(0.001, 0.01, 0.01), 0.4, r);
    return s;
}

// A falling whistle and a thump on landing.
Sound Fall(Rng& r, const std::string&) {
    double len = r.Uniform(0.6, 0.9), hit = len - 0.22, low = r.Uniform(110, 150);
    Sound s(len);
    s.Tone(0.01, hit - 0.01, Glide(r.Uniform(900, 1200), r.Uniform(300, 400)), {{1, 1}, {2, 0.1}}, Env(0.02, 0, 0.04),
           0.25);
    s.Tone(hit, 0.2, Glide(low, low * 0.4, 0.5), SINE, Env(0.002, 0.06, 0.05), 1.0);
    s.Noise(hit, 0.06, Band::Low, Steady(900), 0.8, Env(0.001, 0.015, 0.02), 0.45, r);
    return s;
}

// A run of clicks: a turning wheel or screwdriver, lower when turning back;
// a ticket machine's fast whirr ends with the ticket popping out.
Sound Ratchet(Rng& r, const std::string& name) {
    bool ticket = Has(name, "Ticket");
    double rate = ticket ? r.Uniform(30, 36) : r.Uniform(12, 20), len = r.Uniform(0.45, 0.65);
    double hz = r.Uniform(1700, 2600) * (Has(name, "Back") ? 0.7 : 1.0);
    Sound s(len + (ticket ? 0.25 : 0.05));
    for (double at = 0.005; at < len; at += 1 / rate) {
        s.Tone(at, 0.02, Steady(hz * r.Uniform(0.95, 1.05)), {{1, 1}, {1.51, 0.4}}, Env(0.0005, 0.004, 0.004),
               r.Uniform(0.6, 1.0));
        s.Noise(at, 0.015, Band::Pass, Steady(hz), 2.0, Env(0.0005, 0.003, 0.004), 0.4, r);
    }
    if (ticket) s.Tone(len + 0.05, 0.15, Glide(500, 900, 0.3), WARM, Env(0.003, 0.05, 0.04), 0.8);
    return s;
}

// A door falling shut and its latch.
Sound Slam(Rng& r, const std::string&) {
    Sound s(0.5);
    double low = r.Uniform(80, 110);
    s.Tone(0.005, 0.3, Glide(low * 1.6, low, 0.3), WARM, Env(0.002, 0.08, 0.06), 1.0);
    s.Noise(0.005, 0.06, Band::Pass, Steady(r.Uniform(400, 650)), 1.0, Env(0.001, 0.02, 0.02), 0.6, r);
    s.Tone(0.13, 0.04, Steady(r.Uniform(1800, 2400)), CLICK, Env(0.001, 0.006, 0.01), 0.35);
    return s;
}

// Tugging at a locked metal gate: three short clanks.
Sound Jiggle(Rng& r, const std::string&) {
    Sound s(0.65);
    double hz = r.Uniform(280, 380);
    for (int i = 0; i < 3; ++i) {
        double at = 0.01 + i * r.Uniform(0.13, 0.17);
        s.Tone(at, 0.2, Steady(hz * r.Uniform(0.97, 1.03)), METAL, Env(0.001, 0.05, 0.03), 0.7);
        s.Noise(at, 0.03, Band::Pass, Steady(1500), 1.0, Env(0.001, 0.008, 0.01), 0.5, r);
    }
    return s;
}

// A latch, then a hinge creaking.
Sound Creak(Rng& r, const std::string& name) {
    double len = LengthOf(name, r.Uniform(0.85, 1.15)) - 0.05, hz = r.Uniform(45, 80);
    Sound s(len + 0.05);
    s.Tone(0.003, 0.04, Steady(2000), CLICK, Env(0.001, 0.006, 0.01), 0.4);
    s.Tone(0.05, len, Wander(r, hz, 0.35, 12, len), Voiced(hz, r.Uniform(900, 1300), r.Uniform(2200, 2800), 40),
           Flutter(r, Env(0.06, 0, 0.15)), 1.0);
    return s;
}

Sound Jingle(Rng& r, const std::string&) {
    Sound s(0.6);
    int hits = 4 + r.Below(3);
    for (int i = 0; i < hits; ++i)
        s.Tone(0.005 + r.Uniform(0.0, 0.35), 0.22, Steady(r.Uniform(2500, 4200)), {{1, 1}, {2.4, 0.3}},
               Env(0.001, r.Uniform(0.05, 0.1), 0.02), r.Uniform(0.4, 0.9));
    return s;
}

// A spoon against a cup, twice.
Sound Clink(Rng& r, const std::string&) {
    Sound s(0.55);
    double hz = r.Uniform(2800, 3600);
    s.Tone(0.005, 0.5, Steady(hz), CHIME, Env(0.001, 0.14, 0.05), 1.0);
    s.Tone(0.11, 0.4, Steady(hz * 1.06), CHIME, Env(0.001, 0.1, 0.05), 0.45);
    return s;
}

// A heavy iron wheel set down.
Sound Clank(Rng& r, const std::string&) {
    Sound s(0.75);
    double hz = r.Uniform(180, 260);
    s.Tone(0.005, 0.7, Steady(hz), METAL, Env(0.001, 0.22, 0.06), 1.0);
    s.Tone(0.005, 0.12, Glide(120, 60), SINE, Env(0.002, 0.04, 0.03), 0.8);
    s.Tone(0.19, 0.5, Steady(hz * 1.33), METAL, Env(0.001, 0.12, 0.05), 0.4);
    s.Noise(0.005, 0.04, Band::Pass, Steady(1800), 1.0, Env(0.001, 0.01, 0.01), 0.5, r);
    return s;
}

// A broom swept through the air.
Sound Swish(Rng& r, const std::string&) {
    double len = r.Uniform(0.35, 0.5), lo = r.Uniform(400, 700), hi = r.Uniform(2400, 3400);
    Sound s(len + 0.03);
    s.Noise(0.01, len, Band::Pass, [=](double u) { return lo + (hi - lo) * std::sin(PI * u); }, 1.2, Swell, 1.0, r);
    return s;
}

// The fortune ball turning up its answer: a rising run of bells.
Sound Sparkle(Rng& r, const std::string&) {
    const int steps[] = {0, 2, 4, 7, 9, 12};
    Sound s(1.1);
    int root = 76 + r.Below(5);
    for (int i = 0; i < 6; ++i)
        s.Tone(0.01 + i * 0.085, 0.5, Steady(MidiToHz(root + steps[i])), BELL, Env(0.002, 0.2, 0.06), 0.6);
    s.Noise(0.01, 0.9, Band::High, Steady(6000), 0.7, Env(0.2, 0, 0.4), 0.05, r);
    return s;
}

// Picking up (rising) or putting down (falling) something small.
Sound Pop(Rng& r, const std::string& name) {
    double len = r.Uniform(0.16, 0.26), hz = r.Uniform(260, 560);
    bool down = Has(name, "Put");
    Sound s(len + 0.02);
    s.Tone(0.005, len, Glide(down ? hz * 1.8 : hz, down ? hz : hz * 1.8, 0.35), {{1, 1}, {2, 0.25}},
           Env(0.003, 0.05, 0.03), 1.0);
    s.Noise(0.005, 0.03, Band::Pass, Steady(1500), 1.0, Env(0.001, 0.006, 0.01), 0.25, r);
    return s;
}

// A hand closing on a rubber hose: a soft grip and a wobbling squeak.
Sound Squeak(Rng& r, const std::string&) {
    double len = r.Uniform(0.2, 0.3), hz = r.Uniform(480, 820), wobble = r.Uniform(18, 28);
    Pitch squeak = [=](double u) { return hz * (1 + 0.15 * u) * (1 + 0.07 * std::sin(2 * PI * wobble * u * len)); };
    Sound s(len + 0.06);
    s.Tone(0.005, 0.08, Glide(110, 70), SINE, Env(0.003, 0.025, 0.03), 0.6);
    s.Tone(0.03, len, squeak, Voiced(hz, 1400, 2600, 8), Env(0.02, 0, 0.06), 0.8);
    return s;
}

// Anything else: a few plucked notes of a pentatonic scale.
Sound Blip(Rng& r, const std::string&) {
    const int pentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const std::vector<int> shapes[] = {{0, 2}, {2, 0}, {0, 1, 2}, {0, 2, 1}, {2, 1, 0}};
    const auto& shape = shapes[r.Below(5)];
    int from = r.Below(6);
    double gap = r.Uniform(0.08, 0.12);
    Timbre timbre = {{1, 1}, {2, r.Uniform(0.1, 0.4)}, {3, r.Uniform(0, 0.2)}};
    Sound s(double(shape.size()) * gap + 0.3);
    for (size_t i = 0; i < shape.size(); ++i)
        s.Tone(0.005 + double(i) * gap, 0.3, Steady(MidiToHz(64 + pentatonic[from + shape[i]])), timbre,
               Env(0.005, 0.12, 0.05), 1.0);
    return s;
}

// How loud the pack sounds (level of the loudest tenth of a second): the
// music below the effects, and no sample near full scale.
constexpr double EFFECT__LOUDNESS = 0.2;
constexpr double EFFECT__PEAK = 0.85;
constexpr double MUSIC__LOUDNESS = 0.11;
constexpr double MUSIC__PEAK = 0.6;

struct EffectRecipe {
    const char* word; // the first recipe whose word is in the name wins
    const char* kind;
    double loudness; // relative to EFFECT__LOUDNESS: pure tones carry further than noise
    Sound (*make)(Rng&, const std::string&);
};

// Order matters where a name holds several words: "BadUIClick" buzzes,
// "B_Take_Paper" rustles, "D_Down_Push_Button" is a press.
const EffectRecipe EFFECT__RECIPES[] = {
    {"Bad", "buzz", 0.9, Buzz},
    {"Good", "ding", 0.9, Ding},
    {"Click", "tick", 0.8, Tick},
    {"Walk", "footsteps", 1.0, Footsteps},
    {"Step", "footsteps", 1.0, Footsteps},
    {"Thunder", "rumble", 1.3, Rumble},
    {"Cat", "meow", 0.8, Meow},
    {"Meow", "meow", 0.8, Meow},
    {"Splash", "shatter", 1.0, Shatter},
    {"Intro", "pad", 0.9, Pad},
    {"Beep", "beep", 0.8, Beep},
    {"Blink", "blink", 0.7, Blink},
    {"Kick", "kick", 1.1, Kick},
    {"Tram", "tram", 1.1, Tram},
    {"Bla", "babble", 0.7, Babble},
    {"Mad", "growl", 1.0, Growl},
    {"Noise", "growl", 1.0, Growl},
    {"Shake", "rattle", 1.0, Rattle},
    {"Drink", "gulp", 1.0, Gulp},
    {"Eat", "crunch", 1.0, Crunch},
    {"Shirt", "rustle", 0.8, Rustle},
    {"Paper", "rustle", 0.8, Rustle},
    {"Botton_Cup", "pour", 1.0, Pour},
    {"Push", "press", 1.0, Press},
    {"Drawer", "slide", 1.0, Slide},
    {"Drop", "fall", 1.0, Fall},
    {"Fall", "fall", 1.0, Fall},
    {"Ticket", "ratchet", 1.0, Ratchet},
    {"Turn_Ball", "sparkle", 0.9, Sparkle},
    {"Turn", "ratchet", 1.0, Ratchet},
    {"Screwdriver", "ratchet", 1.0, Ratchet},
    {"Try", "jiggle", 1.0, Jiggle},
    {"Open", "creak", 0.9, Creak},
    {"Close", "slam", 1.1, Slam},
    {"Key", "jingle", 0.9, Jingle},
    {"Spoon", "clink", 0.9, Clink},
    {"Wheel", "clank", 1.0, Clank},
    {"Broom", "swish", 1.0, Swish},
    {"Down", "fall", 1.0, Fall},
    {"Hose", "squeak", 0.9, Squeak},
    {"Take", "pop", 1.0, Pop},
    {"Grab", "pop", 1.0, Pop},
    {"Put", "pop", 1.0, Pop},
    {"Hand", "pop", 1.0, Pop},
};
const EffectRecipe BLIP__RECIPE = {"", "blip", 0.9, Blip};

const EffectRecipe& RecipeFor(const std::string& name) {
    for (const auto& recipe : EFFECT__RECIPES)
        if (Has(name, recipe.word)) return recipe;
    return BLIP__RECIPE;
}

// ---- Music ----

constexpr int MAJOR__SCALE[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MINOR__SCALE[7] = {0, 2, 3, 5, 7, 8, 10};
// Four bars of chords as scale degrees (0 = the key's own chord).
constexpr int MAJOR__PROGRESSIONS[][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 5, 4}, {5, 3, 0, 4}, {0, 3, 1, 4}};
constexpr int MINOR__PROGRESSIONS[][4] = {{0, 5, 2, 6}, {0, 3, 6, 2}, {0, 5, 3, 6}, {0, 6, 5, 4}};
// Eighth-note patterns over the chord's root, third, fifth and octave.
constexpr int ARPEGGIOS[][8] = {
    {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 3, 0, 2, 1, 3}, {0, 1, 2, 1, 3, 2, 1, 2}, {3, 2, 1, 0, 1, 2, 3, 2},
    {0, 2, 3, 2, 1, 2, 3, 1}};
constexpr int CHORD__STEPS[4] = {0, 2, 4, 7};
// The arpeggio's key note, A3 … Eb4.
constexpr int KEYS[] = {57, 58, 59, 60, 61, 62, 63, 55};
// Melody notes in scale steps an octave up, chord tones more often than passing notes.
constexpr int MELODY__STEPS[] = {7, 9, 11, 9, 7, 11, 8, 10};
constexpr int BARS = 4;
constexpr int BEATS__PER__BAR = 4;

// 1 for "background_music", 2 for "background_music2" …
int ArrangementOf(const std::string& name) {
    std::string digits = name.substr(std::string("background_music").size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 1;
    return std::clamp(std::stoi(digits.substr(0, 3)), 1, 3);
}

} // namespace

bool IsMusicName(const std::string& name) { return name.rfind("background_music", 0) == 0; }

std::vector<float> SynthesizeEffect(const std::string& name) {
    const auto& recipe = RecipeFor(name);
    Rng r(HashOf(name));
    Sound sound = recipe.make(r, name);
    if (!sound.Loops()) sound.FadeEnds(0.003, 0.02);
    if (const EffectLength* row = LengthRowOf(name); row && row->cut) sound.Extend(CUT__MARGIN);
    return sound.Finish(EFFECT__LOUDNESS * recipe.loudness, EFFECT__PEAK);
}

std::vector<float> SynthesizeMusic(const std::string& folder, const std::string& name) {
    Rng song(HashOf(folder));
    const bool minor = song.Chance(0.4);
    const int* scale = minor ? MINOR__SCALE : MAJOR__SCALE;
    const int* chords = minor ? MINOR__PROGRESSIONS[song.Below(4)] : MAJOR__PROGRESSIONS[song.Below(5)];
    const int* arpeggio = ARPEGGIOS[song.Below(5)];
    const int key = KEYS[song.Below(8)];
    // A whole number of samples per beat, so the loop is exactly four bars long.
    const auto samplesPerBeat = static_cast<size_t>(std::lround(60.0 / song.Uniform(72, 100) * RATE));
    const double beat = double(samplesPerBeat) / RATE, bar = BEATS__PER__BAR * beat;
    auto note = [&](int degree, int step) {
        int i = degree + step;
        return MidiToHz(key + 12 * (i / 7) + scale[i % 7]);
    };

    const int arrangement = ArrangementOf(name);
    Rng melody(HashOf(folder + "/" + name));
    // Notes held over the last bar ring on into the first, as they do from bar to bar.
    Sound s = Sound::OfSamples(samplesPerBeat * BARS * BEATS__PER__BAR, Sound::Looping);
    for (int b = 0; b < BARS; ++b) {
        const int degree = chords[b];
        const double start = b * bar;
        for (int step : {0, 2, 4})
            for (double detune : {0.998, 1.002})
                s.Tone(start, bar + 0.6, Steady(note(degree, step) / 2 * detune), WARM, Env(0.35, 0, 0.6), 0.06);
        for (int half = 0; half < 2; ++half)
            s.Tone(start + half * 2 * beat, 2 * beat, Steady(note(degree, 0) / 4), {{1, 1}, {2, 0.2}},
                   Env(0.01, 0.6, 0.15), 0.35);
        for (int e = 0; e < 2 * BEATS__PER__BAR; ++e)
            s.Tone(start + e * beat / 2, 0.5, Steady(note(degree, CHORD__STEPS[arpeggio[e]])), WARM,
                   Env(0.004, 0.2, 0.05), e % 2 ? 0.15 : 0.2);
        if (arrangement >= 2)
            for (int q = 0; q < BEATS__PER__BAR; ++q)
                if (melody.Chance(arrangement >= 3 ? 0.8 : 0.6))
                    s.Tone(start + q * beat, 1.0, Steady(note(degree, MELODY__STEPS[melody.Below(8)])), BELL,
                           Env(0.005, 0.45, 0.12), 0.16);
        if (arrangement >= 3)
            for (int e = 0; e < 2 * BEATS__PER__BAR; ++e) {
                s.Tone(start + e * beat / 2, 0.4, Steady(2 * note(degree, CHORD__STEPS[arpeggio[7 - e]])), BELL,
                       Env(0.003, 0.15, 0.05), 0.07);
                s.Noise(start + (e + 0.5) * beat / 2, 0.04, Band::High, Steady(7000), 0.7, Env(0.001, 0.012, 0.01),
                        0.06, melody);
            }
    }
    s.StartNearZero(0.005);
    return s.Finish(MUSIC__LOUDNESS, MUSIC__PEAK);
}

} // namespace soundgen
