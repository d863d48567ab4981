#pragma once
// Page 1, Adrian's flat: six panels, a cat that wakes and jumps between six
// places, the fortune ball to shake, the coffee machine, the basket with the
// key and the door. One state machine; the tables that route taps, walks,
// arrivals and sequence ends live in Page01Tables.cpp.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flow/AssetNeeds.h"
#include "flow/PageTables.h"
#include "flow/StatePageScript.h"
#include "platform/MovieClip.h"
#include "platform/Routine.h"
#include "platform/Ui.h"
#include "presentation/SpeechBubbleTextVO.h"

class SpeechBoxManager;

struct Page01States {
    enum class SCREEN_STATE {
        None = 0,
        ShowPanel1 = 1,
        StartIdle = 2,
        CatUp = 3,
        CatUpIdle = 4,
        CatGoToA = 5,
        CatGoToB = 6,
        CatGoToC = 7,
        CatGoToD = 8,
        CatGoToE = 9,
        CatGoToF = 10,
        BallFall = 11,
        AdrianIdle = 12,
        AdrianGoToB = 13,
        AdrianGoToC = 14,
        AdrianGoToD = 15,
        AdrianGoToE = 16,
        AdrianGoToF = 17,
        AdrianGoToG = 18,
        PickBall = 19,
        HoldBall_Idle = 20,
        ShakeBallReglar = 21,
        ShakeBallFast = 22,
        PutBallOnTable = 23,
        CoffeeTakeCup = 24,
        CoffeePressButton = 25,
        CoffeeDrawer = 26,
        CoffeeTakeSpon = 27,
        CoffeeDrink = 28,
        BasketSitDown = 29,
        AdrianBasketIdle = 30,
        HandleBasket = 31,
        OpenDoor = 32,
        TurnBallToSeeResult = 33,
        TurnBallBack = 34,
        ShowBallResults = 35,
        ExitPanelsEffect = 36,
    };
    static constexpr SCREEN_STATE LAST = SCREEN_STATE::ExitPanelsEffect;
    static constexpr std::array NAMES{
        "None", "ShowPanel1", "StartIdle", "CatUp", "CatUpIdle", "CatGoToA", "CatGoToB", "CatGoToC", "CatGoToD",
        "CatGoToE", "CatGoToF", "BallFall", "AdrianIdle", "AdrianGoToB", "AdrianGoToC", "AdrianGoToD", "AdrianGoToE",
        "AdrianGoToF", "AdrianGoToG", "PickBall", "HoldBall_Idle", "ShakeBallReglar", "ShakeBallFast",
        "PutBallOnTable", "CoffeeTakeCup", "CoffeePressButton", "CoffeeDrawer", "CoffeeTakeSpon", "CoffeeDrink",
        "BasketSitDown", "AdrianBasketIdle", "HandleBasket", "OpenDoor", "TurnBallToSeeResult", "TurnBallBack",
        "ShowBallResults", "ExitPanelsEffect",
    };
};

class Page01Script : public StatePageScript<Page01States> {
    ENG_COMPONENT(Page01Script)
public:
    enum class CatStateEnum { Sleeping = 0, Standing = 1 };
    enum class CatPositionEnum { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5 };
    enum class WalkDirectionEnum { None = 0, Left = 1, Right = 2 };
    enum class AdrianPositionEnum {
        A_Bed = 0,
        B_Computer = 1,
        C_Ball = 2,
        D_CoffeeMachine = 3,
        E_Door = 4,
        F_Records = 5,
        G_Basket = 6,
    };
    enum class BallStateEnum {
        OnShelf = 0,
        OnFloor = 1,
        HeldByAdrian = 2,
        ShowResult = 3,
        OnTable = 4,
        ShakedFast = 5,
        ShakedRegular = 6,
    };
    enum class CoffeeStateEnum {
        CupInSink = 0,
        CupOnTable = 1,
        CupFullDrawerClosed = 2,
        CupFullDrawerOpened = 3,
        CupWithSugar = 4,
        DrankCoffee = 5,
    };
    enum class BasketStateEnum { Full = 0, OnItemIn = 1, NoItemsIn = 2, HandIn = 3, TookKey = 4 };

    // Swipe strengths over panel 2 (see Update for the scale they are measured in).
    static constexpr float MOUSE_SHAKE_REGULAR_THRESHHOLD = 50.0f;
    static constexpr float MOUSE_SHAKE_FAST_THRESHHOLD = 100.0f;
    // The pointer-movement axes read the pointer's speed in canvas heights per
    // second (1080 canvas units of the reference canvas = 1.0).
    static constexpr float POINTER_AXIS_UNITS_PER_CANVAS_HEIGHT = 1080.0f;
    // A frame's squared speed counts by the frame's length in 1/60 s frames.
    static constexpr float POINTER_AXIS_REFERENCE_FRAME = 1.0f / 60.0f;
    // The swipe the shake hint's finger makes (reference canvas, origin bottom
    // left): down on panel 2's right, across the whole panel and on over the
    // flat. It lasts past the first 0.5 s of measuring and is quick enough
    // for a fast shake, so a player who copies it shakes the ball.
    static constexpr eng::Vec2 SHAKE_HINT_FROM{1860, 740};
    static constexpr eng::Vec2 SHAKE_HINT_SWEEP{-1400, 0};
    static constexpr float SHAKE_HINT_SECONDS = 0.6f;

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void Update() override;
    void OnStartScreen() override;
    void OnPrepareToCloseScreen() override;
    void OnUIPress(eng::SceneObject* UIObject) override;

    // Sequences, terms and sounds the page asks the asset pack for.
    static AssetNeeds Needs();

    // The pointer-movement axes of this frame ("Mouse X", "Mouse Y").
    static eng::Vec2 PointerMovementAxes(eng::Vec2 canvasDelta, float frameSeconds);

private:
    using ObjectField = eng::SceneObject* Page01Script::*;
    using ClipField = eng::MovieClip* Page01Script::*;
    using TapRoute = ::TapRoute<Page01Script>;
    using SequenceEnd = ::SequenceEnd<Page01Script>;
    using PanelPlace = ::PanelPlace<Page01Script>;
    using AdrianWalk = ::WalkRoute<SCREEN_STATE, AdrianPositionEnum>;
    using CatJump = ::WalkRoute<SCREEN_STATE, CatPositionEnum>;
    using Arrival = ::Arrival<Page01Script>;
    struct ArrowEnd {
        std::string_view sequence;
        const char* next;
    };
    struct ShirtEnd {
        std::string_view sequence;
        ObjectField shirt;
        ObjectField basketShirt;  // the same shirt in panel 1's basket
        const char* line;
        const char* next;
    };
    struct CoffeeEnd {
        std::string_view sequence;
        std::optional<CoffeeStateEnum> coffee = std::nullopt;  // none: unchanged
        const char* hold = nullptr;                            // null: none
        const char* line = nullptr;                            // null: none
        bool walkLeft = false;
    };
    struct CoffeeStep {
        SCREEN_STATE state;
        std::optional<CoffeeStateEnum> coffee = std::nullopt;  // none: any
        const char* sequence;
        const std::string* sound;
    };
    // An act of Adrian's that panel 1 and a close-up play together, with its
    // sound, while the page waits for its end.
    struct Act {
        SCREEN_STATE state;
        ClipField closeUp;
        const char* sequence;
        const std::string* sound = nullptr;  // null: none
        int flowEvent = 0;                   // 0: none
    };
    struct BasketStep {
        BasketStateEnum basket;
        const char* panel5;
        const std::string* sound;
        const char* adrian;
        int flowEvent = 0;  // 0: none
    };
    struct JumpSounds {
        std::string_view jump;
        int count;
        float waits[3];
    };
    struct CatSpot {
        ObjectField hotSpot;
        CatPositionEnum place;
    };
    enum class Offer { Always, BeforeCoffee, AfterCoffee };
    struct WalkTarget {
        ObjectField hotSpot;
        AdrianPositionEnum place;
        Offer offer;
    };
    struct CoffeeSpot {
        ObjectField hotSpot;
        unsigned coffeeStates;  // bit per CoffeeStateEnum value
    };
    // A prop of the coffee machine, shown in these coffee states.
    struct CoffeeProp {
        ObjectField prop;
        unsigned coffeeStates;  // bit per CoffeeStateEnum value
    };

    static std::span<const TapRoute> TapRoutes();
    static std::span<const SequenceEnd> Panel1AdrianEnds();
    static std::span<const SequenceEnd> Panel1CatEnds();
    static std::span<const ArrowEnd> HintsArrowEnds();
    static std::span<const ShirtEnd> Panel3AdrianEnds();
    static std::span<const CoffeeEnd> Panel4AdrianEnds();
    static std::span<const CoffeeStep> CoffeeSteps();
    static std::span<const Act> Acts();
    static std::span<const BasketStep> BasketSteps();
    static std::span<const JumpSounds> CatJumpSounds();
    static std::span<const PanelPlace> PanelPlaces();
    static std::span<const CatSpot> CatSpots();
    static std::span<const WalkTarget> WalkTargets();
    static std::span<const CoffeeSpot> CoffeeSpots();
    static std::span<const CoffeeProp> CoffeeProps();
    static std::span<const AdrianWalk> AdrianWalks();
    static std::span<const Arrival> AdrianArrivals();
    static std::span<const CatJump> CatJumps();
    static std::span<const Arrival> CatArrivals();

    // The state machine: each state's entry, by the part of the story it tells.
    // An entry that returns false has redirected, or missed its row and gone
    // back to the hub (OnTableMissed).
    bool EnterState(SCREEN_STATE newState) override;
    // A row missing from a table sends the page back to its hub, where it takes taps.
    void OnTableMissed() override;
    SCREEN_STATE HubState() const;
    bool SittingAtTheBasket() const;

    // Sequence-end handlers, registered at creation.
    void OnPanel1AdrianClipStopped(eng::MovieClip& clip);
    void OnPanel3AdrianClipStopped(eng::MovieClip& clip);
    void OnPanel1CatClipStopped(eng::MovieClip& clip);
    void OnHintsArrowClipStopped(eng::MovieClip& clip);
    void OnPanel4AdrianClipStopped(eng::MovieClip& clip);

    // Panels.
    void EnterShowPanel1();
    eng::Routine ShowPanelEnterEffect();

    // The cat.
    void EnterStartIdle();
    void EnterCatUp();
    void EnterCatUpIdle();
    bool EnterCatJump(SCREEN_STATE state);
    void EnterBallFall();
    void OnCatATapped();
    void KnockBallDown();
    void OnCatLanded();
    void OnCatFallEnded();
    void EnableCatUICurrentPosition();
    void ShowBStateSpeech();
    void ShowRandomTextBeforeWakeUp();
    bool CatIsSleeping() const;
    eng::Routine CatClickHintCO();
    eng::Routine Panel2ClickHintCO();
    void StopPanel2HintCO();
    eng::Routine PlayCatJumpSounds(std::string animation);
    void ShowHintArrow(const char* sequence);

    // Adrian's walks, idle and acts.
    bool EnterAdrianIdle();
    bool EnterAdrianWalk(SCREEN_STATE state);
    void WalkTo(AdrianPositionEnum target);
    void EnableAdrianIdleHotSpots();
    std::string IdleName() const;
    bool DrankCoffee() const;
    std::string WakePart() const;
    void OnWalkEnded();
    bool EnterAct(SCREEN_STATE state);

    // The fortune ball.
    void EnterHoldBallIdle();
    void EnterShakeBall(SCREEN_STATE state);
    static const std::string& ShakeSound(const std::string& sequence);
    void EnterShowBallResults();
    void OnBallTakenUp();
    void OnBallShakeEnded(const std::string& sequence);
    void OnBallTurnedBack();
    void OnBallOnTable();
    // The ball where it lies, seen in panel 1 and in the close-up alike.
    void ShowBallOnFloor(bool shown = true);
    void ShowBallOnTable(bool shown = true);
    void OnPanel2PressedWithResult();
    // Panel 2's mark sits on the ball, wherever it is now.
    void MarkBallInPanel2();
    void OnMobileShake(float shakeMagnitude);
    void StartShakeSwipeDetection();
    void StopShakeSwipeDetection();
    void ShakeSwipeDetectionPointerDown(const eng::PointerEvent& event);
    void ShakeSwipeDetectionPointerUp(const eng::PointerEvent& event);
    eng::Routine GiveShakeClueIfNoAction();
    // The swipe hint and the shaken phone beside it, unless already showing.
    void OfferShakeHint();
    eng::Routine ShowShakeHint();
    void StopShakeHint();
    // The hint's finger at `along` (0..1) of its sweep, its trail behind it.
    void PlaceShakeHintFinger(float along);
    eng::Routine ShowBallResultCO();

    // Coffee, basket and door.
    bool PlayCoffeeStep(SCREEN_STATE state);
    bool EnterPressCoffeeButton();
    bool EnterDrinkCoffee();
    // The cup, the drawer and the sugar as the coffee state has them; the cup
    // in his hand (a step under way) is not also where he took it from.
    void ShowCoffeeProps(const std::string& stepInHand = {});
    void OnCoffeeStepEnded(const CoffeeEnd& row);
    void EnterAdrianBasketIdle();
    bool EnterHandleBasket();
    void OnShirtTakenOut(const ShirtEnd& row);
    void OnKeyTaken();
    bool EnterOpenDoor();

    static void PlayPageSound(const std::string& sound);

    SpeechBoxManager* mMainSpeechBoxManager = nullptr;
    eng::MovieClip* mPanel1AndrianGAF = nullptr;
    eng::MovieClip* mPanel1CatGAF = nullptr;
    eng::MovieClip* mHintsArrowGAF = nullptr;
    eng::MovieClip* mPanel2CatGAF = nullptr;
    eng::MovieClip* mPanel2AndrianGAF = nullptr;
    eng::MovieClip* mPanel3AndrianGAF = nullptr;
    eng::MovieClip* mPanel4AndrianGAF = nullptr;
    eng::MovieClip* mPanel5GAF = nullptr;
    eng::MovieClip* mPanel6GAF = nullptr;
    eng::SceneObject* mUICatA = nullptr;
    eng::SceneObject* mUICatB = nullptr;
    eng::SceneObject* mUICatC = nullptr;
    eng::SceneObject* mUICatD = nullptr;
    eng::SceneObject* mUICatE = nullptr;
    eng::SceneObject* mUICatF = nullptr;
    eng::SceneObject* mUIAndrianB = nullptr;
    eng::SceneObject* mUIAndrianC = nullptr;
    eng::SceneObject* mUIAndrianD = nullptr;
    eng::SceneObject* mUIAndrianE = nullptr;
    eng::SceneObject* mUIAndrianF = nullptr;
    eng::SceneObject* mUIAndrianG = nullptr;
    eng::SceneObject* mUICoffieeCup = nullptr;
    eng::SceneObject* mUICoffieButton = nullptr;
    eng::SceneObject* mUICoffeeDrawer = nullptr;
    eng::SceneObject* mUICoffeeDrink = nullptr;
    eng::SceneObject* mUIPanel2 = nullptr;
    eng::SceneObject* mUIPanel3 = nullptr;
    eng::SceneObject* mUIPanel5 = nullptr;
    eng::SceneObject* mUIPanel6 = nullptr;
    eng::SceneObject* mUIBasket = nullptr;
    eng::SceneObject* mPanel3Shirt1 = nullptr;
    eng::SceneObject* mPanel3Shirt2 = nullptr;
    eng::SceneObject* mPanel1BasketShirt1 = nullptr;
    eng::SceneObject* mPanel1BasketShirt2 = nullptr;
    eng::SceneObject* mPanel1 = nullptr;
    eng::SceneObject* mPanel2 = nullptr;
    eng::SceneObject* mPanel3 = nullptr;
    eng::SceneObject* mPanel4 = nullptr;
    eng::SceneObject* mPanel5 = nullptr;
    eng::SceneObject* mPanel6 = nullptr;
    eng::SceneObject* mPanel1Ball1 = nullptr;
    eng::SceneObject* mPanel1Ball2 = nullptr;
    // The same balls in panel 2, which slides apart from panel 1.
    eng::SceneObject* mPanel2FloorBall = nullptr;
    eng::SceneObject* mPanel2TableBall = nullptr;
    eng::SceneObject* mPanel1ShelfBall = nullptr;
    eng::SceneObject* mPanel4SinkCup = nullptr;
    eng::SceneObject* mPanel4SpoutCup = nullptr;
    eng::SceneObject* mPanel4SpoutCupFull = nullptr;
    eng::SceneObject* mPanel4SpoutCupSugar = nullptr;
    eng::SceneObject* mPanel4DrawerOpen = nullptr;
    eng::TextLabel* mBallText = nullptr;
    eng::SpriteImage* mTopWhiteLayer = nullptr;
    eng::SpriteImage* mShakeHint = nullptr;  // the sweep's path
    eng::SpriteImage* mShakeHintTrail = nullptr;
    eng::SpriteImage* mShakeHintHand = nullptr;
    eng::SpriteImage* mShakeHintPhone = nullptr;
    float mMouseDetectionTimeCounter = 0;
    float mMouseDetectionMaxCounter = 0;
    float mMouseDetectionCurrentCounter = 0;
    int mMouseDetectionDownEntry = 0;
    int mMouseDetectionUpEntry = 0;
    eng::RoutineHandle mGiveShakeClueRoutine;
    eng::RoutineHandle mShowShakeHintCO;
    eng::RoutineHandle mPanel2ClickHintCO;
    CatStateEnum mCatState = CatStateEnum::Sleeping;
    CatPositionEnum mCatPosition = CatPositionEnum::A;
    WalkDirectionEnum mAdrianWalkDirection = WalkDirectionEnum::None;
    WalkDirectionEnum mCatWalkDirection = WalkDirectionEnum::None;
    AdrianPositionEnum mAdrianPosition = AdrianPositionEnum::A_Bed;
    bool mStateCatIsClicked = false;
    BallStateEnum mBallStateEnum = BallStateEnum::OnShelf;
    int mBallShakeCounter = 0;
    CoffeeStateEnum mCoffeeState = CoffeeStateEnum::CupInSink;
    BasketStateEnum mBasketState = BasketStateEnum::Full;
    bool mStateAlreadyWentToCoffeeMachine = false;
    bool mStateNeedToSitDownForBasket = false;
    bool mStateInShakeDetectionMouseDown = false;
    bool mStateIsLookingForKey = false;
    int mNumberOfBallShakes = 0;
    bool mCatWasClicked = false;
    int mCatStandLoopsCounter = 0;
    eng::RoutineHandle mShowBallResultCO;
};
