/*
 * Runs the overlay over the game: pausing and resuming, the settings on the pause panel, the click
 * markers and the fit inside a phone's safe area. Bind fills the pointers and button handlers that
 * OnCreate and Initialize then use without a null check, so it has to come first. The pause
 * button, the back key and the app-pause event all end in the same two handlers, which agree
 * through the shared PausePopupOpen flag. A settings handler changes the player's general data or
 * the language, passes the change on, brings the texts up to date and saves.
 */
#include "overlay/GameMenuCanvasScript.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/EventManagerScript.h"
#include "core/GameManagerScript.h"
#include "core/GeneralUtilsScript.h"
#include "flow/ScreensManager.h"
#include "overlay/HintScript.h"
#include "platform/Fields.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/web/SafeArea.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"

namespace {
PopupsManager& Popups() { return GameManagerScript::Instance()->popupsManager; }
// Returned by reference: the handlers write straight into the player data, and SavePlayerSettings
// is called after the write.
General& Progress() { return GameManagerScript::Instance()->playerData().general; }
constexpr float FADE = 0.3f;
// A volume this close to a step is on it.
constexpr float MUSIC__STEP_TOLERANCE = 0.01f;
} // namespace

// The method bindings capture this, so they must not be called once this component is gone.
void GameMenuCanvasScript::Bind(eng::Fields& f) {
    f.Component("mBadClickUI", mBadClickUI);
    f.Component("mGoodClickUI", mGoodClickUI);
    f.Object("mPausePanel", mPausePanel);
    f.Object("mPauseButton", mPauseButton);
    f.Component("mSpeechBox1", mSpeechBox1);
    f.Component("mSpeechBox2", mSpeechBox2);
    f.Method("OnUIPauseButtonPressed", [this] { OnUIPauseButtonPressed(); });
    f.Method("OnUIContinueGameButtonClick", [this] { OnUIContinueGameButtonClick(); });
    f.Method("OnUIMainMenuButtonClick", [this] { OnUIMainMenuButtonClick(); });
    f.Component("mSoundButtonLabel", mSoundButtonLabel);
    f.Component("mMusicLevelLabel", mMusicLevelLabel);
    f.Method("OnUISoundButtonClick", [this] { OnUISoundButtonClick(); });
    f.Method("OnUIMusicDownButtonClick", [this] { OnUIMusicDownButtonClick(); });
    f.Method("OnUIMusicUpButtonClick", [this] { OnUIMusicUpButtonClick(); });
    f.Method("OnUILanguageButtonClick", [this] { OnUILanguageButtonClick(); });
    f.Component("mHintsButtonLabel", mHintsButtonLabel);
    f.Method("OnUIHintsButtonClick", [this] { OnUIHintsButtonClick(); });
    f.Component("mHintGlow", mHintGlow);
    f.Component("mHintGlowRing", mHintGlowRing);
}

// Remembers where the template put the pause button before any inset moves it. KeepInsideSafeArea
// works from this place on every pass, so it has to be read here first.
void GameMenuCanvasScript::OnCreate() {
    Owner()->KeepAcrossLoads();
    if (auto* rect = mPauseButton->GetComponent<eng::RectTransform>())
        mPauseButtonPlace = rect->AnchoredPosition();
}

// Needs the bound pointers, the event manager and the player data to exist, since ShowSettings
// reads the settings at the end. The markers start transparent because their fades only animate
// alpha from its present value.
void GameMenuCanvasScript::Initialize() {
    mBadClickUI->SetColor(GeneralUtilsScript::GetColorTransparent(mBadClickUI->GetColor()));
    mGoodClickUI->SetColor(GeneralUtilsScript::GetColorTransparent(mGoodClickUI->GetColor()));
    mPausePanel->SetActive(false);
    EventManagerScript::Instance()->StartListening(EventManagerScript::EVENT__APP_IS_PAUSED, [this](const std::any& obj) {
        // The pointer form of any_cast gives null for a payload that is not a bool, so such an
        // event is ignored instead of throwing.
        if (const bool* pause = std::any_cast<bool>(&obj)) OnAppIsPaused(*pause);
    });
    mSpeechBox1->HideSpeech();
    mSpeechBox2->HideSpeech();
    PauseButtonEnabled(false);
    Owner()->AddComponent<HintScript>()->Prepare(*mHintGlow, *mHintGlowRing);
    ShowSettings();
}

void GameMenuCanvasScript::Update() {
    // Done before the early return below, because a speech bubble may have moved in any frame, not
    // only in one with a key press.
    KeepInsideSafeArea();
    if (!eng::World::Current().GetInput().BackKeyDown()) return;
    if (Popups().PausePopupOpen) OnUIContinueGameButtonClick();
    else OnUIPauseButtonPressed();
}

void GameMenuCanvasScript::OnUIPauseButtonPressed() {
    // Several sources can ask for a pause; the second request must not pause the sounds or play
    // the click again.
    if (Popups().PausePopupOpen) return;
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_ButtonClick, false);
    Popups().PausePopupOpen = true;
    mPausePanel->SetActive(true);
    AudioManager::Instance()->PauseAllSounds();
    eng::World::Current().SetTimeScale(0);
}

void GameMenuCanvasScript::OnUIContinueGameButtonClick() {
    // An app-resume event with no panel open ends here, leaving time scale and sounds untouched.
    if (!Popups().PausePopupOpen) return;
    eng::World::Current().SetTimeScale(1);
    mPausePanel->SetActive(false);
    AudioManager::Instance()->ContinueAllSounds();
    Popups().PausePopupOpen = false;
}

void GameMenuCanvasScript::OnUIMainMenuButtonClick() {
    // The time scale belongs to the world, not to the panel, so it is set back to 1 before the
    // switch; the menu would otherwise be entered with time at 0.
    eng::World::Current().SetTimeScale(1);
    mPausePanel->SetActive(false);
    ScreensManager::Instance()->GoToMainMenu();
}

void GameMenuCanvasScript::OnUISoundButtonClick() {
    General& general = Progress();
    general.soundsEnabled = !general.soundsEnabled;
    // The audio manager hears of the change before the click is requested, so the click is played
    // under the new setting.
    AudioManager::Instance()->OnSoundsEnabledChanged();
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_ButtonClick, false);
    ShowSettings();
    GameManagerScript::Instance()->SavePlayerSettings();
}

void GameMenuCanvasScript::OnUIMusicDownButtonClick() { StepMusicVolume(-1); }
void GameMenuCanvasScript::OnUIMusicUpButtonClick() { StepMusicVolume(1); }

// To the next step below or above the volume, which the settings file may
// have put between two steps.
void GameMenuCanvasScript::StepMusicVolume(int direction) {
    General& general = Progress();
    float volume = general.musicVolume;
    if (direction > 0) {
        // Steps ascend, so the first match is the nearest one above: 0.3 goes to 0.5. The
        // tolerance makes 0.495 count as being on 0.5, so it goes to 0.75 and not to a barely
        // different 0.5.
        auto above = std::find_if(MUSIC__VOLUME_STEPS.begin(), MUSIC__VOLUME_STEPS.end(),
                                  [volume](float step) { return step > volume + MUSIC__STEP_TOLERANCE; });
        if (above != MUSIC__VOLUME_STEPS.end()) volume = *above;
    } else {
        // Searched from the top down, so the first match is the largest step below: 0.6 goes to
        // 0.5, and 0.25 goes to 0.
        auto below = std::find_if(MUSIC__VOLUME_STEPS.rbegin(), MUSIC__VOLUME_STEPS.rend(),
                                  [volume](float step) { return step < volume - MUSIC__STEP_TOLERANCE; });
        if (below != MUSIC__VOLUME_STEPS.rend()) volume = *below;
    }
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_ButtonClick, false);
    // When no step lies further on, volume is still the untouched copy, so exact comparison of the
    // floats is enough. The click has sounded, but nothing is saved.
    if (volume == general.musicVolume) return;
    general.musicVolume = volume;
    AudioManager::Instance()->OnMusicVolumeChanged();
    eng::Log::Message("Music volume: " + std::to_string(int(std::lround(volume * 100))) + "%");
    ShowSettings();
    GameManagerScript::Instance()->SavePlayerSettings();
}

void GameMenuCanvasScript::OnUILanguageButtonClick() {
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_ButtonClick, false);
    const std::string& folder = eng::Localization::Folder();
    std::vector<std::string> languages = eng::Localization::Languages(folder);
    if (languages.size() < 2) return;
    auto current = std::find(languages.begin(), languages.end(), eng::Localization::Language());
    // Wraps round the list: with three languages, index 2 leads to (2 + 1) % 3 = 0. A current
    // language that is not in the list leads to the first one.
    size_t next = current == languages.end() ? 0 : size_t(current - languages.begin() + 1) % languages.size();
    std::string error;
    // On failure the handler leaves before the choice is kept or saved, so the settings never name
    // a language that did not load.
    if (!eng::Localization::Load(folder, languages[next], &error)) {
        eng::Log::Warning(error);
        return;
    }
    eng::Log::Message("Language changed to: " + languages[next]);
    GameManagerScript::Instance()->KeepLanguage(languages[next]);
    ShowTextsInCurrentLanguage();
    GameManagerScript::Instance()->SavePlayerSettings();
}

void GameMenuCanvasScript::OnUIHintsButtonClick() {
    General& general = Progress();
    general.hintsEnabled = !general.hintsEnabled;
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_ButtonClick, false);
    eng::Log::Message(std::string("Hints: ") + (general.hintsEnabled ? "on" : "off"));
    ShowSettings();
    GameManagerScript::Instance()->SavePlayerSettings();
}

// The panel's labels name the current choices.
void GameMenuCanvasScript::ShowSettings() {
    const General& general = Progress();
    mSoundButtonLabel->SetTerm(general.soundsEnabled ? TERM__SOUND_ON : TERM__SOUND_OFF);
    mHintsButtonLabel->SetTerm(general.hintsEnabled ? TERM__HINTS_ON : TERM__HINTS_OFF);
    // The volume may lie between steps, so the label takes the closest: 0.3 gives index 1 and
    // "ui_music_1". On a tie min_element keeps the first, so 0.375 also gives index 1.
    auto nearest = std::min_element(MUSIC__VOLUME_STEPS.begin(), MUSIC__VOLUME_STEPS.end(), [&](float a, float b) {
        return std::fabs(a - general.musicVolume) < std::fabs(b - general.musicVolume);
    });
    mMusicLevelLabel->SetTerm(TERM__MUSIC_LEVEL + std::to_string(nearest - MUSIC__VOLUME_STEPS.begin()));
}

// Every text on show comes from a term, in every scene and template loaded.
void GameMenuCanvasScript::ShowTextsInCurrentLanguage() {
    for (eng::TextLabel* label : eng::World::Current().FindComponents<eng::TextLabel>(true)) label->ShowTerm();
    mSpeechBox1->ShowInCurrentLanguage();
    mSpeechBox2->ShowInCurrentLanguage();
}

// Resuming closes the panel whoever opened it, since PausePopupOpen does not record the source.
void GameMenuCanvasScript::OnAppIsPaused(bool pause) {
    if (pause) OnUIPauseButtonPressed();
    else OnUIContinueGameButtonClick();
}

void GameMenuCanvasScript::PauseButtonEnabled(bool bEnable) { mPauseButton->SetActive(bEnable); }

// A phone's notch and rounded corners hide the screen's edges: the pause
// button moves in past them, and a speech bubble is moved off any edge that
// has them. With no insets (every desktop) nothing moves.
void GameMenuCanvasScript::KeepInsideSafeArea() {
    eng::web::SafeInsets insets = eng::web::SafeArea();
    bool none = insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0;
    // Without insets there is nothing to do, once the pause button is back at its place.
    if (none && !mSafeAreaApplied) return;
    // When the insets fall to zero this pass still runs, and its zero offset returns the button to
    // its place; the next pass stops at the check above.
    mSafeAreaApplied = !none;
    auto* canvas = Owner()->GetComponent<eng::Canvas>();
    if (!canvas) return;
    // Insets are in screen pixels and positions in canvas units: at a scale factor of 2, an inset
    // of 60 becomes 30.
    float perPixel = 1.0f / canvas->ScaleFactor();
    // Computed from the stored place, not the current position; otherwise the offset would add up
    // frame after frame.
    if (auto* rect = mPauseButton->GetComponent<eng::RectTransform>())
        rect->SetAnchoredPosition(mPauseButtonPlace - eng::Vec2{insets.right, insets.top} * perPixel);
    eng::Vec2 size = canvas->Size();
    eng::Vec2 low = eng::Vec2{insets.left, insets.bottom} * perPixel;
    eng::Vec2 high = size - eng::Vec2{insets.right, insets.top} * perPixel;
    for (SpeechBoxManager* box : {mSpeechBox1, mSpeechBox2}) {
        eng::SceneObject* bubble = box->Owner()->Find("SpeechBoxImage");
        eng::RectTransform* rect = bubble ? bubble->GetComponent<eng::RectTransform>() : nullptr;
        eng::CanvasPlacement at;
        // A box without a bubble, or one that cannot be placed on the canvas, is skipped and the
        // other is still handled.
        if (!rect || !eng::PlaceOnCanvas(*bubble, at)) continue;
        // Off the right and top edges first: a bubble wider than the safe part
        // keeps its left end clear, and stays put from frame to frame.
        eng::Vec2 min = at.Min(), max = at.Max(), shift{};
        // With a safe range of 30 to 770 and a bubble from 0 to 800, this gives -30 and the next
        // line replaces it with 30. The bubble then spans 30 to 830, and on the next frame the
        // pair yields -60, then 0, so it rests.
        if (insets.right > 0 && max.x > high.x) shift.x = high.x - max.x;
        if (insets.left > 0 && min.x + shift.x < low.x) shift.x = low.x - min.x;
        if (insets.top > 0 && max.y > high.y) shift.y = high.y - max.y;
        if (insets.bottom > 0 && min.y + shift.y < low.y) shift.y = low.y - min.y;
        // The shift is in canvas units, so it is divided by the bubble's scale: -30 at a scale of
        // 1.5 moves the anchored position by -20.
        if (shift.x != 0 || shift.y != 0)
            rect->SetAnchoredPosition(rect->AnchoredPosition() + eng::Vec2{shift.x / at.scale.x, shift.y / at.scale.y});
    }
}

void GameMenuCanvasScript::PlaceMarker(eng::UiImage& marker, eng::Vec2 location) {
    // Only the fades stop: they belong to the image, the scale tweens to its object.
    eng::Tween::KillAll(marker.InstanceId());
    // Turns a location measured from the screen's corner into an offset from its centre: half the
    // width and half the height give (0, 0).
    if (auto* rect = marker.Owner()->GetComponent<eng::RectTransform>())
        rect->SetAnchoredPosition(location - eng::Vec2{Constants::SCREEN_WIDTH / 2, Constants::SCREEN_HEIGHT / 2});
    marker.Owner()->SetLocalScale({0, 0, 0});
}

// Grows and fades in from 0 to 0.3, then shrinks and fades out from 0.3 to 0.6. The delay equals
// the first duration, so the two halves do not overlap.
void GameMenuCanvasScript::ShowBadClickUI(eng::Vec2 location) {
    PlaceMarker(*mBadClickUI, location);
    eng::SceneObject& object = *mBadClickUI->Owner();
    eng::Tween::Alpha(*mBadClickUI, 1.0f, FADE);
    eng::Tween::Scale(object, 1.0f, FADE).SetEase(eng::Ease::OutCubic);
    eng::Tween::Alpha(*mBadClickUI, 0.0f, FADE).SetDelay(FADE);
    eng::Tween::Scale(object, 0.0f, FADE).SetEase(eng::Ease::InCubic).SetDelay(FADE);
}

// Opaque at 0.3, full size at 0.5, faded out by 0.8. It is not shrunk again; PlaceMarker sets the
// scale back to zero for the next click.
void GameMenuCanvasScript::ShowGoodClickUI(eng::Vec2 location) {
    PlaceMarker(*mGoodClickUI, location);
    eng::SceneObject& object = *mGoodClickUI->Owner();
    eng::Tween::Alpha(*mGoodClickUI, 1.0f, FADE);
    eng::Tween::Scale(object, 1.0f, 0.5f).SetEase(eng::Ease::OutCubic);
    eng::Tween::Alpha(*mGoodClickUI, 0.0f, FADE).SetDelay(0.5f);
}
