/*
 * Runs the title screen as a chain of states, in which EnterState starts the tweens, clips or
 * routine of a state and their endings call SetState for the next. The logos or the fade lead to
 * the idle screen, and a tap on the play button to the break, the falling glass and the chapter
 * title. The saved page index then decides between the introduction and a jump to that page; a
 * page that cannot be shown brings the idle screen back. OnCreate must come first, since it
 * records the scene's own positions and alpha, which later states restore.
 */
#include "screens/main/MainScreenScript.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "core/GameManagerScript.h"
#include "core/GeneralUtilsScript.h"
#include "flow/ScreenTable.h"
#include "flow/ScreensManager.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/SpeechBoxManager.h"
#include "screens/main/MainScreenSounds.h"

using eng::Tween;
using eng::TweenSequence;
using eng::WrapMode;
using State = MainScreenScript::SCREEN_STATE;

namespace {
// Besides starting the clip, these names are compared in OnBreakingStoppedPlaying to tell which
// sequence has ended.
const std::string SEQUENCE__IDLE = "Idle";
const std::string SEQUENCE__PLAY = "Play";
const std::string SEQUENCE__LOGO = "Logo";

const std::string TERM__PLAY = "main_page_play";
const std::string TERM__CONTINUE = "main_page_continue";
const std::string TERM__INTRO_1 = "intro_page_text1";
const std::string TERM__INTRO_2 = "intro_page_text2";
const std::string TERM__INTRO_3 = "intro_page_text3";

constexpr float IDLE_FPS = 12.0f;
// Also the divisor that turns the logo's frames into seconds in DropShards, so the glass and the
// clip stay in step when it changes.
constexpr float BREAK_FPS = 25.0f;
constexpr float BUTTON_FADE = 0.5f;
// The introduction's own waits add up to 14.4 s and the white-out takes 1 s more, so the layers
// are still drifting when the white begins to cover them.
constexpr float INTRO_LAYERS_TIME = 15.0f;
// How far the glass falls (world units): from the window to the street.
constexpr float SHARD_DROP = 3.6f;
// How far a piece turns as it falls (degrees, less than a half turn).
constexpr float SHARD_SPIN = 110.0f;
// The developer picker: an entry for each screen, top to bottom from just
// under its title, closer together when many screens would not fit.
const std::string TEMPLATE__DEV_MENU_ENTRY = "DevMenuEntry";
// Entry n sits at 190 - spacing * n. With five screens 650 / 5 = 130, so the spacing stays at 120
// and the last entry is at -290; with ten it would shrink to 65.
constexpr float DEV_MENU__TOP = 190;
constexpr float DEV_MENU__SPACING = 120;
constexpr float DEV_MENU__HEIGHT = 650;

const eng::Color OPAQUE_BLACK{0, 0, 0, 1};
// The alpha tweens leave red, green and blue alone, so the clear colour chosen here decides the
// final look: pictures come up untinted from clear white, lettering comes up black from clear
// black.
const eng::Color WHITE_CLEAR{1, 1, 1, 0};
const eng::Color BLACK_CLEAR{0, 0, 0, 0};

// Gives a reference into the live player data, so a change made through it is what the next
// SaveData call finds.
General& Progress() { return GameManagerScript::Instance()->playerData().general; }

// The lettering of a placeholder logo: a caption among the logo's children,
// faded with it.
eng::TextLabel* LetteringOf(eng::UiImage* logo) {
    return logo ? logo->Owner()->GetComponentInChildren<eng::TextLabel>(true) : nullptr;
}

// Puts the logo at the start of its first fade. When the logos are not shown, nothing raises the
// alpha again and they stay invisible.
void MakeLogoTransparent(eng::UiImage* logo) {
    logo->SetColor(GeneralUtilsScript::GetColorTransparent(logo->GetColor()));
    if (eng::TextLabel* lettering = LetteringOf(logo))
        lettering->SetColor(GeneralUtilsScript::GetColorTransparent(lettering->GetColor()));
}

// One fade of the logo sequence: the logo and its lettering together.
void AppendLogoFade(TweenSequence& sequence, eng::UiImage* logo, float alpha, float delay) {
    sequence.Append(Tween::Alpha(*logo, alpha, 1.0f).SetDelay(delay));
    if (eng::TextLabel* lettering = LetteringOf(logo)) sequence.Join(Tween::Alpha(*lettering, alpha, 1.0f));
}

// Text for the log, with one decimal: (12.34, 5) becomes "(12.3, 5.0)".
std::string ScreenPositionText(eng::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", double(p.x), double(p.y));
    return text;
}
} // namespace

// Static, so the screen table can ask for the list without a screen object. A sequence, term or
// sound that this file starts to use has to be added here as well, or the asset check will not
// know of it.
AssetNeeds MainScreenScript::Needs() {
    AssetNeeds needs;
    needs.sequences = {{"BreakingGAF", SEQUENCE__IDLE}, {"BreakingGAF", SEQUENCE__PLAY}, {"BreakingGAF", SEQUENCE__LOGO}};
    needs.terms = {TERM__PLAY, TERM__CONTINUE, TERM__INTRO_1, TERM__INTRO_2, TERM__INTRO_3};
    needs.sounds = {MainScreenSounds::Sound_splash_break_sound, MainScreenSounds::Sound_splash_intro,
                    MainScreenSounds::Sound_splash_Thunder};
    return needs;
}

// The strings are the keys by which the scene's data is matched to the members, so renaming a key
// means changing the scene too. mGoGameImage has no key because OnCreate takes it from the
// button's object, and the picker's handler has none because BuildDevMenu connects it with a page
// number.
void MainScreenScript::Bind(eng::Fields& f) {
    f.Component("mBreakingGAF", mBreakingGAF);
    f.Component("mTitle1Text", mTitle1Text);
    f.Component("mTitle2Text", mTitle2Text);
    f.Object("mDevMenuCanvas", mDevMenuCanvas);
    f.Component("mGoodUiClickImage", mGoodUiClickImage);
    f.Object("mChapterTitle", mChapterTitle);
    f.Component("mResetProgressButtonImage", mResetProgressButtonImage);
    f.Component("mResetProgressButtonText", mResetProgressButtonText);
    f.Component("mBlackLogosOverlay", mBlackLogosOverlay);
    f.Component("mTarvelLogo", mTarvelLogo);
    f.Component("mQuibroneLogo", mQuibroneLogo);
    f.Component("mGoGameButton", mGoGameButton);
    f.Component("mGoGameText", mGoGameText);
    f.Object("mIntroductionContainer", mIntroductionContainer);
    f.Object("mIntroductionMainBK", mIntroductionMainBK);
    f.Object("mIntroductionParalex1", mIntroductionParalex1);
    f.Object("mIntroductionParalex2", mIntroductionParalex2);
    f.Component("mIntroductionLightning", mIntroductionLightning);
    f.Object("mIntroSkipButton", mIntroSkipButton);
    f.Object("mTitleShards", mTitleShards);
    f.Method("OnUIShowDevMode", [this] { OnUIShowDevMode(); });
    f.Method("OnUIResetProgress", [this] { OnUIResetProgress(); });
    f.Method("OnUIIntroSkip", [this] { OnUIIntroSkip(); });
}

// Looked up anew at each call from the object that carries the picture; callers test the result
// for null before using it.
eng::Button* MainScreenScript::ResetProgressButton() const {
    return mResetProgressButtonImage->Owner()->GetComponent<eng::Button>();
}
eng::UiImage* MainScreenScript::SkipImage() const { return mIntroSkipButton->GetComponent<eng::UiImage>(); }
eng::Button* MainScreenScript::SkipButton() const { return mIntroSkipButton->GetComponent<eng::Button>(); }
eng::TextLabel* MainScreenScript::SkipText() const {
    return mIntroSkipButton->GetComponentInChildren<eng::TextLabel>(true);
}

void MainScreenScript::BuildDevMenu() {
    std::span<const ScreenRow> screens = GameScreens();
    // The lower bound of 1 keeps an empty table from dividing by zero.
    float spacing = std::min(DEV_MENU__SPACING, DEV_MENU__HEIGHT / float(std::max<size_t>(screens.size(), 1)));
    for (const ScreenRow& row : screens) {
        eng::SceneObject* entry = eng::World::Current().Instantiate(TEMPLATE__DEV_MENU_ENTRY, mDevMenuCanvas);
        // Each entry is made from the same template, so after one failure the rest are not tried.
        if (!entry) return;
        entry->SetName("DevPage" + std::to_string(row.screen));
        // The place follows from the screen's number, not from the row's place in the table. The
        // fit therefore counts on numbers that run from 0 without gaps.
        eng::RectTransform::Ensure(*entry).SetAnchoredPosition({0, DEV_MENU__TOP - spacing * float(row.screen)});
        if (auto* label = entry->GetComponentInChildren<eng::TextLabel>(true)) label->SetTerm(row.menuTerm);
        if (auto* button = entry->GetComponent<eng::Button>()) {
            // The number is copied into the handler, which runs long after this loop and its row
            // reference are gone.
            button->mOnClick = [this, screen = row.screen] { OnUIDevMenuPageSelected(screen); };
            button->mOnClickName = "OnUIDevMenuPageSelected";
        }
    }
}

// Sets up what the states take for granted: hidden pictures, recorded scene values and handlers.
// StartCommon comes last so that all of it is in place before the screen gets going.
void MainScreenScript::OnCreate() {
    BuildDevMenu();
    mDevMenuCanvas->SetActive(false);
    mChapterTitle->SetActive(false);
    // Has to be read before the first ShowTitle, which fades this line to 0.
    mTitle1SceneAlpha = mTitle1Text->GetColor().a;

    // The black layer catches taps while it covers the screen; OnFadeInComplete lets them through
    // again.
    mBlackLogosOverlay->mReceivesTaps = true;
    mBlackLogosOverlay->SetColor(OPAQUE_BLACK);

    MakeLogoTransparent(mTarvelLogo);
    MakeLogoTransparent(mQuibroneLogo);

    mGoGameImage = mGoGameButton->Owner()->GetComponent<eng::UiImage>();
    mGoGameImage->SetColor(WHITE_CLEAR);
    mGoGameText->SetColor(BLACK_CLEAR);
    mResetProgressButtonImage->SetColor(WHITE_CLEAR);
    mResetProgressButtonText->SetColor(BLACK_CLEAR);


    mGoodUiClickImage->SetEnabled(false);
    mIntroSkipButton->SetActive(false);

    mTitleShards->SetActive(false);
    // Stored in child order, so index i here and in DropShards means the same piece as long as the
    // children are not reordered.
    for (eng::SceneObject* shard : mTitleShards->Children()) {
        mShardPositions.push_back(shard->LocalPosition());
        mShardRotations.push_back(shard->LocalRotation());
    }

    // A pointer trigger hands over the whole event, and with it the screen position that the tap
    // marker needs. OnGoGameCallback checks the state itself rather than relying on the button's
    // mInteractable.
    auto* trigger = mGoGameImage->Owner()->AddComponent<eng::PointerTrigger>();
    trigger->Add(eng::PointerEventType::Click, [this](const eng::PointerEvent& e) { OnGoGameCallback(e); });

    InitBaseScript();
    // This subscription carries the screen from the break to the logo and from the logo to the
    // title; without it the chain would stop at ShowBreakAnimation.
    SubscribeClipStopped(mBreakingGAF, &MainScreenScript::OnBreakingStoppedPlaying);
    StartCommon();
}

void MainScreenScript::OnStartScreen() {
    HandleMarksOnUI();
    TurnOffAllMarks();

    mBreakingGAF->SetFrameRate(IDLE_FPS);
    ActivateAnimation(mBreakingGAF, SEQUENCE__IDLE, WrapMode::Loop, true);

    mIntroductionContainer->SetActive(false);

    GameManagerScript* game = GameManagerScript::Instance();
    // The flag is read here and cleared just after, so a later return to this screen takes the
    // short fade instead of the logos.
    SetState(game->mFirstTimeOnMainScreen ? State::ShowLogos : State::FadeIn);
    // The logos belong to the first showing of a run only.
    game->mFirstTimeOnMainScreen = false;

    const General& progress = Progress();
    // Page 0 stands for no saved game. Page 0 gives "play" and no reset button, page 1 at section
    // 0 gives "continue" and no reset button, and page 1 at section 2 or page 3 gives both.
    if (progress.GetLastSavedPageIndex() != 0) {
        eng::Log::Message("There is a saves page - show continue button");
        mGoGameText->SetTerm(TERM__CONTINUE);
        // At the very start of page 1 there is nothing worth resetting.
        if (progress.GetLastSavedPageIndex() == 1 && progress.GetLastSavedPageSectionIndex() == 0)
            mResetProgressButtonImage->Owner()->SetActive(false);
    } else {
        eng::Log::Message("There is not saves page - show play button");
        mGoGameText->SetTerm(TERM__PLAY);
        mResetProgressButtonImage->Owner()->SetActive(false);
    }
}

// Starts the work of the new state and returns at once. What ends the state comes later: a
// finished tween, a stopped clip, a tap or the introduction routine.
bool MainScreenScript::EnterState(SCREEN_STATE newState) {
    switch (newState) {
    case State::None:
        break;

    case State::FadeIn:
        Tween::Alpha(*mBlackLogosOverlay, 0.0f, 2.0f).SetEase(eng::Ease::OutCubic).OnComplete([this] {
            OnFadeInComplete();
        });
        break;

    case State::ShowLogos: {
        // Each logo: 1 s in, 2 s shown, 1 s out; then the black lifts (9 s in all).
        mBlackLogosOverlay->SetColor(OPAQUE_BLACK);
        TweenSequence logos = TweenSequence::Create();
        AppendLogoFade(logos, mTarvelLogo, 1.0f, 0.0f);
        AppendLogoFade(logos, mTarvelLogo, 0.0f, 2.0f);
        AppendLogoFade(logos, mQuibroneLogo, 1.0f, 0.0f);
        AppendLogoFade(logos, mQuibroneLogo, 0.0f, 2.0f);
        logos.Append(Tween::Alpha(*mBlackLogosOverlay, 0.0f, 1.0f));
        logos.OnComplete([this] { OnFadeInComplete(); });
        break;
    }

    case State::ShowIdle:
        // Needed on each entry, not just the first: ShowBreakAnimation switches the button off,
        // and OnSavedPageRefused leads back here.
        mGoGameButton->mInteractable = true;
        Tween::Alpha(*mGoGameImage, 1.0f, BUTTON_FADE);
        Tween::Alpha(*mGoGameText, 1.0f, BUTTON_FADE);
        // Tested on entry because a reset may have cleared the saved page since the screen
        // started.
        if (Progress().GetLastSavedPageIndex() != 0) {
            if (eng::Button* reset = ResetProgressButton()) reset->mInteractable = true;
            Tween::Alpha(*mResetProgressButtonImage, 1.0f, BUTTON_FADE).SetDelay(0.25f);
            Tween::Alpha(*mResetProgressButtonText, 1.0f, BUTTON_FADE).SetDelay(0.25f);
        }
        break;

    case State::ShowBreakAnimation:
        Tween::Alpha(*mGoGameImage, 0.0f, BUTTON_FADE);
        Tween::Alpha(*mGoGameText, 0.0f, BUTTON_FADE);
        mGoGameButton->mInteractable = false;
        // Stays in force for the logo sequence too, which RemoveLogo starts without setting a rate
        // of its own.
        mBreakingGAF->SetFrameRate(BREAK_FPS);
        ActivateAnimation(mBreakingGAF, SEQUENCE__PLAY, WrapMode::Once, true);
        AudioManager::Instance()->PlaySound2(MainScreenSounds::Sound_splash_break_sound, false, 0.0f, 0.3f, 1.0f);
        break;

    case State::RemoveLogo:
        mChapterTitle->SetActive(true);
        ActivateAnimation(mBreakingGAF, SEQUENCE__LOGO, WrapMode::Once, true);
        DropShards();
        AudioManager::Instance()->StopBackgroundMusic();
        break;

    case State::ShowTitle:
        // Counted from entry, the second line appears from 1.0 to 1.5 s, then both lines fade from
        // 2.0 to 2.5 s. One callback is enough because the two fades end together.
        Tween::Alpha(*mTitle2Text, 1.0f, 0.5f).SetDelay(1.0f);
        Tween::Alpha(*mTitle1Text, 0.0f, 0.5f).SetDelay(2.0f);
        Tween::Alpha(*mTitle2Text, 0.0f, 0.5f).SetDelay(2.0f).OnComplete([this] { OnTitleFadeComplete(); });
        break;

    case State::ShowIntro:
        mResetProgressButtonImage->Owner()->SetActive(false);
        // The handle is kept so that OnUIIntroSkip can stop the routine halfway.
        mShowIntroCo = StartRoutine(ShowIntroCo());
        break;
    }
    return true;
}

// The glass bursts out of the window with the logo and is gone when the logo
// ends: each piece falls faster and faster, turning, and fades on its way.
void MainScreenScript::DropShards() {
    // If the logo runs from frame 100 to 150, the fall takes 50 / 25 = 2 s. Without a definition
    // or a logo sequence it takes 1 s.
    const eng::ClipDefinition* clip = mBreakingGAF->Definition();
    const eng::ClipSequence* logo = clip ? clip->Find(SEQUENCE__LOGO) : nullptr;
    // The logo stops playing when it reaches its last frame.
    float fall = logo ? float(logo->lastFrame - logo->firstFrame) / BREAK_FPS : 1.0f;
    mTitleShards->SetActive(true);
    const auto& shards = mTitleShards->Children();
    // The second bound covers pieces added after OnCreate, which have no recorded place.
    for (size_t i = 0; i < shards.size() && i < mShardPositions.size(); ++i) {
        eng::SceneObject& shard = *shards[i];
        eng::Vec3 start = mShardPositions[i];
        eng::Vec3 turn = mShardRotations[i];
        // An earlier break may have left the piece at the bottom and turned, so each fall begins
        // from the recorded pose. A piece that starts at y 1.2 ends at -2.4.
        shard.SetLocalPosition(start);
        shard.SetLocalRotation(turn);
        Tween::MoveLocalY(shard, start.y - SHARD_DROP, fall).SetEase(eng::Ease::InQuad);
        // Even pieces turn one way and odd ones the other, so neighbours in the list do not spin
        // alike.
        turn.z += i % 2 == 0 ? SHARD_SPIN : -SHARD_SPIN;
        Tween::RotateLocal(shard, turn, fall);
        if (auto* glass = shard.GetComponent<eng::SpriteImage>()) {
            eng::Color opaque = glass->GetColor();
            // The previous fall ended at alpha 0, and without this a second break would show no
            // glass.
            opaque.a = 1;
            glass->SetColor(opaque);
            Tween::Alpha(*glass, 0.0f, fall).SetEase(eng::Ease::InQuad);
        }
    }
}

// The common end of FadeIn and ShowLogos. Taps are let through before ShowIdle offers the buttons.
void MainScreenScript::OnFadeInComplete() {
    mBlackLogosOverlay->mReceivesTaps = false;
    SetState(State::ShowIdle);
}

void MainScreenScript::OnBreakingStoppedPlaying(eng::MovieClip& clip) {
    const std::string& sequence = clip.SequenceName();
    // The else matters: entering RemoveLogo starts the logo on this same clip, and the reference
    // may then read the new name. A separate second test could skip straight to ShowTitle. The
    // looping idle sequence matches neither name.
    if (sequence == SEQUENCE__PLAY) SetState(State::RemoveLogo);
    else if (sequence == SEQUENCE__LOGO) SetState(State::ShowTitle);
}

void MainScreenScript::OnGoGameCallback(const eng::PointerEvent& event) {
    // Taps during the fade-in, the break or the title are dropped here, so a quick second tap
    // cannot start the break twice.
    if (mState != State::ShowIdle) return;
    eng::Log::Message("Press postion: " + ScreenPositionText(event.screenPosition));
    ShowGoodClickUI(event.screenPosition);
    SetState(State::ShowBreakAnimation);
    // The faded-out reset button must not stay tappable: a stray tap on it
    // during the break or the title would erase the progress being continued.
    if (eng::Button* reset = ResetProgressButton()) reset->mInteractable = false;
    Tween::Alpha(*mResetProgressButtonImage, 0.0f, BUTTON_FADE).SetDelay(0.2f);
    Tween::Alpha(*mResetProgressButtonText, 0.0f, BUTTON_FADE).SetDelay(0.2f);
}

// Moves the tap marker under the finger and plays it once: it grows over 0.5 s while fading in for
// 0.3 s, then fades out from 0.5 to 0.8 s.
void MainScreenScript::ShowGoodClickUI(eng::Vec2 location) {
    mGoodUiClickImage->SetEnabled(true);
    eng::SceneObject& marker = *mGoodUiClickImage->Owner();
    // The marker's pivot goes where the finger was: the screen position as a
    // point of the marker's canvas, measured from its anchor.
    auto* rect = marker.GetComponent<eng::RectTransform>();
    eng::CanvasPlacement parent;
    eng::Canvas* canvas = nullptr;
    // Without a rectangle, a parent on a canvas or a usable scale, the marker plays where it last
    // stood. The scale test also guards the divisions below.
    if (rect && marker.Parent() && eng::PlaceOnCanvas(*marker.Parent(), parent, &canvas) && parent.scale.x != 0 &&
        parent.scale.y != 0) {
        eng::Vec2 point = canvas->ScreenToCanvas(location);
        eng::Vec2 min = parent.Min();
        // For an anchor stretched between two points the reference lies between them in proportion
        // to the pivot; when both points coincide it is that point, whatever the pivot.
        eng::Vec2 anchor{eng::Lerp(rect->mAnchorMin.x, rect->mAnchorMax.x, rect->mPivot.x),
                         eng::Lerp(rect->mAnchorMin.y, rect->mAnchorMax.y, rect->mPivot.y)};
        // Undoes the parent's offset and scale, then subtracts the anchor's place within the
        // parent. With min 0, scale 2, width 400 and anchor 0.5, a tap at x 500 gives 500 / 2 -
        // 200 = 50.
        rect->SetAnchoredPosition({(point.x - min.x) / parent.scale.x - parent.size.x * anchor.x,
                                   (point.y - min.y) / parent.scale.y - parent.size.y * anchor.y});
    }
    marker.SetLocalScale({0, 0, 0});
    Tween::Alpha(*mGoodUiClickImage, 1.0f, 0.3f);
    Tween::Scale(marker, 1.0f, 0.5f).SetEase(eng::Ease::OutCubic);
    Tween::Alpha(*mGoodUiClickImage, 0.0f, 0.3f).SetDelay(0.5f);
}

void MainScreenScript::OnTitleFadeComplete() {
    // Read now rather than at the tap, so a reset made before the tap leads to the introduction.
    int page = Progress().GetLastSavedPageIndex();
    if (page == 0) {
        SetState(State::ShowIntro);
        return;
    }
    SendScreenFinishedEvent(false, page, false, true);
    // The flow manager keeps this screen running when the saved page cannot
    // be shown, and has logged why.
    if (ScreensManager::Instance()->currentScreen == mPageIndex) OnSavedPageRefused();
}

// The saved page's scene was there but did not load: as if it had been refused at once.
void MainScreenScript::OnNextScreenFailed() {
    // A saved page is requested from ShowTitle, and the state is still that when the failure
    // arrives. Failures in other states, such as after the introduction, change nothing here.
    if (mState == State::ShowTitle) OnSavedPageRefused();
}

// Undoes what the break and the title changed, so that the next tap can play the whole chain
// again. The second title line needs nothing, as its own fade has already left it at 0. ShowIdle
// comes last and brings the buttons back.
void MainScreenScript::OnSavedPageRefused() {
    eng::Log::Message("The saved page " + std::to_string(Progress().GetLastSavedPageIndex()) +
                      " cannot be shown; waiting for the play button again");
    mChapterTitle->SetActive(false);
    mTitleShards->SetActive(false);
    eng::Color title1 = mTitle1Text->GetColor();
    title1.a = mTitle1SceneAlpha;
    mTitle1Text->SetColor(title1);
    mBreakingGAF->SetFrameRate(IDLE_FPS);
    ActivateAnimation(mBreakingGAF, SEQUENCE__IDLE, WrapMode::Loop, true);
    // The logo stopped the music on its way to the title.
    AudioManager::Instance()->PlayBackgroundMusicScreen();
    SetState(State::ShowIdle);
}

void MainScreenScript::OnUIShowDevMode() { mDevMenuCanvas->SetActive(true); }

// Goes to the chosen page without looking at the state or touching the saved progress here.
void MainScreenScript::OnUIDevMenuPageSelected(int pageIndex) { SendScreenFinishedEvent(false, pageIndex, false, true); }

void MainScreenScript::OnUIResetProgress() {
    // Switched off before the fade, so a second tap on the vanishing button does not reset and
    // save again.
    if (eng::Button* reset = ResetProgressButton()) reset->mInteractable = false;
    Tween::Alpha(*mResetProgressButtonImage, 0.0f, BUTTON_FADE);
    Tween::Alpha(*mResetProgressButtonText, 0.0f, BUTTON_FADE);

    // The cleared page must be set before SaveData, or the old progress would be written back.
    Progress().SetLastSavedPage(0, 0);
    GameManagerScript::Instance()->SaveData();

    // The label changes its words while invisible: "continue" fades out, the term is swapped, then
    // "play" fades in.
    Tween::Alpha(*mGoGameText, 0.0f, BUTTON_FADE).OnComplete([this] { OnSwitchToPlayTextFadeOutComplete(); });
}

void MainScreenScript::OnSwitchToPlayTextFadeOutComplete() {
    mGoGameText->SetTerm(TERM__PLAY);
    Tween::Alpha(*mGoGameText, 1.0f, BUTTON_FADE);
}

void MainScreenScript::OnUIIntroSkip() {
    // The handle is empty before the introduction and again once it has begun its own white-out,
    // so a late tap does not start a second one.
    if (!mShowIntroCo) return;
    mShowIntroCo.Stop();
    // The boxes play their queued lines on their own, so stopping the routine is not enough to
    // clear a line that is showing or still waiting.
    if (mSpeechBox1Manager) mSpeechBox1Manager->HideSpeech();
    if (mSpeechBox2Manager) mSpeechBox2Manager->HideSpeech();
    StartRoutine(FadeOutIntroScreen());
    AudioManager::Instance()->StopSound2();
}

// The times in the notes below are running sums of the waits: 1 + 1 + 4 * 0.1 = 2.4, then + 7.5 =
// 9.9, then + 4.5 = 14.4. Changing one wait moves everything after it.
eng::Routine MainScreenScript::ShowIntroCo() {
    AudioManager* audio = AudioManager::Instance();

    // 0 s: the night over the city, flashing in from white; the layers drift for 15 s.
    audio->PlaySound2(MainScreenSounds::Sound_splash_intro, false, 0.0f, 1.0f, 1.0f);
    mIntroductionLightning->SetColor({1, 1, 1, 1});
    // Cleared before the button is activated, so it does not flash up a second too early.
    if (eng::UiImage* image = SkipImage()) image->SetColor(WHITE_CLEAR);
    if (eng::TextLabel* caption = SkipText()) caption->SetColor(BLACK_CLEAR);
    mIntroSkipButton->SetActive(true);
    mIntroductionContainer->SetActive(true);
    Tween::Alpha(*mIntroductionLightning, 0.0f, 1.0f);
    Tween::Scale(*mIntroductionMainBK, 1.5f, INTRO_LAYERS_TIME).SetEase(eng::Ease::Linear);
    Tween::MoveY(*mIntroductionMainBK, -1.3f, INTRO_LAYERS_TIME).SetEase(eng::Ease::Linear);
    Tween::Scale(*mIntroductionParalex1, 1.8f, INTRO_LAYERS_TIME).SetEase(eng::Ease::Linear);
    Tween::MoveX(*mIntroductionParalex1, -12.0f, INTRO_LAYERS_TIME).SetEase(eng::Ease::Linear);
    Tween::Scale(*mIntroductionParalex2, 1.8f, INTRO_LAYERS_TIME).SetEase(eng::Ease::Linear);
    Tween::MoveX(*mIntroductionParalex2, 13.0f, INTRO_LAYERS_TIME).SetEase(eng::Ease::Linear);
    co_await eng::Wait(1.0f);

    // 1 s: the skip button appears.
    if (eng::UiImage* image = SkipImage()) Tween::Alpha(*image, 1.0f, 1.0f);
    if (eng::TextLabel* caption = SkipText()) Tween::Alpha(*caption, 1.0f, 1.0f);
    co_await eng::Wait(1.0f);

    // 2 s: thunder, and the lightning flashes twice.
    audio->PlaySound(MainScreenSounds::Sound_splash_Thunder);
    mIntroductionLightning->SetColor(WHITE_CLEAR);
    Tween::Alpha(*mIntroductionLightning, 1.0f, 0.1f);
    co_await eng::Wait(0.1f);
    Tween::Alpha(*mIntroductionLightning, 0.0f, 0.1f);
    co_await eng::Wait(0.1f);
    Tween::Alpha(*mIntroductionLightning, 1.0f, 0.1f);
    co_await eng::Wait(0.1f);
    Tween::Alpha(*mIntroductionLightning, 0.0f, 0.1f);
    co_await eng::Wait(0.1f);

    // 2.4 s: the storyteller's first two lines, top left; all three are narration, boxes without a tail.
    if (mSpeechBox1Manager) {
        mSpeechBox1Manager->SetMaxWidth(1220);
        mSpeechBox1Manager->SetPosition({-822, 390});
        mSpeechBox1Manager->ShowSpeech({SpeechBubbleTextVO(TERM__INTRO_1, 0.0f, 7.0f, false, true)});
    }
    if (mSpeechBox2Manager) {
        mSpeechBox2Manager->ChooseHorizontalAnchore(true);
        mSpeechBox2Manager->SetMaxWidth(1220);
        mSpeechBox2Manager->SetPosition({-774, 269});
        // The line waits 3 s and shows for 4 s, so like the first line it runs out about 7 s into
        // the 7.5 s wait. That leaves this box free for the third line.
        mSpeechBox2Manager->ShowSpeech({SpeechBubbleTextVO(TERM__INTRO_2, 3.0f, 4.0f, false, true)});
    }
    co_await eng::Wait(7.5f);

    // 9.9 s: the third line, bottom right.
    if (mSpeechBox2Manager) {
        // The box was anchored for the left side by the second line and has to be switched before
        // it is placed on the right.
        mSpeechBox2Manager->ChooseHorizontalAnchore(false);
        mSpeechBox2Manager->SetMaxWidth(1220);
        mSpeechBox2Manager->SetPosition({783, -390});
        mSpeechBox2Manager->ShowSpeech({SpeechBubbleTextVO(TERM__INTRO_3, 0.0f, 4.0f, false, true)});
    }
    co_await eng::Wait(4.5f);

    // 14.4 s: over to the closing white-out.
    mShowIntroCo = {};
    StartRoutine(FadeOutIntroScreen());
}

// Reached both from the end of the introduction and from a skip, so it assumes nothing about how
// far the pictures or the speech had come.
eng::Routine MainScreenScript::FadeOutIntroScreen() {
    if (eng::Button* skip = SkipButton()) skip->mInteractable = false;
    if (eng::UiImage* image = SkipImage()) Tween::Alpha(*image, 0.0f, 0.5f);
    if (eng::TextLabel* caption = SkipText()) Tween::Alpha(*caption, 0.0f, 0.5f);
    // After an early skip the second box may still have its left anchor; this leaves it as it is
    // at the natural end.
    if (mSpeechBox2Manager) mSpeechBox2Manager->ChooseHorizontalAnchore(false);
    mIntroductionLightning->SetColor(WHITE_CLEAR);
    Tween::Alpha(*mIntroductionLightning, 1.0f, 1.0f);
    // As long as the white fade, so the change of screen happens behind full white.
    co_await eng::Wait(1.0f);

    // Page 1 is fixed here because the introduction is entered just when there is no saved page.
    SendScreenFinishedEvent(false, 1, false, true);
}
