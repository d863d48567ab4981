/*
 * Plays music and sound effects on five channels, finding clips by name in the current screen's
 * folder and in a general folder that is loaded once. Initialize has to come first, as the other
 * methods use the channels it makes; PrepareAudioForScreen then swaps the screen's clips at each
 * change. Volumes combine the player's settings with a factor given by the caller. The paused
 * flags and mMusicHeldBySoundsOff remember which channels a later Continue, or switching the sound
 * back on, should start again.
 */
#include "presentation/AudioManager.h"

#include <algorithm>
#include <filesystem>

#include "core/GameManagerScript.h"
#include "flow/ScreenTable.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace {
const std::string& BACKGROUND_MUSIC = AudioManager::Music_background_music;
const std::string GENERAL_FOLDER = "General";
} // namespace

const General& AudioManager::Settings() { return GameManagerScript::Instance()->playerData().general; }

// A list that was never loaded gives null, just like an unknown name. With duplicate names the
// first clip wins.
std::shared_ptr<eng::SoundClip> AudioManager::GetSound(const SoundList& list, const std::string& sound) {
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& clip) { return clip->name == sound; });
    return it == list->end() ? nullptr : *it;
}

// The screen's clips are searched first, so one of them hides a general clip of the same name.
std::shared_ptr<eng::SoundClip> AudioManager::FindSound(const std::string& sound) const {
    if (auto clip = GetSound(sounds, sound)) return clip;
    return GetSound(generalSounds, sound);
}

// Clips that fail to load are left out, so the list can be shorter than the folder. It is set even
// when empty, which tells a loaded folder without clips from one never loaded.
AudioManager::SoundList AudioManager::LoadFolder(const std::string& folder) {
    auto& library = eng::World::Current().Sounds();
    std::vector<std::shared_ptr<eng::SoundClip>> clips;
    for (const std::string& name : library.SoundNamesIn(folder))
        if (auto clip = library.LoadOne(folder, name)) clips.push_back(clip);
    return clips;
}

// Reuses a child object and component that already exist, so calling Initialize again adds no
// second channel.
eng::AudioChannel* AudioManager::MakeChannel(const std::string& name) {
    eng::SceneObject* object = Owner()->Find(name);
    if (!object) object = Owner()->AddChild(name);
    if (auto* channel = object->GetComponent<eng::AudioChannel>()) return channel;
    return object->AddComponent<eng::AudioChannel>();
}

void AudioManager::Initialize() {
    sounds.reset();
    // One object per channel, so that the trace tells the channels apart.
    soundsChannelGeneral = MakeChannel("soundsChannelGeneral");
    soundsChannel = MakeChannel("soundsChannel");
    soundsChannel2 = MakeChannel("soundsChannel2");
    soundsChannel3 = MakeChannel("soundsChannel3");
    backgroundMusicChannel = MakeChannel("backgroundMusicChannel");
    PrepareGeneralSounds();
}

void AudioManager::PrepareGeneralSounds() {
    if (generalSounds) return;
    eng::Log::Message("Loading general sounds");
    generalSounds = LoadFolder(GENERAL_FOLDER);
    eng::Log::Message("Number of general sounds loaded: " + std::to_string(generalSounds->size()));
}

// Releases the old screen's folder before loading the new one's, unless its music is to carry on.
// Such folders wait in mMusicKeptFolders and are looked at again on the next change.
void AudioManager::PrepareAudioForScreen(int screenIndex, bool keepBackgroundMusic) {
    auto& library = eng::World::Current().Sounds();
    std::vector<std::string> keptFolders;
    if (sounds) {
        eng::Log::Message("UnLoading " + std::to_string(sounds->size()) + " sounds for previous screen");
        // Depends on whether the old screen has a background clip, not on whether it is playing.
        // Unloading works by folder, so keeping the music keeps the folder's other clips too.
        bool keepsMusic = keepBackgroundMusic && GetSound(sounds, BACKGROUND_MUSIC);
        if (!sounds->empty()) {
            // LoadFolder fills the list from a single folder, so the first clip names it for them
            // all.
            const std::string folder = sounds->front()->folder;
            if (keepsMusic)
                keptFolders.push_back(folder);
            else
                library.UnloadFolder(folder);
        }
        sounds.reset();
    }
    // A folder kept at an earlier change stays only while music is still to be kept and the
    // channel's clip comes from it. Going from A to B to C with A's music still on the channel
    // keeps A; once the channel holds another folder's clip, A is unloaded at the next change.
    const auto& music = backgroundMusicChannel->Clip();
    for (const auto& folder : mMusicKeptFolders) {
        if (keepBackgroundMusic && music && music->folder == folder)
            keptFolders.push_back(folder);
        else
            library.UnloadFolder(folder);
    }
    mMusicKeptFolders = std::move(keptFolders);

    eng::Log::Message("Loading sounds for screen " + std::to_string(screenIndex));
    // An index without a screen gets no screen clips.
    const ScreenRow* screen = ScreenAt(screenIndex);
    // An empty list rather than an unset one, so the size can be read below.
    sounds = screen ? LoadFolder(screen->soundFolder) : SoundList(std::in_place);
    eng::Log::Message("Number of sounds loaded: " + std::to_string(sounds->size()));

    // A pause made on the previous screen must not be resumed by a Continue on this one.
    mSoundGeneralIsPaused = false;
    mSound1IsPaused = false;
    mSound2IsPaused = false;
    mSound3IsPaused = false;
}

// ---- Music channel ----

void AudioManager::PlayBackgroundMusicScreen(int screenIndex, float volume, bool loop) {
    std::shared_ptr<eng::SoundClip> clip;
    if (screenIndex == -1) {
        clip = GetSound(sounds, BACKGROUND_MUSIC);
    } else if (const ScreenRow* screen = ScreenAt(screenIndex)) {
        clip = eng::World::Current().Sounds().LoadOne(screen->soundFolder, BACKGROUND_MUSIC);
    }
    // Without a clip the channel is left alone: music kept from the previous screen plays on.
    if (!clip) return;
    const General& settings = Settings();
    backgroundMusicChannel->SetClip(clip);
    // Kept apart from the player's setting so the volume can be worked out again later: factor 0.8
    // at setting 0.5 gives 0.4, and raising the setting to 1 gives 0.8.
    mMusicVolumeFactor = volume;
    backgroundMusicChannel->SetVolume(settings.musicVolume * volume);
    backgroundMusicChannel->SetLoop(loop);
    // With sounds off the clip is in place but silent, and the flag lets OnSoundsEnabledChanged
    // start it.
    if (settings.soundsEnabled) backgroundMusicChannel->Play();
    else mMusicHeldBySoundsOff = true;
}

void AudioManager::SwitchBackgroundMusic(const std::string& newMusicResrouceName) {
    auto clip = GetSound(sounds, newMusicResrouceName);
    if (!clip) {
        eng::Log::Warning("No such sound resource " + newMusicResrouceName + " can't switch background music");
        return;
    }
    // State and time are read while the old clip is still set, so the new one can take over at the
    // same moment. Music that was not playing only has its clip exchanged.
    bool wasPlaying = backgroundMusicChannel->IsPlaying();
    float time = backgroundMusicChannel->Time();
    backgroundMusicChannel->SetClip(clip);
    if (!wasPlaying) return;
    backgroundMusicChannel->Play();
    backgroundMusicChannel->SetTime(time);
}

void AudioManager::BackgroundMusicVolumeChange(float toVolume, float effectTime) {
    // Stored at once, even when the fade takes a while, so a change of the setting midway goes to
    // the fade's end value. With setting 0.5 and toVolume 0.4 the target is 0.2.
    mMusicVolumeFactor = toVolume;
    float target = Settings().musicVolume * toVolume;
    if (effectTime == 0)
        backgroundMusicChannel->SetVolume(target);
    else
        eng::Tween::Volume(*backgroundMusicChannel, target, effectTime);
}

// Divides the setting back out to give the caller's factor, also in the middle of a fade: 0.2 at
// setting 0.5 returns 0.4. A setting of zero returns 0 instead of dividing by it.
float AudioManager::GetBackgroundMusicVolume() const {
    float musicVolume = Settings().musicVolume;
    if (musicVolume == 0) return 0;
    return backgroundMusicChannel->Volume() / musicVolume;
}

bool AudioManager::IsBackgroundMusicPlaying() const { return backgroundMusicChannel->IsPlaying(); }

void AudioManager::StopBackgroundMusic() {
    // Without this, switching the sound back on would start music that had been stopped on
    // purpose.
    mMusicHeldBySoundsOff = false;
    backgroundMusicChannel->Stop();
}

void AudioManager::ContinueBackgroundMusicScreen() {
    if (Settings().soundsEnabled) backgroundMusicChannel->Play();
    else mMusicHeldBySoundsOff = true;
}

// Reads the setting as it now stands, so the new value must be stored before this is called.
void AudioManager::OnSoundsEnabledChanged() {
    if (!Settings().soundsEnabled) {
        // What the pause panel holds stays held, silent, for its Continue to
        // resume once the sound is back on; everything else stops.
        StopUnlessPaused(soundsChannelGeneral, mSoundGeneralIsPaused);
        StopUnlessPaused(soundsChannel, mSound1IsPaused);
        StopUnlessPaused(soundsChannel2, mSound2IsPaused);
        StopUnlessPaused(soundsChannel3, mSound3IsPaused);
        // Music that was already silent is not marked here, so switching the sound on does not
        // start it by surprise.
        if (backgroundMusicChannel->IsPlaying()) {
            backgroundMusicChannel->Pause();
            mMusicHeldBySoundsOff = true;
        }
        return;
    }
    if (!mMusicHeldBySoundsOff) return;
    mMusicHeldBySoundsOff = false;
    // Held where it was, or given its clip while the sound was off.
    if (backgroundMusicChannel->IsPaused()) backgroundMusicChannel->Resume();
    else backgroundMusicChannel->Play();
}

void AudioManager::OnMusicVolumeChanged() {
    // A fade under way would carry on towards a target made with the old setting.
    eng::Tween::KillAll(backgroundMusicChannel->InstanceId());
    // Built from the stored factor, not the channel's present volume, so an interrupted fade jumps
    // to its end value.
    backgroundMusicChannel->SetVolume(Settings().musicVolume * mMusicVolumeFactor);
}

// ---- Sound channels ----

void AudioManager::PlayGeneralSound(const std::string& sound, bool loop) {
    const General& settings = Settings();
    if (!settings.soundsEnabled) return;
    auto clip = GetSound(generalSounds, sound);
    if (!clip) return;
    soundsChannelGeneral->SetLoop(loop);
    soundsChannelGeneral->SetClip(clip);
    soundsChannelGeneral->SetVolume(settings.soundsVolume);
    soundsChannelGeneral->Play();
}

// Hands the clip and volume over with the call instead of setting them on the channel, as the
// other play methods do.
void AudioManager::PlaySound(const std::string& sound) {
    const General& settings = Settings();
    if (!settings.soundsEnabled) return;
    if (auto clip = FindSound(sound)) soundsChannel->PlayOneShot(clip, settings.soundsVolume);
}

// The clip, loop, pitch and volume go onto the channel at once, even when a delay puts off the
// start, so whatever the channel held before is replaced straight away.
void AudioManager::PlaySound2(const std::string& sound, bool loop, float delay, float volume, float pitch) {
    const General& settings = Settings();
    if (!settings.soundsEnabled) return;
    auto clip = FindSound(sound);
    if (!clip) return;
    soundsChannel2->SetClip(clip);
    soundsChannel2->SetLoop(loop);
    // Set on each play, so a pitch chosen for an earlier sound does not carry over.
    soundsChannel2->SetPitch(pitch);
    soundsChannel2->SetVolume(settings.soundsVolume * volume);
    if (delay != 0)
        StartRoutine(PlaySound2Delayed(delay));
    else
        soundsChannel2->Play();
}

void AudioManager::PlaySound3(const std::string& sound, bool loop, float delay, float volume) {
    const General& settings = Settings();
    if (!settings.soundsEnabled) return;
    auto clip = FindSound(sound);
    if (!clip) return;
    soundsChannel3->SetClip(clip);
    soundsChannel3->SetLoop(loop);
    soundsChannel3->SetVolume(settings.soundsVolume * volume);
    if (delay != 0)
        StartRoutine(PlaySound3Delayed(delay));
    else
        soundsChannel3->Play();
}

// Not stopped by a stop of the channel: it plays whatever clip the channel holds when the wait ends.
eng::Routine AudioManager::PlayDelayed(eng::AudioChannel* channel, float delay) {
    co_await eng::Wait(delay);
    // The sound may have been switched off while it waited.
    if (!Settings().soundsEnabled) co_return;
    channel->SetVolume(Settings().soundsVolume);
    channel->Play();
}

void AudioManager::StopGeneralSound() { soundsChannelGeneral->Stop(); }
void AudioManager::StopSound() { soundsChannel->Stop(); }
void AudioManager::StopSound2() { soundsChannel2->Stop(); }
void AudioManager::StopSound3() { soundsChannel3->Stop(); }

void AudioManager::StopAllSound() {
    StopGeneralSound();
    StopSound();
    StopSound2();
    StopSound3();
}

// The flag is raised only for a channel that was playing, so Continue cannot start one that was
// idle. Pausing twice leaves the flag raised.
void AudioManager::Pause(eng::AudioChannel* channel, bool& pausedFlag) {
    if (!channel->IsPlaying()) return;
    channel->Pause();
    pausedFlag = true;
}

void AudioManager::PauseGeneralSound() { Pause(soundsChannelGeneral, mSoundGeneralIsPaused); }
void AudioManager::PauseSound() { Pause(soundsChannel, mSound1IsPaused); }
// The numbers here run one behind the channels: PauseSound1 holds soundsChannel2 and is undone by
// ContinueSound2, while PauseSound2 holds soundsChannel3 and is undone by ContinueSound3.
void AudioManager::PauseSound1() { Pause(soundsChannel2, mSound2IsPaused); }
void AudioManager::PauseSound2() { Pause(soundsChannel3, mSound3IsPaused); }

// Leaves the general channel running; PauseGeneralSound holds that one separately.
void AudioManager::PauseAllSounds() {
    PauseSound();
    PauseSound1();
    PauseSound2();
}

void AudioManager::StopUnlessPaused(eng::AudioChannel* channel, bool pausedFlag) {
    if (!pausedFlag) channel->Stop();
}

// Clearing the flag makes a second Continue do nothing.
void AudioManager::Continue(eng::AudioChannel* channel, bool& pausedFlag) {
    if (!pausedFlag) return;
    pausedFlag = false;
    if (Settings().soundsEnabled) channel->Resume();
}

void AudioManager::ContinueGeneralSound() { Continue(soundsChannelGeneral, mSoundGeneralIsPaused); }
void AudioManager::ContinueSound() { Continue(soundsChannel, mSound1IsPaused); }
void AudioManager::ContinueSound2() { Continue(soundsChannel2, mSound2IsPaused); }
void AudioManager::ContinueSound3() { Continue(soundsChannel3, mSound3IsPaused); }

// Each call checks its own flag, so channels that were not paused are left alone.
void AudioManager::ContinueAllSounds() {
    ContinueGeneralSound();
    ContinueSound();
    ContinueSound2();
    ContinueSound3();
}
