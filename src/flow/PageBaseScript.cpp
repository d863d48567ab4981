/*
 * Carries a page from its registration to its request for the next screen. InitBaseScript settles
 * the index and prepares the canvas, StartCommon's routine registers the page with the screens
 * manager, and StartScreen later hands it the speech boxes and its saved section before the page's
 * own OnStartScreen runs. Taps then come in through ActionCallback, which parts misses on the
 * background from presses passed to OnUIPress. Animations switch the hot spots off, and a missed
 * table row puts them back. SendScreenFinishedEvent ends the page through the signal that
 * registration connected.
 */
#include "flow/PageBaseScript.h"

#include "analytics/AnalyticsUtils.h"
#include "core/AppConfigurationScript.h"
#include "core/Constants.h"
#include "core/EventManagerScript.h"
#include "core/GameManagerScript.h"
#include "flow/ScreenTable.h"
#include "flow/ScreensManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "presentation/SpeechBoxManager.h"

namespace {
// Compares exactly two characters with the whole prefix, so a prefix of any other length never
// matches.
bool StartsWith(const std::string& name, const char* prefix) {
    return name.size() >= 2 && name.compare(0, 2, prefix) == 0;
}
float Clock() { return float(eng::World::Current().Time()); }

void Announce(const std::string& event, PageBaseScript* page) {
    if (EventManagerScript* events = EventManagerScript::Instance()) events->TriggerEvent(event, page);
}
} // namespace

bool PageBaseScript::IsHotSpotName(const std::string& name) { return StartsWith(name, "UI"); }
bool PageBaseScript::IsDecorationName(const std::string& name) { return StartsWith(name, "DT"); }

const std::string& PageBaseScript::PageName() const { return Owner()->Name(); }

// Looks at the owner's direct children only; a canvas nested deeper is not found and callers get
// null.
eng::SceneObject* PageBaseScript::FindCanvas() const {
    for (auto* child : Owner()->Children())
        if (child->Name() == "Canvas") return child;
    return nullptr;
}

void PageBaseScript::InitBaseScript() {
    // A game page knows its screen from the screen table; a page of no row keeps the index it set.
    if (const ScreenRow* row = ScreenOfPage(TypeName())) mPageIndex = row->screen;
    // The index is already settled here, so a page without a canvas can still register under its
    // screen.
    eng::SceneObject* canvas = FindCanvas();
    if (!canvas) return;
    for (auto* child : canvas->Children()) {
        if (child->Name() == "BackgroundImage") {
            mBackgroundUIClickImage = child;
        } else if (IsHotSpotName(child->Name())) {
            // Alpha 0 hides the mark but leaves the object active, and HotSpotsTakingTaps does not
            // look at the colour, so an unseen hot spot still counts.
            if (auto* image = child->GetComponent<eng::UiImage>())
                image->SetColor({1, 0, 0, AppConfigurationScript::SHOW_UI_MARKS ? AppConfigurationScript::UI_MARKS_ALPHA : 0.0f});
        }
    }
}

std::vector<eng::SceneObject*> PageBaseScript::HotSpotsTakingTaps() const {
    std::vector<eng::SceneObject*> spots;
    eng::SceneObject* canvas = FindCanvas();
    if (!canvas || !canvas->ActiveInHierarchy()) return spots;
    for (auto* child : canvas->Children()) {
        if (!IsHotSpotName(child->Name()) || !child->ActiveInHierarchy()) continue;
        auto* image = child->GetComponent<eng::UiImage>();
        if (image && image->Enabled() && image->mReceivesTaps) spots.push_back(child);
    }
    return spots;
}

void PageBaseScript::AnnounceProgress() { Announce(EVENT__PAGE_MOVED_ON, this); }

void PageBaseScript::StartCommon() { StartRoutine(WaitUntilAllGAFAreInitialized()); }

// Registers the page after a short wait. InitBaseScript must have run by then, because the manager
// files the page under mPageIndex.
eng::Routine PageBaseScript::WaitUntilAllGAFAreInitialized() {
    co_await eng::Wait(0.1f);
    // Deactivating the page stops this routine at its next wait; the steps
    // below still run.
    Owner()->SetActive(false);
    ScreensManager* manager = ScreensManager::Instance();
    if (!manager) co_return;
    // Emptied first so that registering again leaves one listener; two would ask for the next
    // screen twice.
    on_screen_finish.Clear();
    on_screen_finish.Add([manager](bool save, int next, bool keepMusic, bool showLoading) {
        manager->OnScreenFinished(save, next, keepMusic, showLoading);
    });
    // Comes last because this call may start the screen at once: the manager then activates the
    // page, which a later SetActive(false) would hide, and the finish signal must already be
    // connected.
    manager->PageInitFinished(mPageIndex, Owner());
}

// Called by ScreensManager::SetPage once the page is active. Section, speech boxes and start time
// are set before OnStartScreen so that the page's override can rely on them; either box may be
// null.
void PageBaseScript::StartScreen(SpeechBoxManager* speechBox1, SpeechBoxManager* speechBox2, int pageSavedSection) {
    mPageCurrentSection = pageSavedSection;
    mSpeechBox1Manager = speechBox1;
    if (mSpeechBox1Manager) mSpeechBox1Manager->Initialize();
    mSpeechBox2Manager = speechBox2;
    if (mSpeechBox2Manager) mSpeechBox2Manager->Initialize();
    mSectionStartTime = Clock();
    AnalyticsUtils::Instance()->SendScreenEvent(PageName());
    AnnounceProgress();
    OnStartScreen();
}

// Call once per page: a second call would make each tap run ActionCallback twice.
void PageBaseScript::HandleMarksOnUI() {
    std::vector<eng::UiImage*> images;
    Owner()->GetComponentsInChildren(images);
    for (auto* image : images) {
        auto* trigger = image->Owner()->AddComponent<eng::PointerTrigger>();
        trigger->Add(eng::PointerEventType::Click, [this](const eng::PointerEvent& e) { ActionCallback(e); });
    }
}

// Switches off the background too, since its name has no decoration prefix. HideOnGoingAnimation
// brings back the background alone, so the page has to switch its hot spots on again itself.
void PageBaseScript::TurnOffAllMarks() {
    eng::SceneObject* canvas = FindCanvas();
    if (!canvas) return;
    for (auto* child : canvas->Children())
        if (!IsDecorationName(child->Name())) child->SetActive(false);
}

// Turns a screen point into the background's own units, then adds half the screen size, so a tap
// on the pivot gives the middle of the screen. With the pivot at (100, 50) and scale 2, the canvas
// point (300, 150) becomes (100, 50) plus half the screen.
eng::Vec2 PageBaseScript::CanvasPositionOf(eng::Vec2 screen) const {
    const eng::Vec2 half{Constants::SCREEN_WIDTH / 2, Constants::SCREEN_HEIGHT / 2};
    eng::CanvasPlacement placement;
    eng::Canvas* canvas = nullptr;
    if (!mBackgroundUIClickImage || !eng::PlaceOnCanvas(*mBackgroundUIClickImage, placement, &canvas))
        return screen;
    // Local coordinates of the background's rectangle (origin at its pivot).
    eng::Vec2 p = canvas->ScreenToCanvas(screen);
    // An axis scaled to zero gives 0 instead of a division by zero.
    eng::Vec2 local{placement.scale.x != 0 ? (p.x - placement.pivot.x) / placement.scale.x : 0,
                    placement.scale.y != 0 ? (p.y - placement.pivot.y) / placement.scale.y : 0};
    return local + half;
}

void PageBaseScript::ActionCallback(const eng::PointerEvent& event) {
    eng::SceneObject* pressed = event.pressed;
    if (!pressed) return;
    eng::Log::Message("UI Click: " + pressed->Name());
    // Counts misses on the background as well as presses on hot spots.
    ++mScreenUserClicks;
    // Worked out before OnUIPress, which may move or hide the background it is measured against.
    eng::Vec2 position = CanvasPositionOf(event.screenPosition);
    ScreensManager* manager = ScreensManager::Instance();
    if (pressed->Name() == "BackgroundImage") {
        eng::Log::Message("Bad UI click");
        if (manager) manager->ShowBadUIClick(position);
        Announce(EVENT__PAGE_TAP_MISSED, this);
        return;
    }
    // OnUIPress may finish the screen and take this page with it, so a weak reference tells
    // afterwards whether to show the good-click mark.
    eng::Ref<PageBaseScript> self(this);
    AnnounceProgress();
    OnUIPress(pressed);
    if (self && manager) manager->ShowGoodIClick({position.x, position.y, 0});
}

void PageBaseScript::TableMissed(std::string_view table, std::string_view key) {
    eng::Log::Error(PageName() + ": the table " + std::string(table) + " has no row for " + std::string(key));
    OnTableMissed();
}

// The recorded hot spots are those of the latest ShowONGoingAnimation; any destroyed since are
// skipped. Before a first animation the list is empty and only the background returns.
void PageBaseScript::OnTableMissed() {
    HideOnGoingAnimation();
    for (auto& hotSpot : mHotSpotsBeforeAnimation)
        if (eng::SceneObject* object = hotSpot.Get()) object->SetActive(true);
}

void PageBaseScript::ShowONGoingAnimation() {
    // A second call must not record again: the hot spots are already off, so the list would be
    // replaced by an empty one.
    if (mBOnGoingAnimation) {
        eng::Log::Warning("On going animation already showed");
        return;
    }
    mHotSpotsBeforeAnimation.clear();
    // Recorded before TurnOffAllMarks, because HotSpotsTakingTaps sees active objects only.
    for (eng::SceneObject* hotSpot : HotSpotsTakingTaps()) mHotSpotsBeforeAnimation.emplace_back(hotSpot);
    TurnOffAllMarks();
    mBOnGoingAnimation = true;
}

void PageBaseScript::HideOnGoingAnimation() {
    if (mBackgroundUIClickImage) mBackgroundUIClickImage->SetActive(true);
    mBOnGoingAnimation = false;
}

void PageBaseScript::EnableUI(eng::SceneObject* UIGO, bool bEnable) {
    if (UIGO) UIGO->SetActive(bEnable);
}

void PageBaseScript::ActivateAnimation(eng::MovieClip* movieClip, const std::string& sequence, eng::WrapMode mode,
                                       bool start) {
    if (!movieClip) return;
    mIgnoreOnStopPlay = true;
    movieClip->Pause();
    // The flag covers the pause alone; whatever SetSequence raises reaches the handlers as usual.
    mIgnoreOnStopPlay = false;
    movieClip->SetWrapMode(mode);
    movieClip->SetSequence(sequence, start);
}

// `sectionIndex` is the section being entered, and the time goes to the one before it:
// SaveCheckpoint(3) at 50.5 s, with the section begun at 38.0 s, reports 12 whole seconds for
// section 2.
void PageBaseScript::SaveCheckpoint(int sectionIndex) {
    mPageCurrentSection = sectionIndex;
    float t = Clock();
    float began = mSectionStartTime;
    mSectionStartTime = Clock();
    AnalyticsUtils::Instance()->SendScreenTiming(PageName(), sectionIndex - 1, long(t - began));
    General& general = GameManagerScript::Instance()->playerData().general;
    // Replaying an earlier screen must not pull the save back: page 2 with page 5 saved sends its
    // timing but saves nothing.
    if (mPageIndex >= general.GetLastSavedPageIndex()) {
        ScreensManager::Instance()->ShowCheckpointAnimation();
        general.SetLastSavedPage(mPageIndex, sectionIndex);
        GameManagerScript::Instance()->SaveData();
    }
}

// Reports the time of the section still open. An override that does not call this one loses that
// timing.
void PageBaseScript::OnPrepareToCloseScreen() {
    AnalyticsUtils::Instance()->SendScreenTiming(PageName(), mPageCurrentSection, long(Clock() - mSectionStartTime));
}

void PageBaseScript::SendScreenFinishedEvent(bool saveGame, int nextScreen, bool keepBackgroundMusic,
                                             bool showLoadingIcon) {
    // A page that has not registered has no listener, so neither the request nor the click count
    // goes out.
    if (on_screen_finish.Empty()) return;
    // Copied before Raise, which sets off the change of screen, so that nothing of the page is
    // read afterwards.
    std::string name = PageName();
    int clicks = mScreenUserClicks;
    on_screen_finish.Raise(saveGame, nextScreen, keepBackgroundMusic, showLoadingIcon);
    AnalyticsUtils::Instance()->SendScreenClicks(name, clicks);
}

// Reports a milestone once: when the player data already holds this event for the screen, nothing
// is sent or saved. The screen is the manager's current one, not mPageIndex.
void PageBaseScript::SendGameFlowEventWithCheck(int eventId, long param) {
    int screen = ScreensManager::Instance()->currentScreen;
    if (!GameManagerScript::Instance()->playerData().MarkFlowWithCheck(screen, eventId)) return;
    eng::Log::Message("First time with this flow (screen index: " + std::to_string(screen) +
                      ", eventId: " + std::to_string(eventId) + ")");
    AnalyticsUtils::Instance()->SendGameFlow(PageName(), eventId, param);
    GameManagerScript::Instance()->SaveData();
}

void PageBaseScript::PlayOnClips(std::initializer_list<eng::MovieClip*> clips, const std::string& sequence,
                                 eng::WrapMode mode, bool start) {
    for (eng::MovieClip* clip : clips) ActivateAnimation(clip, sequence, mode, start);
}

void PageBaseScript::Say(SpeechBoxManager* box, std::vector<SpeechBubbleTextVO> lines) {
    if (box) box->ShowSpeech(std::move(lines));
}

void PageBaseScript::CancelSpeechOf(SpeechBoxManager* box) {
    if (box) box->CancelSpeech();
}

void PageBaseScript::PlaceSpeechBox(SpeechBoxManager* box, eng::Vec2 position, float maxWidth) {
    if (!box) return;
    // A width of zero or less leaves the box's limit as it was.
    if (maxWidth > 0) box->SetMaxWidth(maxWidth);
    box->SetPosition(position);
}

void PageBaseScript::Show(eng::SceneObject* object, bool show) {
    if (object) object->SetActive(show);
}

// Switches the whole owning object, and so its other components and children too.
void PageBaseScript::Show(eng::Component* component, bool show) {
    if (component) Show(component->Owner(), show);
}

// The object ends up active even if it was off before.
void PageBaseScript::ApplyDrawOrder(eng::Component* component) {
    if (!component) return;
    eng::SceneObject* object = component->Owner();
    object->SetActive(false);
    object->SetActive(true);
}

// `afterFirst` brings its own leading underscore: 'B', 'C' and "_Wake" give "B_Wake_C", and
// without it 'A' and 'B' give "A_B".
std::string PageBaseScript::PairName(char from, char to, std::string_view afterFirst) {
    std::string name(1, from);
    name += afterFirst;
    name += '_';
    name += to;
    return name;
}
