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
    // Sound names, grouped by the folder that holds them.
    static inline const std::string Sound_general_AdrianWalkCycleFast = "AdrianWalkCycleFast";
    static inline const std::string Sound_general_AdrianWalkCycleSlow = "AdrianWalkCycleSlow";
    static inline const std::string Sound_general_ButtonClick = "ButtonClick";
    static inline const std::string Sound_general_BadUIClick = "BadUIClick";
    static inline const std::string Sound_splash_break_sound = "00SplashPlay";
    static inline const std::string Sound_splash_intro = "IntroAnimation";
    static inline const std::string Sound_splash_Thunder = "Thunder";
    static inline const std::string Music_background_music = "background_music";
    static inline const std::string Music_page01_background_music2 = "background_music2";
    static inline const std::string Music_page01_background_music3 = "background_music3";
    static inline const std::string Sound_page01_C_Put_Ball = "C_Put_Ball";
    static inline const std::string Sound_page01_C_Take_Ball = "C_Take_Ball";
    static inline const std::string Sound_page01_Cat_Down = "Cat_Down";
    static inline const std::string Sound_page01_Cat_Jump = "Cat_Jump";
    static inline const std::string Sound_page01_Cat_Jumps_Air = "Cat_Jumps_Air";
    static inline const std::string Sound_page01_D_Drink_Coffee = "D_Drink_Coffee";
    static inline const std::string Sound_page01_D_Fall = "D_Fall";
    static inline const std::string Sound_page01_D_Pull_Drawer = "D_Pull_Drawer";
    static inline const std::string Sound_page01_D_Push_Botton = "D_Push_Botton";
    static inline const std::string Sound_page01_D_Push_Botton_Cup = "D_Push_Botton_Cup";
    static inline const std::string Sound_page01_D_Take_Cup = "D_Take_Cup";
    static inline const std::string Sound_page01_D_Take_Spoon = "D_Take_Spoon";
    static inline const std::string Sound_page01_E_Out = "E_Out";
    static inline const std::string Sound_page01_G_Wake_Hand_In = "G_Wake_Hand_In";
    static inline const std::string Sound_page01_G_Wake_Sit_Down = "G_Wake_Sit_Down";
    static inline const std::string Sound_page01_G_Wake_Take_Key = "G_Wake_Take_Key";
    static inline const std::string Sound_page01_C_Ball_Shake = "C_Ball_Shake";
    static inline const std::string Sound_page01_C_Ball_Shake_Fast = "C_Ball_Shake_Fast";
    static inline const std::string Sound_page01_C_Turn_Ball = "C_Turn_Ball";
    static inline const std::string Sound_page01_G__Wake_Shirt_01 = "G__Wake_Shirt_01";
    static inline const std::string Sound_page01_G__Wake_Shirt_02 = "G__Wake_Shirt_02";
    static inline const std::string Sound_page02_Adrian_Put_Wheel = "Adrian_Put_Wheel";
    static inline const std::string Sound_page02_B_Broom_Drop_Screwdriver = "B_Broom_Drop_Screwdriver";
    static inline const std::string Sound_page02_B_Broom_Open = "B_Broom_Open";
    static inline const std::string Sound_page02_B_Broom_Up = "B_Broom_Up";
    static inline const std::string Sound_page02_B_Idle = "B_Idle";
    static inline const std::string Sound_page02_D_Take_Broom = "D_Take_Broom";
    static inline const std::string Sound_page02_D_Take_Wheel = "D_Take_Wheel";
    static inline const std::string Sound_page02_Door_Close = "Door_Close";
    static inline const std::string Sound_page02_Door_Open = "Door_Open";
    static inline const std::string Sound_page02_E_Screwdriver_Open = "E_Screwdriver_Open";
    static inline const std::string Sound_page02_E_Try_Open = "E_Try_Open";
    static inline const std::string Sound_page02_Hose_01_Grab = "Hose_01_Grab";
    static inline const std::string Sound_page02_Hose_02_Grab = "Hose_02_Grab";
    static inline const std::string Sound_page02_Hose_03_Grab = "Hose_03_Grab";
    static inline const std::string Sound_page02_Turn_01 = "Turn_01";
    static inline const std::string Sound_page02_Turn_Back_01 = "Turn_Back_01";
    static inline const std::string Sound_page02_Bla_Bla = "Bla_Bla";
    static inline const std::string Sound_page03_B_Take_Bannana = "B_Take_Bannana";
    static inline const std::string Sound_page03_B_Take_Paper = "B_Take_Paper";
    static inline const std::string Sound_page03_B_Take_Paper_Long = "B_Take_Paper_Long";
    static inline const std::string Sound_page03_Bad_Beep = "Bad_Beep";
    static inline const std::string Sound_page03_Bear_Drop = "Bear_Drop";
    static inline const std::string Sound_page03_Bear_Mad = "Bear_Mad";
    static inline const std::string Sound_page03_Bear_Noise = "Bear_Noise";
    static inline const std::string Sound_page03_Beep_Eye = "Beep_Eye";
    static inline const std::string Sound_page03_Beep_Mouth = "Beep_Mouth";
    static inline const std::string Sound_page03_Beep_Thumb = "Beep_Thumb";
    static inline const std::string Sound_page03_D_Down_Push_Button = "D_Down_Push_Button";
    static inline const std::string Sound_page03_D_Down_Ticket = "D_Down_Ticket";
    static inline const std::string Sound_page03_D_Up_Eye = "D_Up_Eye";
    static inline const std::string Sound_page03_D_Up_Mouth = "D_Up_Mouth";
    static inline const std::string Sound_page03_D_Up_Thumb = "D_Up_Thumb";
    static inline const std::string Sound_page03_E_Kick = "E_Kick";
    static inline const std::string Sound_page03_E_Kick_03 = "E_Kick_03";
    static inline const std::string Sound_page03_Good_Beep = "Good_Beep";
    static inline const std::string Sound_page03_Gorilla_Back = "Gorilla_Back";
    static inline const std::string Sound_page03_Gorilla_Eat_Loop = "Gorilla_Eat_Loop";
    static inline const std::string Sound_page03_Gorilla_Mad = "Gorilla_Mad";
    static inline const std::string Sound_page03_Pig_Mad = "Pig_Mad";
    static inline const std::string Sound_page03_Tram_In_Out = "Tram_In_Out";
    static inline const std::string Sound_page03_Blink02 = "Blink02";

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
