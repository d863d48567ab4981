#pragma once
// The base of every screen: registration with the screen flow manager, the
// start with the overlay's speech boxes, tap routing, hot spots switched off
// during animations, checkpoints, milestones and the finish request. It tells
// the event bus when a tap hits nothing and when the page moves on, so the
// overlay can help a player who is stuck.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flow/PanelSlides.h"
#include "platform/Component.h"
#include "platform/MovieClip.h"
#include "platform/SceneObject.h"
#include "platform/Signal.h"
#include "platform/Routine.h"
#include "platform/Ui.h"
#include "presentation/SpeechBubbleTextVO.h"

class SpeechBoxManager;

class PageBaseScript : public eng::Behaviour {
public:
    // The page's screen index: its row of the screen table (InitBaseScript).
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

    // Raised on the event bus with the page (PageBaseScript*) as payload: a
    // tap on the background, and progress (the start, a tap on a hot spot,
    // a change of state).
    static inline const std::string EVENT__PAGE_TAP_MISSED = "event_pageTapMissed";
    static inline const std::string EVENT__PAGE_MOVED_ON = "event_pageMovedOn";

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
    // The next screen's scene failed to load after this page had closed:
    // the page is shown again and must offer the player a way on.
    virtual void OnNextScreenFailed() {}
    virtual void OnUIPress(eng::SceneObject* UIObject) { (void)UIObject; }
    // The name of the page's current state, for the debug overlay.
    virtual std::string CurrentStateName() const { return {}; }

    // The hot spots a tap reaches now: the canvas's active hot spots whose
    // images take taps, in the canvas's order.
    std::vector<eng::SceneObject*> HotSpotsTakingTaps() const;

    // A page's handlers of a clip's events, held weakly: they fall silent once
    // the page is gone. A stopped-playing handler does not hear the stop that
    // ActivateAnimation makes when it switches sequences (mIgnoreOnStopPlay);
    // a started-playing handler hears every start.
    template <class Page>
    void SubscribeClipStopped(eng::MovieClip* clip, void (Page::*handler)(eng::MovieClip&));
    template <class Page>
    void SubscribeClipStarted(eng::MovieClip* clip, void (Page::*handler)(eng::MovieClip&));

    // One sequence on several clips at once; a clip without it keeps its picture.
    void PlayOnClips(std::initializer_list<eng::MovieClip*> clips, const std::string& sequence, eng::WrapMode mode,
                     bool start = true);

    // Speech on either box; nothing when the box is absent.
    static void Say(SpeechBoxManager* box, std::vector<SpeechBubbleTextVO> lines);
    static void CancelSpeechOf(SpeechBoxManager* box);
    // Where a box shows its bubbles (overlay canvas units from its centre),
    // and its greatest width when one is given; nothing when the box is absent.
    static void PlaceSpeechBox(SpeechBoxManager* box, eng::Vec2 position, float maxWidth = 0);
    static void Show(eng::SceneObject* object, bool show = true);
    static void Show(eng::Component* component, bool show = true);
    // A new drawing-order value is drawn once the object has been switched off and on.
    static void ApplyDrawOrder(eng::Component* component);

    // Place letters: 'A' + the place's value. Pair names join two places,
    // with an optional part after the first ("A_B", "B_Wake_C").
    template <class Place>
    static char Letter(Place place) {
        return char('A' + int(place));
    }
    static std::string PairName(char from, char to, std::string_view afterFirst = {});

    // The exit of a page: its panels slide out and, 1.2 s later, after the
    // optional milestone, the page asks for the next screen with saving.
    template <class Page>
    eng::Routine ExitPanelsRoutine(std::span<const PanelPlace<Page>> places, int milestone = 0);

    // A table of the page has no row for `key` (see PageRow): logged as an
    // error, then OnTableMissed puts the page back where it takes taps, so a
    // fault in a table never leaves the page deaf.
    void TableMissed(std::string_view table, std::string_view key);

    // The screen name of analytics events: the page object's name.
    const std::string& PageName() const;

    // Page 1 and the framework's tests may reach these.
    static bool IsHotSpotName(const std::string& name);
    static bool IsDecorationName(const std::string& name);

protected:
    void AnnounceProgress();
    // Where the page takes taps again after a missed row: by default the
    // animation that was to end is given up and the hot spots that took taps
    // before it began take them again; a page with a hub state may go back
    // to it instead.
    virtual void OnTableMissed();

private:
    // The hot spots that took taps when the running animation began.
    std::vector<eng::Ref<eng::SceneObject>> mHotSpotsBeforeAnimation;

    eng::Routine WaitUntilAllGAFAreInitialized();
    eng::SceneObject* FindCanvas() const;
    eng::Vec2 CanvasPositionOf(eng::Vec2 screenPosition) const;
};

template <class Page>
void PageBaseScript::SubscribeClipStopped(eng::MovieClip* clip, void (Page::*handler)(eng::MovieClip&)) {
    if (!clip) return;
    eng::Ref<PageBaseScript> self(this);
    clip->OnStoppedPlaying.Add([self, handler](eng::MovieClip& c) {
        PageBaseScript* page = self.Get();
        if (page && !page->mIgnoreOnStopPlay) (static_cast<Page*>(page)->*handler)(c);
    });
}

template <class Page>
void PageBaseScript::SubscribeClipStarted(eng::MovieClip* clip, void (Page::*handler)(eng::MovieClip&)) {
    if (!clip) return;
    eng::Ref<PageBaseScript> self(this);
    clip->OnStartedPlaying.Add([self, handler](eng::MovieClip& c) {
        if (PageBaseScript* page = self.Get()) (static_cast<Page*>(page)->*handler)(c);
    });
}

template <class Page>
eng::Routine PageBaseScript::ExitPanelsRoutine(std::span<const PanelPlace<Page>> places, int milestone) {
    SlidePanelsOut(static_cast<Page&>(*this), places);
    co_await eng::Wait(PANEL_EXIT_SECONDS);
    if (milestone != 0) SendGameFlowEventWithCheck(milestone);
    SendScreenFinishedEvent(true, -1, false, true);
}
