#pragma once
// Makes the game's AudioChannels heard through SDL_mixer. The channels keep
// the logical state; every sounding clip here is a voice on a mixer channel
// whose samples we feed ourselves (through a mixer effect), so a clip can
// start anywhere, loop from there, change pitch and gain while it plays and
// hold still while the app is suspended. Without a sound device it is silent.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"
#include "platform/sdl/SoundVoice.h"

struct Mix_Chunk;

namespace eng::sdl {

class MixerAudioDevice : public AudioDevice {
public:
    static constexpr int VOICES = 32;

    // Opens the default sound device; on failure logs one warning.
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool IsOpen() const { return mOpen; }

    void Load(SoundClip& clip) override;
    void Unload(SoundClip& clip) override;
    void Play(AudioChannel& channel) override;
    void PlayOneShot(AudioChannel& channel, const SoundClip& clip, float volume) override;
    void Pause(AudioChannel& channel) override;
    void Resume(AudioChannel& channel) override;
    void Stop(AudioChannel& channel) override;
    void VolumeChanged(AudioChannel& channel) override;
    void TimeChanged(AudioChannel& channel) override;
    void ChannelDestroyed(AudioChannel& channel) override;

    // Once a frame: follows the channels' pitch and loop, frees ended voices.
    void Update();
    // While suspended every voice is silent and keeps its place.
    void SetSuspended(bool suspended) { mSuspended = suspended; }

    // What sounds for a channel: how many voices, how many of them hold
    // still in a pause, and where its clip's voice is in seconds (negative
    // without one).
    int VoicesOf(const AudioChannel& channel) const;
    int PausedVoicesOf(const AudioChannel& channel) const;
    double ClipPosition(const AudioChannel& channel) const;

private:
    struct Slot {
        AudioChannel* owner = nullptr;
        bool main = false;         // the channel's clip, not a one-shot
        bool paused = false;       // silent, keeping its place
        float volumeScale = 1;     // one-shots: their share of the channel volume
        uint64_t started = 0;
        std::shared_ptr<void> keep;  // the decoded chunk, alive while it sounds
        SoundVoice voice;
    };

    static void MixEffect(int channel, void* stream, int length, void* self);
    int FreeSlot();
    int StartVoice(AudioChannel& owner, const SoundClip& clip, bool main, double seconds, float gain);
    void Release(const std::vector<int>& slots);
    void SetPaused(AudioChannel& channel, bool paused);
    std::vector<int> SlotsOf(const AudioChannel& owner, bool mainOnly) const;

    bool mOpen = false;
    int mRate = 44100;
    std::atomic<bool> mSuspended{false};
    uint64_t mStarts = 0;
    std::vector<int16_t> mSilence;
    Mix_Chunk* mCarrier = nullptr;  // silence, played in a loop by every busy mixer channel
    // Slots are read by the mixer's thread; no SDL_mixer call is made while holding it.
    mutable std::mutex mMutex;
    std::array<Slot, VOICES> mSlots;
};

} // namespace eng::sdl
