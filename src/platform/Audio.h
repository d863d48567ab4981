#pragma once
// Sound: clips found by asset name in assets/sounds/<Folder>/, and channels
// that play them. A channel keeps its own play position from the clip's real
// duration, so IsPlaying and the position behave alike with or without a
// sound device; the device only makes them heard.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace eng {

struct SoundClip {
    std::string name;
    std::string folder;
    std::string path;
    float duration = 0;  // seconds
    std::shared_ptr<void> deviceData;
};

// A sound's file and its length are bounded, so that no sound of the pack
// can take more memory than a phone has: 10 minutes decoded is about 100 MB.
inline constexpr std::size_t MAX_SOUND_FILE_BYTES = 64 * 1024 * 1024;
inline constexpr float MAX_SOUND_SECONDS = 10 * 60;

// Reads a WAV or Ogg Vorbis file's duration; false with a reason when it cannot.
bool ReadSoundDuration(const std::string& path, float& seconds, std::string& error);

class AudioChannel;

// What makes channels heard. The headless backend uses the silent one.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Load(SoundClip&) {}
    virtual void Unload(SoundClip&) {}
    virtual void Play(AudioChannel&) {}
    virtual void PlayOneShot(AudioChannel&, const SoundClip&, float /*volume*/) {}
    virtual void Pause(AudioChannel&) {}
    virtual void Resume(AudioChannel&) {}
    virtual void Stop(AudioChannel&) {}
    virtual void VolumeChanged(AudioChannel&) {}
    // The play position was set (AudioChannel::SetTime) while the clip sounds.
    virtual void TimeChanged(AudioChannel&) {}
    virtual void ChannelDestroyed(AudioChannel&) {}
};

// The resource store's sounds.
class SoundLibrary {
public:
    SoundLibrary(std::string soundsFolder, AudioDevice& device);
    ~SoundLibrary();
    // Loads every clip of a folder; returns how many.
    // The names of the WAV and Ogg files in a folder of the sounds, sorted, each once.
    std::vector<std::string> SoundNamesIn(const std::string& folder) const;
    int LoadFolder(const std::string& folder);
    std::shared_ptr<SoundClip> LoadOne(const std::string& folder, const std::string& name);
    void UnloadFolder(const std::string& folder);
    // A loaded clip by asset name (the latest loaded of that name), or null.
    std::shared_ptr<SoundClip> Get(const std::string& name) const;
    const std::string& Root() const { return mRoot; }

private:
    std::string mRoot;
    AudioDevice& mDevice;
    std::map<std::string, std::shared_ptr<SoundClip>> mClips;  // by "folder/name"
    std::vector<std::shared_ptr<SoundClip>> mLoadOrder;
};

class AudioChannel : public Component {
    ENG_COMPONENT(AudioChannel)
public:
    void SetClip(std::shared_ptr<SoundClip> clip);
    const std::shared_ptr<SoundClip>& Clip() const { return mClip; }
    bool Loop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }
    float Volume() const { return mVolume; }
    void SetVolume(float volume);
    float Pitch() const { return mPitch; }
    void SetPitch(float pitch) { mPitch = pitch; }
    // Play position of the clip, seconds.
    float Time() const { return mTime; }
    void SetTime(float seconds);

    void Play();
    void PlayOneShot(std::shared_ptr<SoundClip> clip, float volumeScale = 1.0f);
    void Pause();
    void Resume();
    void Stop();
    // The clip or a one-shot is sounding (paused counts as not playing).
    bool IsPlaying() const;
    bool IsPaused() const { return mPaused; }

    // Advances play positions in real time.
    void Advance(float realDeltaTime);
    void OnDestroy() override;
    void ReadProperties(PropertyReader& p) override;

    struct OneShot {
        std::shared_ptr<SoundClip> clip;
        float time = 0;
    };
    const std::vector<OneShot>& OneShots() const { return mOneShots; }

private:
    void TraceOp(const char* op, const SoundClip* clip) const;

    std::shared_ptr<SoundClip> mClip;
    bool mLoop = false;
    float mVolume = 1;
    float mPitch = 1;
    float mTime = 0;
    bool mPlaying = false;
    bool mPaused = false;
    std::vector<OneShot> mOneShots;
};

} // namespace eng
