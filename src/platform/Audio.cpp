/*
 * Measures sound files from their headers, keeps the loaded clips, and runs each channel's play
 * state. The library reads a clip's duration before giving the clip to the device, and channels
 * rely on that duration to know when a sound ends or loops. Channel calls change the channel's own
 * state first and then tell the current world's audio; Advance moves the positions on and must be
 * called regularly, or nothing ever finishes.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

#include "platform/Log.h"
#include "platform/PropertyReader.h"
#include "platform/RegularFile.h"
#include "platform/SceneObject.h"
#include "platform/Trace.h"
#include "platform/World.h"

namespace eng {

namespace {
// Little-endian: 44 AC 00 00 gives 44100. The top byte is cast first because shifting it as an int
// could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// What the decoder can play: integer PCM of 8 to 32 bits, 32- or 64-bit float
// (or either as WAVE_FORMAT_EXTENSIBLE), at least one channel, a rate.
bool PlayableWavFormat(const unsigned char* fmt, std::string& error) {
    // `fmt` points at the chunk's body, of which the caller has checked that 16 bytes exist.
    uint16_t format = U16(fmt), channels = U16(fmt + 2), bits = U16(fmt + 14);
    uint32_t rate = U32(fmt + 4);
    constexpr uint16_t PCM = 1, FLOAT = 3, EXTENSIBLE = 0xFFFE;
    bool known = ((format == PCM || format == EXTENSIBLE) && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                 (format == FLOAT && (bits == 32 || bits == 64));
    if (channels == 0) error = "WAVE format without channels";
    else if (rate == 0) error = "WAVE format with a sample rate of 0";
    else if (!known)
        error = "unknown WAVE sample format " + std::to_string(format) + " of " + std::to_string(bits) + " bits";
    // Success is read from `error`, so it must come in empty.
    return error.empty();
}

// Walks the chunks from byte 12, remembering the byte rate from "fmt " until "data" gives the
// length: 352800 bytes at 176400 a second last 2 seconds.
bool WavDuration(const std::vector<unsigned char>& d, float& seconds, std::string& error) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= d.size()) {
        uint32_t size = U32(&d[pos + 4]);
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && pos + 8 + 16 <= d.size()) {
            if (!PlayableWavFormat(&d[pos + 8], error)) return false;
            byteRate = U32(&d[pos + 16]);
        }
        if (std::memcmp(&d[pos], "data", 4) == 0) {
            // Data ahead of the format, or a byte rate of 0, leaves nothing to divide by and ends
            // in the error below.
            if (byteRate == 0) break;
            // The header may claim more data than the file holds; only the bytes present count.
            uint32_t available = uint32_t(std::min<size_t>(size, d.size() - pos - 8));
            seconds = float(available) / float(byteRate);
            return true;
        }
        pos += 8 + size + (size & 1u);
    }
    error = "WAVE file without format or data";
    return false;
}

bool OggDuration(const std::vector<unsigned char>& d, float& seconds, std::string& error) {
    // Sample rate from the Vorbis identification header, length from the last
    // page's granule position.
    const unsigned char vorbis[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    // The 16 bytes needed from the match are the 7 of the marker, 4 of version, 1 of channels and
    // 4 of rate.
    auto it = std::search(d.begin(), d.end(), std::begin(vorbis), std::end(vorbis));
    if (it == d.end() || std::distance(it, d.end()) < 16) {
        error = "no Vorbis header";
        return false;
    }
    unsigned channels = *(it + 11);
    uint32_t rate = U32(&*(it + 12));
    if (channels == 0) {
        error = "Vorbis stream without channels";
        return false;
    }
    if (rate == 0) {
        error = "Vorbis stream with a sample rate of 0";
        return false;
    }
    int64_t granule = -1;
    // Searches backwards, so the first hit is the last page. A page header takes at least 27
    // bytes, so no later start could hold a whole one.
    for (size_t pos = d.size() >= 27 ? d.size() - 27 : 0;; --pos) {
        if (std::memcmp(&d[pos], "OggS", 4) == 0) {
            granule = 0;
            // The position is 8 little-endian bytes at offset 6, built from the highest down. All
            // bits set gives -1, which counts as no length.
            for (int i = 7; i >= 0; --i) granule = (granule << 8) | d[pos + 6 + i];
            break;
        }
        // Tested here because `pos` is unsigned and would wrap below 0.
        if (pos == 0) break;
    }
    if (granule < 0) {
        error = "Ogg stream without length";
        return false;
    }
    // 441000 samples at 44100 give 10 seconds. The division is done in double, as a float cannot
    // hold large sample counts exactly.
    seconds = float(double(granule) / rate);
    return true;
}
} // namespace

bool ReadSoundDuration(const std::string& path, float& seconds, std::string& error) {
    // One read of the whole file: a page's music is megabytes, read as it opens.
    std::string bytes;
    if (FileCheck check = ReadRegularFile(path, MAX_SOUND_FILE_BYTES, bytes); !check.Ok()) {
        error = path + " " + check.reason;
        return false;
    }
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    auto ext = std::filesystem::path(path).extension().string();
    bool ok = ext == ".ogg" ? OggDuration(data, seconds, error) : WavDuration(data, seconds, error);
    // Decoded, every sound is held in memory whole: about 10 MB a minute.
    if (ok && !(seconds <= MAX_SOUND_SECONDS)) {
        error = "lasts longer than " + std::to_string(int(MAX_SOUND_SECONDS / 60)) + " minutes";
        ok = false;
    }
    if (!ok) error = path + ": " + error;
    return ok;
}

SoundLibrary::SoundLibrary(std::string soundsFolder, AudioDevice& device)
    : mRoot(std::move(soundsFolder)), mDevice(device) {}

SoundLibrary::~SoundLibrary() {
    // Uses the device by reference, so the device must outlive the library.
    for (auto& [name, clip] : mClips) mDevice.Unload(*clip);
}

std::shared_ptr<SoundClip> SoundLibrary::LoadOne(const std::string& folder, const std::string& name) {
    // Clips are kept per folder: two folders may hold a clip of the same name.
    const std::string key = folder + "/" + name;
    // A clip already loaded keeps its place in the load order, so asking again does not make it
    // the latest for Get.
    if (auto it = mClips.find(key); it != mClips.end()) return it->second;
    for (const char* ext : {".wav", ".ogg"}) {
        std::string path = mRoot + "/" + folder + "/" + name + ext;
        // Only a missing .wav leads on to .ogg. One that is there but unreadable ends the search
        // with a warning and null, even beside a good .ogg.
        if (CheckRegularFile(path, MAX_SOUND_FILE_BYTES).problem == FileProblem::Missing) continue;
        auto clip = std::make_shared<SoundClip>();
        clip->name = name;
        clip->folder = folder;
        clip->path = path;
        std::string error;
        if (!ReadSoundDuration(path, clip->duration, error)) {
            Log::Warning("Sound " + name + " could not be read: " + error);
            return nullptr;
        }
        mDevice.Load(*clip);
        // Reached only by readable clips: a failed one is not remembered, so the next call tries
        // the files again.
        mClips[key] = clip;
        mLoadOrder.push_back(clip);
        return clip;
    }
    return nullptr;
}

std::vector<std::string> SoundLibrary::SoundNamesIn(const std::string& folder) const {
    // The set sorts and merges: a.wav and a.ogg give one "a", for which LoadOne tries the .wav
    // first.
    std::set<std::string> names;
    std::error_code ec;
    // Whatever is there is tried by name: what is not a sound (a folder, a
    // link that loops, a FIFO) is said when it is loaded.
    std::filesystem::directory_iterator it(mRoot + "/" + folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        auto ext = it->path().extension().string();
        if (ext == ".wav" || ext == ".ogg") names.insert(it->path().stem().string());
    }
    return {names.begin(), names.end()};
}

int SoundLibrary::LoadFolder(const std::string& folder) {
    int count = 0;
    // Clips that were loaded before are counted too.
    for (const std::string& name : SoundNamesIn(folder))
        if (LoadOne(folder, name)) ++count;
    return count;
}

void SoundLibrary::UnloadFolder(const std::string& folder) {
    for (auto it = mClips.begin(); it != mClips.end();) {
        if (it->second->folder == folder) {
            mDevice.Unload(*it->second);
            // Once it is out of the order, Get can find an earlier clip of the same name again.
            std::erase(mLoadOrder, it->second);
            it = mClips.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<SoundClip> SoundLibrary::Get(const std::string& name) const {
    // The most recently loaded clip of that name.
    for (auto it = mLoadOrder.rbegin(); it != mLoadOrder.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

// ---- AudioChannel ----

void AudioChannel::TraceOp(const char* op, const SoundClip* clip) const {
    if (!Trace::Enabled()) return;
    Trace::Emit("sound", {{"channel", Owner() ? Owner()->Name() : ""},
                          {"op", op},
                          {"clip", clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr)},
                          {"loop", mLoop},
                          {"volume", std::round(mVolume * 1000) / 1000}});
}

void AudioChannel::ReadProperties(PropertyReader& p) {
    bool loop = false;
    p.Bool("loop", loop);
    SetLoop(loop);
    float volume = 1;
    p.Float("volume", volume, Range::Fraction);
    SetVolume(volume);
}

void AudioChannel::SetClip(std::shared_ptr<SoundClip> clip) {
    if (clip == mClip) return;
    // Stops before the swap, so that the trace and the device still see the old clip.
    if (mPlaying) Stop();
    mClip = std::move(clip);
    mTime = 0;
}

void AudioChannel::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == mVolume) return;
    mVolume = volume;
    if (World::Exists()) World::Current().Audio().VolumeChanged(*this);
}

void AudioChannel::SetTime(float seconds) {
    // Without a clip the length is 0, so the position can only be 0.
    float length = mClip ? mClip->duration : 0;
    float time = std::clamp(seconds, 0.0f, length);
    if (time == mTime) return;
    mTime = time;
    // mPlaying stays true during a pause, so a paused clip's device is told as well. A stopped
    // channel just keeps the position for the next Play.
    if (mPlaying && World::Exists()) World::Current().Audio().TimeChanged(*this);
}

void AudioChannel::Play() {
    if (!mClip) return;
    // Playing again restarts the clip; a stopped channel starts where SetTime put it.
    if (mPlaying) mTime = 0;
    mPlaying = true;
    mPaused = false;
    TraceOp("play", mClip.get());
    World::Current().Audio().Play(*this);
}

void AudioChannel::PlayOneShot(std::shared_ptr<SoundClip> clip, float volumeScale) {
    if (!clip) return;
    // One-shots overlap each other and the clip, and need no clip set. On a paused channel their
    // positions wait for Resume.
    mOneShots.push_back({clip, 0});
    TraceOp("one_shot", clip.get());
    World::Current().Audio().PlayOneShot(*this, *clip, mVolume * volumeScale);
}

void AudioChannel::Pause() {
    if (mPaused || !IsPlaying()) return;
    mPaused = true;
    TraceOp("pause", mClip.get());
    World::Current().Audio().Pause(*this);
}

void AudioChannel::Resume() {
    if (!mPaused) return;
    mPaused = false;
    TraceOp("resume", mClip.get());
    World::Current().Audio().Resume(*this);
}

void AudioChannel::Stop() {
    // Taken before the state is cleared: an idle channel has its position reset but causes no
    // trace and no device call.
    bool was = mPlaying || !mOneShots.empty() || mPaused;
    mPlaying = false;
    mPaused = false;
    mTime = 0;
    mOneShots.clear();
    if (!was) return;
    TraceOp("stop", mClip.get());
    World::Current().Audio().Stop(*this);
}

bool AudioChannel::IsPlaying() const { return !mPaused && (mPlaying || !mOneShots.empty()); }

void AudioChannel::Advance(float dt) {
    if (mPaused || dt <= 0) return;
    // A negative pitch counts as 0, so positions stand still rather than run backwards.
    float step = dt * std::max(0.0f, mPitch);
    if (mPlaying && mClip) {
        mTime += step;
        if (mTime >= mClip->duration) {
            if (mLoop && mClip->duration > 0) {
                // Keeps the overshoot: a 2-second clip at 1.9 with a step of 0.5 goes on at 0.4.
                // The duration test above keeps fmod from dividing by 0, which would give NaN.
                mTime = std::fmod(mTime, mClip->duration);
            } else {
                // One-shots may still be sounding, so IsPlaying can stay true after the clip ends.
                mPlaying = false;
                mTime = 0;
                TraceOp("end", mClip.get());
            }
        }
    }
    for (auto& shot : mOneShots) shot.time += step;
    std::erase_if(mOneShots, [](const OneShot& s) { return s.time >= s.clip->duration; });
}

void AudioChannel::OnDestroy() {
    if (World::Exists()) World::Current().Audio().ChannelDestroyed(*this);
}

} // namespace eng
