#pragma once
// The base of every screen: registration with the screen flow manager, the
// start with the overlay's speech boxes, tap routing, hot spots switched off
// during animations, checkpoints, milestones and the finish request.
#include <string>

#include "platform/Component.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Signal.h"
#include "platform/Ui.h"

class SpeechBoxManager;

class PageBaseScript : public eng::Behaviour {
public:
    // The page's screen index: 0 main screen, 1-4 pages; set at creation.
    int mPageIndex = -1;
    int mScreenUserClicks = 0;
    bool mBOnGoingAnimation = false;
    eng::SceneObject* mBackgroundUIClickImage = nullptr;
    SpeechBoxManager* mSpeechBox1Manager = nullptr;
    SpeechBoxManager* mSpeechBox2Manager = nullptr;
    // True only while ActivateAnimation pauses a clip: stopped-playing
    // handlers return at once, so a switch of sequence is not an ending.
    bool mIgnoreOnStopPlay = false;
    float mSectionStartTime = 0;
    int mPageCurrentSection = 0;
    // (saveGame, nextScreen, keepBackgroundMusic, showLoadingIcon)
    eng::Signal<bool, int, bool, bool> on_screen_finish;

    void InitBaseScript();
    virtual void StartCommon();
    void StartScreen(SpeechBoxManager* speechBox1, SpeechBoxManager* speechBox2, int pageSavedSection);
    void HandleMarksOnUI();
    void TurnOffAllMarks();
    void ActionCallback(const eng::PointerEvent& event);
    void ShowONGoingAnimation();
    void HideOnGoingAnimation();
    bool IsOnGoingAnimation() const { return mBOnGoingAnimation; }
    void EnableUI(eng::SceneObject* UIGO, bool bEnable = true);
    void ActivateAnimation(eng::MovieClip* movieClip, const std::string& sequence, eng::WrapMode mode,
                           bool start = true);
    void SaveCheckpoint(int sectionIndex);
    void SendGameFlowEventWithCheck(int eventId, long param = 0);
    void SendScreenFinishedEvent(bool saveGame = true, int nextScreen = -1, bool keepBackgroundMusic = false,
                                 bool showLoadingIcon = true);

    virtual void OnStartScreen() {}
    virtual void OnPrepareToCloseScreen();
    virtual void OnUIPress(eng::SceneObject* UIObject) { (void)UIObject; }
    // The name of the page's current state, for the debug overlay.
    virtual std::string CurrentStateName() const { return {}; }

    // The screen name of analytics events: the page object's name.
    const std::string& PageName() const;

    // Page 1 and the framework's tests may reach these.
    static bool IsHotSpotName(const std::string& name);
    static bool IsDecorationName(const std::string& name);

private:
    eng::Routine WaitUntilAllGAFAreInitialized();
    eng::SceneObject* FindCanvas() const;
    eng::Vec2 CanvasPositionOf(eng::Vec2 screenPosition) const;
    int mFinishSubscription = 0;
};
