#pragma once
// Every sound and the background music: a general channel for the
// interface's clicks, three channels for the screens' effects and Adrian's
// steps, and the music channel. Clips are found by name among the general
// clips and those of the current screen; the player's sound settings are read
// from the progress record at every call.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Routine.h"

class General;

class AudioManager : public Singleton<AudioManager> {
    ENG_COMPONENT(AudioManager)
public:
    // The general sounds, which every screen may play, and the music's name in
    // each screen's folder; a screen's own sounds are named beside it
    // (screens/page01/Page01Sounds.h).
    static inline const std::string Sound_general_AdrianWalkCycleFast = "AdrianWalkCycleFast";
    static inline const std::string Sound_general_AdrianWalkCycleSlow = "AdrianWalkCycleSlow";
    static inline const std::string Sound_general_ButtonClick = "ButtonClick";
    static inline const std::string Sound_general_BadUIClick = "BadUIClick";
    static inline const std::string Music_background_music = "background_music";

    void Initialize();
    void PrepareGeneralSounds();
    void PrepareAudioForScreen(int screenIndex, bool keepBackgroundMusic);

    // Music channel.
    void PlayBackgroundMusicScreen(int screenIndex = -1, float volume = 1.0f, bool loop = true);
    void SwitchBackgroundMusic(const std::string& newMusicResrouceName);
    void BackgroundMusicVolumeChange(float toVolume, float effectTime);
    float GetBackgroundMusicVolume() const;
    bool IsBackgroundMusicPlaying() const;
    void StopBackgroundMusic();
    void ContinueBackgroundMusicScreen();

    // The player's settings changed (the pause panel): switching sound off
    // stops the effects (those the pause holds stay held until Continue) and
    // holds the music, switching it on lets the music go on; a new music
    // volume applies to the music at once.
    void OnSoundsEnabledChanged();
    void OnMusicVolumeChanged();

    // Sound channels: general, 1, 2 and 3.
    void PlayGeneralSound(const std::string& sound, bool loop = false);
    void PlaySound(const std::string& sound);
    void PlaySound2(const std::string& sound, bool loop = false, float delay = 0.0f, float volume = 1.0f,
                    float pitch = 1.0f);
    void PlaySound3(const std::string& sound, bool loop = false, float delay = 0.0f, float volume = 1.0f);
    void StopGeneralSound();
    void StopSound();
    void StopSound2();
    void StopSound3();
    void StopAllSound();
    // PauseSound1 pauses channel 2 and PauseSound2 channel 3; the play, stop
    // and continue operations are numbered by their channel.
    void PauseGeneralSound();
    void PauseSound();
    void PauseSound1();
    void PauseSound2();
    void PauseAllSounds();
    void ContinueGeneralSound();
    void ContinueSound();
    void ContinueSound2();
    void ContinueSound3();
    void ContinueAllSounds();

private:
    using SoundList = std::optional<std::vector<std::shared_ptr<eng::SoundClip>>>;

    static std::shared_ptr<eng::SoundClip> GetSound(const SoundList& list, const std::string& sound);
    static SoundList LoadFolder(const std::string& folder);
    static const General& Settings();
    std::shared_ptr<eng::SoundClip> FindSound(const std::string& sound) const;
    eng::AudioChannel* MakeChannel(const std::string& name);
    void Pause(eng::AudioChannel* channel, bool& pausedFlag);
    void Continue(eng::AudioChannel* channel, bool& pausedFlag);
    static void StopUnlessPaused(eng::AudioChannel* channel, bool pausedFlag);
    eng::Routine PlaySound2Delayed(float delay) { return PlayDelayed(soundsChannel2, delay); }
    eng::Routine PlaySound3Delayed(float delay) { return PlayDelayed(soundsChannel3, delay); }
    eng::Routine PlayDelayed(eng::AudioChannel* channel, float delay);

    bool mSoundGeneralIsPaused = false;
    bool mSound1IsPaused = false;
    bool mSound2IsPaused = false;
    bool mSound3IsPaused = false;
    eng::AudioChannel* soundsChannelGeneral = nullptr;
    eng::AudioChannel* soundsChannel = nullptr;
    eng::AudioChannel* soundsChannel2 = nullptr;
    eng::AudioChannel* soundsChannel3 = nullptr;
    eng::AudioChannel* backgroundMusicChannel = nullptr;
    SoundList sounds;
    SoundList generalSounds;
    // The engine unloads whole folders: a folder whose music played on into
    // the next screen stays loaded until a later switch lets the music go.
    std::vector<std::string> mMusicKeptFolders;
    // The screen's own factor of the music volume, before the player's setting.
    float mMusicVolumeFactor = 1.0f;
    // Music that would be playing but for the sound being off.
    bool mMusicHeldBySoundsOff = false;
};
