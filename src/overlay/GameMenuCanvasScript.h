#pragma once
// The in-game overlay: the pause button and panel, the back key, the good
// and bad click markers, the hints over a page's hot spots, and the two
// speech boxes every screen borrows.
#include <array>
#include <string>

#include "flow/AssetNeeds.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

class SpeechBoxManager;

class GameMenuCanvasScript : public eng::Behaviour {
    ENG_COMPONENT(GameMenuCanvasScript)
public:
    // What this code asks of its template: sequences, terms, sounds.
    static AssetNeeds Needs();

    eng::UiImage* mBadClickUI = nullptr;
    eng::UiImage* mGoodClickUI = nullptr;
    eng::SceneObject* mPausePanel = nullptr;
    eng::SceneObject* mPauseButton = nullptr;
    SpeechBoxManager* mSpeechBox1 = nullptr;
    SpeechBoxManager* mSpeechBox2 = nullptr;
    eng::TextLabel* mSoundButtonLabel = nullptr;
    eng::TextLabel* mMusicLevelLabel = nullptr;
    eng::TextLabel* mHintsButtonLabel = nullptr;
    // The hint's glow over one hot spot: a tint with a ring at its middle.
    eng::UiImage* mHintGlow = nullptr;
    eng::UiImage* mHintGlowRing = nullptr;

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void Update() override;

    void Initialize();
    void OnUIPauseButtonPressed();
    void OnUIContinueGameButtonClick();
    void OnUIMainMenuButtonClick();
    // The pause panel's settings: they act at once and are kept in the settings file.
    void OnUISoundButtonClick();
    void OnUIMusicDownButtonClick();
    void OnUIMusicUpButtonClick();
    void OnUILanguageButtonClick();
    void OnUIHintsButtonClick();
    void OnAppIsPaused(bool pause);
    void PauseButtonEnabled(bool bEnable);
    void ShowBadClickUI(eng::Vec2 location);
    void ShowGoodClickUI(eng::Vec2 location);

    static inline const std::string TERM__SOUND_ON = "ui_sound_on";
    static inline const std::string TERM__SOUND_OFF = "ui_sound_off";
    // Followed by the step's index: "ui_music_0" (off) … "ui_music_4" (full).
    static inline const std::string TERM__MUSIC_LEVEL = "ui_music_";
    static inline const std::string TERM__LANGUAGE_BUTTON = "ui_language_button";
    static inline const std::string TERM__HINTS_ON = "ui_hints_on";
    static inline const std::string TERM__HINTS_OFF = "ui_hints_off";
    // Off, then a few steps up to full.
    static constexpr std::array<float, 5> MUSIC__VOLUME_STEPS = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

private:
    void PlaceMarker(eng::UiImage& marker, eng::Vec2 location);
    void StepMusicVolume(int direction);
    void ShowSettings();
    void ShowTextsInCurrentLanguage();
    void KeepInsideSafeArea();

    eng::Vec2 mPauseButtonPlace{};  // the template's, from the top right corner
    bool mSafeAreaApplied = false;  // whether the last insets moved anything
};
