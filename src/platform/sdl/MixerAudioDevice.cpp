/*
 * Gives each sounding clip a slot whose index is also its SDL_mixer channel. That channel loops a
 * silent chunk, and MixEffect, called on the mixer's thread, overwrites the buffer with what the
 * slot's SoundVoice renders. The other methods change slots under mMutex, and Release frees them
 * by halting the mixer channel first and clearing the slot after. Update has to run regularly,
 * because it passes on pitch and loop changes and frees the voices that have ended. If the device
 * can't be opened, mOpen stays false and no voice is started.
 */
#include "platform/sdl/MixerAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdio>
#include <cstring>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/Log.h"

namespace eng::sdl {

namespace {
constexpr int FRAME_BYTES = 4;  // 16-bit stereo

// ALSA prints its probing failures straight to stderr; the one warning we
// log says all a player needs to know.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__)
        // Flushed first so that text already buffered still goes to the real stderr.
        std::fflush(stderr);
        mSaved = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        // Negative means that dup failed, so there is no saved stream to put back.
        if (mSaved < 0) return;
        std::fflush(stderr);
        dup2(mSaved, 2);
        close(mSaved);
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int mSaved = -1;
};
} // namespace

MixerAudioDevice::MixerAudioDevice() {
    int status;
    {
        // The inner block ends the redirection before the warnings below are logged.
        QuietStderr quiet;
        // With 0 as the allowed changes, SDL converts for the hardware itself and the mixer keeps
        // 16-bit stereo, which MixEffect and FRAME_BYTES count on.
        status = Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0);
    }
    if (status != 0) {
        Log::Warning(std::string("No sound device could be opened (") + Mix_GetError() + "); the game runs silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && rate > 0) mRate = rate;
    // One mixer channel for each slot, so that the same index works for both.
    Mix_AllocateChannels(VOICES);
    mSilence.assign(2 * 1024, 0);
    // SDL_mixer doesn't copy this buffer, so mSilence must neither be resized nor freed while the
    // carrier is in use. It holds 2048 samples, which is 1024 stereo frames or 4096 bytes.
    mCarrier = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(mSilence.data()), Uint32(mSilence.size() * sizeof(int16_t)));
    mOpen = mCarrier != nullptr;
    if (!mOpen) {
        Log::Warning(std::string("The sound device cannot be used (") + Mix_GetError() + "); the game runs silently");
        Mix_CloseAudio();
    }
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!mOpen) return;
    Mix_HaltChannel(-1);
    // The chunks are moved out under the lock but freed after it. Freeing one takes the mixer's
    // lock, which the mixer's thread already holds when MixEffect waits for mMutex, so doing it
    // inside could deadlock.
    std::vector<std::shared_ptr<void>> chunks;
    {
        std::lock_guard lock(mMutex);
        for (auto& slot : mSlots) {
            chunks.push_back(std::move(slot.keep));
            slot = Slot{};
        }
    }
    // Drops these references while the mixer is still open.
    chunks.clear();
    Mix_FreeChunk(mCarrier);
    Mix_CloseAudio();
    Mix_Quit();
}

void MixerAudioDevice::Load(SoundClip& clip) {
    if (!mOpen || clip.deviceData) return;
    // Decoding also converts to the device's format, which is why StartVoice can read the chunk as
    // 16-bit stereo at mRate.
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
    if (!chunk) {
        Log::Warning("Sound " + clip.name + " cannot be decoded: " + Mix_GetError());
        return;
    }
    clip.deviceData = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
}

// A voice still sounding keeps its own reference to the chunk.
void MixerAudioDevice::Unload(SoundClip& clip) { clip.deviceData.reset(); }

void MixerAudioDevice::MixEffect(int channel, void* stream, int length, void* self) {
    auto* device = static_cast<MixerAudioDevice*>(self);
    auto* out = static_cast<int16_t*>(stream);
    size_t frames = size_t(length) / FRAME_BYTES;
    // Render isn't called on this path, so the voice's position stands still and the sound goes on
    // from there later.
    if (device->mSuspended || channel < 0 || channel >= VOICES) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    std::lock_guard lock(device->mMutex);
    // `length` is in bytes, so a buffer of 4096 bytes asks the voice for 1024 frames.
    Slot& slot = device->mSlots[size_t(channel)];
    if (!slot.owner || slot.paused) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    slot.voice.Render(out, frames);
}

// Returns indexes rather than holding the lock, so the result can go straight to Release. They
// stay right in between because the mixer's thread changes a slot's voice but not its owner.
std::vector<int> MixerAudioDevice::SlotsOf(const AudioChannel& owner, bool mainOnly) const {
    std::vector<int> found;
    std::lock_guard lock(mMutex);
    for (int i = 0; i < VOICES; ++i)
        if (mSlots[size_t(i)].owner == &owner && (!mainOnly || mSlots[size_t(i)].main)) found.push_back(i);
    return found;
}

void MixerAudioDevice::Release(const std::vector<int>& slots) {
    // Halting a playing channel also removes its effects, so a later StartVoice doesn't add a
    // second MixEffect to it.
    if (slots.empty()) return;
    // Halting takes the mixer's lock, so it must happen without ours.
    for (int i : slots) Mix_HaltChannel(i);
    // Declared outside the locked block so that the last reference to a chunk goes only after
    // mMutex is free again.
    std::vector<std::shared_ptr<void>> chunks;
    {
        std::lock_guard lock(mMutex);
        for (int i : slots) {
            chunks.push_back(std::move(mSlots[size_t(i)].keep));
            mSlots[size_t(i)] = Slot{};
        }
    }
}

// Takes the first slot without an owner. When all are busy, the one-shot with the lowest start
// number gives way: of 7, 4 and 9, number 4 goes. A channel's main clip is never cut off, so the
// result is -1 if every slot holds one.
int MixerAudioDevice::FreeSlot() {
    int oldestShot = -1;
    {
        std::lock_guard lock(mMutex);
        for (int i = 0; i < VOICES; ++i) {
            const Slot& s = mSlots[size_t(i)];
            if (!s.owner) return i;
            if (!s.main && (oldestShot < 0 || s.started < mSlots[size_t(oldestShot)].started)) oldestShot = i;
        }
    }
    // Every voice busy: the oldest one-shot makes room.
    if (oldestShot >= 0) Release({oldestShot});
    return oldestShot;
}

int MixerAudioDevice::StartVoice(AudioChannel& owner, const SoundClip& clip, bool main, double seconds, float gain) {
    auto* chunk = static_cast<Mix_Chunk*>(clip.deviceData.get());
    if (!mOpen || !chunk) return -1;
    int index = FreeSlot();
    if (index < 0) return -1;
    {
        std::lock_guard lock(mMutex);
        Slot& slot = mSlots[size_t(index)];
        slot.owner = &owner;
        slot.main = main;
        // Keeps the one-shot's share of the channel volume for VolumeChanged: a gain of 0.4 at
        // volume 0.8 stores 0.5, so a later volume of 0.4 gives 0.2. At volume 0 there is no ratio
        // to take, and 1 is stored.
        slot.volumeScale = !main && owner.Volume() > 0 ? gain / owner.Volume() : 1.0f;
        slot.started = ++mStarts;
        // Shares ownership of the chunk, since the voice reads its samples through a raw pointer.
        slot.keep = clip.deviceData;
        slot.voice = SoundVoice{};
        slot.voice.samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        slot.voice.frames = chunk->alen / FRAME_BYTES;
        // Positions count frames, not seconds: 1.5 s at 44100 Hz is 66150.
        slot.voice.position = seconds * mRate;
        slot.voice.pitch = owner.Pitch();
        slot.voice.gain = gain;
        slot.voice.loop = main && owner.Loop();
    }
    // The slot is filled before the channel starts, so MixEffect finds a complete voice at its
    // first call. The carrier loops without end, so the channel plays until Release halts it.
    // Registering reports failure with 0, playing with a negative number.
    if (Mix_RegisterEffect(index, MixEffect, nullptr, this) == 0 || Mix_PlayChannel(index, mCarrier, -1) < 0) {
        Log::Warning(std::string("Sound ") + clip.name + " cannot be played: " + Mix_GetError());
        Release({index});
        return -1;
    }
    return index;
}

void MixerAudioDevice::Play(AudioChannel& channel) {
    if (!mOpen || !channel.Clip()) return;
    // Only the previous main voice is replaced; one-shots of the same channel sound on.
    Release(SlotsOf(channel, true));
    StartVoice(channel, *channel.Clip(), true, channel.Time(), channel.Volume());
    // Playing ends a pause of the whole channel, one-shots included.
    SetPaused(channel, false);
}

void MixerAudioDevice::PlayOneShot(AudioChannel& channel, const SoundClip& clip, float volume) {
    int index = StartVoice(channel, clip, false, 0, volume);
    // A one-shot started on a paused channel is held as well, until Resume or Play clears the
    // mark.
    if (index < 0 || !channel.IsPaused()) return;
    std::lock_guard lock(mMutex);
    mSlots[size_t(index)].paused = true;
}

void MixerAudioDevice::Pause(AudioChannel& channel) { SetPaused(channel, true); }

void MixerAudioDevice::Resume(AudioChannel& channel) { SetPaused(channel, false); }

// Our own mark, not Mix_Pause: SDL_mixer marks a paused channel with the tick
// count of the pause, and a pause in SDL's first millisecond (tick 0) reads as
// no pause at all, so the voice would sound on.
void MixerAudioDevice::SetPaused(AudioChannel& channel, bool paused) {
    std::lock_guard lock(mMutex);
    for (auto& slot : mSlots)
        if (slot.owner == &channel) slot.paused = paused;
}

// Unlike Play, this ends the channel's one-shots too.
void MixerAudioDevice::Stop(AudioChannel& channel) { Release(SlotsOf(channel, false)); }

void MixerAudioDevice::VolumeChanged(AudioChannel& channel) {
    std::lock_guard lock(mMutex);
    for (auto& slot : mSlots)
        if (slot.owner == &channel) slot.voice.gain = channel.Volume() * (slot.main ? 1.0f : slot.volumeScale);
}

void MixerAudioDevice::TimeChanged(AudioChannel& channel) {
    std::lock_guard lock(mMutex);
    for (auto& slot : mSlots)
        if (slot.owner == &channel && slot.main) {
            slot.voice.position = double(channel.Time()) * mRate;
            // A voice that ran out but hasn't been freed by Update yet can sound again from the
            // new position.
            slot.voice.ended = false;
        }
}

// Slots hold plain pointers to their owner, and Update calls through them, so none may be left
// once the channel is gone.
void MixerAudioDevice::ChannelDestroyed(AudioChannel& channel) { Release(SlotsOf(channel, false)); }

int MixerAudioDevice::VoicesOf(const AudioChannel& channel) const { return int(SlotsOf(channel, false).size()); }

int MixerAudioDevice::PausedVoicesOf(const AudioChannel& channel) const {
    std::lock_guard lock(mMutex);
    int paused = 0;
    for (auto& slot : mSlots) paused += slot.owner == &channel && slot.paused;
    return paused;
}

// Converts back from frames to seconds: position 66150 at 44100 Hz is 1.5. One-shots are passed
// over, so a channel with nothing else gives -1.
double MixerAudioDevice::ClipPosition(const AudioChannel& channel) const {
    std::lock_guard lock(mMutex);
    for (auto& slot : mSlots)
        if (slot.owner == &channel && slot.main) return slot.voice.position / mRate;
    return -1;
}

void MixerAudioDevice::Update() {
    if (!mOpen) return;
    std::vector<int> ended;
    {
        std::lock_guard lock(mMutex);
        for (int i = 0; i < VOICES; ++i) {
            Slot& slot = mSlots[size_t(i)];
            if (!slot.owner) continue;
            if (slot.voice.ended) {
                // Only noted here, because Release locks mMutex itself and halts mixer channels,
                // which must not happen under this lock.
                ended.push_back(i);
                continue;
            }
            // A running voice learns of a new pitch or loop setting only here, so a change is
            // heard after the next Update. One-shots follow the pitch but never loop.
            slot.voice.pitch = slot.owner->Pitch();
            if (slot.main) slot.voice.loop = slot.owner->Loop();
        }
    }
    Release(ended);
}

} // namespace eng::sdl
