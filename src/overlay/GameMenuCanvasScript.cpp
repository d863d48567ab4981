#include "overlay/GameMenuCanvasScript.h"

#include <any>

#include "core/Constants.h"
#include "core/EventManagerScript.h"
#include "core/GameManagerScript.h"
#include "core/GeneralUtilsScript.h"
#include "flow/ScreensManager.h"
#include "platform/Fields.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"

namespace {
PopupsManager& Popups() { return GameManagerScript::Instance()->popupsManager; }
constexpr float FADE = 0.3f;
} // namespace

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
}

void GameMenuCanvasScript::OnCreate() { Owner()->KeepAcrossLoads(); }

void GameMenuCanvasScript::Initialize() {
    mBadClickUI->SetColor(GeneralUtilsScript::GetColorTransparent(mBadClickUI->GetColor()));
    mGoodClickUI->SetColor(GeneralUtilsScript::GetColorTransparent(mGoodClickUI->GetColor()));
    mPausePanel->SetActive(false);
    EventManagerScript::Instance()->StartListening(EventManagerScript::EVENT__APP_IS_PAUSED, [this](const std::any& obj) {
        if (const bool* pause = std::any_cast<bool>(&obj)) OnAppIsPaused(*pause);
    });
    mSpeechBox1->HideSpeech();
    mSpeechBox2->HideSpeech();
    PauseButtonEnabled(false);
}

void GameMenuCanvasScript::Update() {
    if (!eng::World::Current().GetInput().BackKeyDown()) return;
    if (Popups().PausePopupOpen) OnUIContinueGameButtonClick();
    else OnUIPauseButtonPressed();
}

void GameMenuCanvasScript::OnUIPauseButtonPressed() {
    if (Popups().PausePopupOpen) return;
    AudioManager::Instance()->PlayGeneralSound(AudioManager::Sound_general_ButtonClick, false);
    Popups().PausePopupOpen = true;
    mPausePanel->SetActive(true);
    AudioManager::Instance()->PauseAllSounds();
    eng::World::Current().SetTimeScale(0);
}

void GameMenuCanvasScript::OnUIContinueGameButtonClick() {
    if (!Popups().PausePopupOpen) return;
    eng::World::Current().SetTimeScale(1);
    mPausePanel->SetActive(false);
    AudioManager::Instance()->ContinueAllSounds();
    Popups().PausePopupOpen = false;
}

void GameMenuCanvasScript::OnUIMainMenuButtonClick() {
    eng::World::Current().SetTimeScale(1);
    mPausePanel->SetActive(false);
    ScreensManager::Instance()->GoToMainMenu();
}

void GameMenuCanvasScript::OnAppIsPaused(bool pause) {
    if (pause) OnUIPauseButtonPressed();
    else OnUIContinueGameButtonClick();
}

void GameMenuCanvasScript::PauseButtonEnabled(bool bEnable) { mPauseButton->SetActive(bEnable); }

void GameMenuCanvasScript::PlaceMarker(eng::UiImage& marker, eng::Vec2 location) {
    // Only the fades stop: they belong to the image, the scale tweens to its object.
    eng::Tween::KillAll(marker.InstanceId());
    if (auto* rect = marker.Owner()->GetComponent<eng::RectTransform>())
        rect->SetAnchoredPosition(location - eng::Vec2{Constants::SCREEN_WIDTH / 2, Constants::SCREEN_HEIGHT / 2});
    marker.Owner()->SetLocalScale({0, 0, 0});
}

void GameMenuCanvasScript::ShowBadClickUI(eng::Vec2 location) {
    PlaceMarker(*mBadClickUI, location);
    eng::SceneObject& object = *mBadClickUI->Owner();
    eng::Tween::Alpha(*mBadClickUI, 1.0f, FADE);
    eng::Tween::Scale(object, 1.0f, FADE).SetEase(eng::Ease::OutCubic);
    eng::Tween::Alpha(*mBadClickUI, 0.0f, FADE).SetDelay(FADE);
    eng::Tween::Scale(object, 0.0f, FADE).SetEase(eng::Ease::InCubic).SetDelay(FADE);
}

void GameMenuCanvasScript::ShowGoodClickUI(eng::Vec2 location) {
    PlaceMarker(*mGoodClickUI, location);
    eng::SceneObject& object = *mGoodClickUI->Owner();
    eng::Tween::Alpha(*mGoodClickUI, 1.0f, FADE);
    eng::Tween::Scale(object, 1.0f, 0.5f).SetEase(eng::Ease::OutCubic);
    eng::Tween::Alpha(*mGoodClickUI, 0.0f, FADE).SetDelay(0.5f);
}
