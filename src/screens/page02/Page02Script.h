#pragma once
// Page 2, the way out of Adrian's building: a corridor with six places (panel
// 4) and four close-ups (the electric cabinet, the gate, the wheel room, the
// door at D). Adrian fetches the broom, knocks the screwdriver out of the
// cabinet, opens the gate, puts the wheel in place and turns it until the
// hose carries him to the way out. One state machine whose entries are told
// in Page02Walks.cpp (the corridor) and Page02Wheel.cpp (the wheel room and
// the hose); the tables that route taps, sequence ends, walks and arrivals
// live in Page02Tables.cpp.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "flow/AssetNeeds.h"
#include "flow/PageTables.h"
#include "flow/StatePageScript.h"
#include "platform/MovieClip.h"
#include "platform/Routine.h"

struct Page02States {
    enum class SCREEN_STATE {
        None = 0,
        ShowPanelsEffect = 1,
        AdrianIdle = 2,
        AdrianGoToA = 3,
        AdrianGoToB = 4,
        AdrianGoToC = 5,
        AdrianGoToD = 6,
        AdrianGoToE = 7,
        AdrianGoToF = 8,
        HandlePanel5 = 9,
        HandleElectricCabinet = 10,
        BroomIdle = 11,
        HandlePanel1 = 12,
        HandlePanel2 = 13,
        HandlePanel3 = 14,
        WalkToWheel = 15,
        WheelIdle = 16,
        WheelOut = 17,
        MoveWheelUp = 18,
        MoveWheelDown = 19,
        HandleHose = 20,
        GetOut = 21,
        HandsOffWheel = 22,
        ExitPanelsEffect = 23,
    };
    static constexpr SCREEN_STATE LAST = SCREEN_STATE::ExitPanelsEffect;
    static constexpr std::array NAMES{
        "None",         "ShowPanelsEffect", "AdrianIdle",   "AdrianGoToA",  "AdrianGoToB",
        "AdrianGoToC",  "AdrianGoToD",      "AdrianGoToE",  "AdrianGoToF",  "HandlePanel5",
        "HandleElectricCabinet", "BroomIdle", "HandlePanel1", "HandlePanel2", "HandlePanel3",
        "WalkToWheel",  "WheelIdle",        "WheelOut",     "MoveWheelUp",  "MoveWheelDown",
        "HandleHose",   "GetOut",           "HandsOffWheel", "ExitPanelsEffect",
    };
};

class Page02Script : public StatePageScript<Page02States> {
    ENG_COMPONENT(Page02Script)
public:
    enum class AdrianWalkDirectionEnum { None = 0, Left = 1, Right = 2 };
    enum class AdrianPositionEnum { A = 0, B = 1, C = 2, D_Door = 3, E_Gate = 4, F_Stairs = 5 };
    // Only grows during the page; comparisons use its order.
    enum class AdrianStateEnum {
        Empty = 0,
        TookBroom = 1,
        PointingUpToCabinet = 2,
        OpenedCabinet = 3,
        TookScrewdriver = 4,
        UsedScrewdriver = 5,
        TookWheel = 6,
        WheelInPlace = 7,
    };

    // Where Adrian stands and what he has: all that the idle's hot spots
    // depend on.
    struct Standing {
        AdrianPositionEnum place;
        AdrianStateEnum item;
        bool gateOpen;
    };

    // Camera angles (degrees) for the places A, B, C and D_Door; the scene
    // may set its own as CameraAngleA ... CameraAngleD.
    std::array<float, 4> CameraAngles{-36.4f, -26.34f, -18.26f, -53.9f};

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void OnStartScreen() override;
    void OnUIPress(eng::SceneObject* UIObject) override;
    void Update() override;

    // Sequences, terms and sounds the page asks the asset pack for.
    static AssetNeeds Needs();

    // The parts of a walk's or an idle's name that tell what Adrian carries.
    static std::string ItemSuffix(AdrianStateEnum item);
    static std::string HoseSuffix(AdrianStateEnum item, int wheelPosition, AdrianPositionEnum from,
                                  AdrianPositionEnum to);
    static std::string Panel5Suffix(AdrianStateEnum item);
    static std::string IdleName(AdrianPositionEnum place, bool facingLeft, AdrianStateEnum item);
    // The wheel room's pictures for wheel position w (with the wheel in place).
    static const char* WheelIdleName(int w);
    static const char* WheelLeavingName(int w);
    static const char* WheelLettingGoName(int w);
    // Whether the wheel room offers the way back: at once without the wheel,
    // once it has been turned with it.
    static bool WayBackOffered(AdrianStateEnum item, int wheelPosition);

private:
    using ObjectField = eng::SceneObject* Page02Script::*;
    using TapRoute = ::TapRoute<Page02Script>;
    using SequenceEnd = ::SequenceEnd<Page02Script>;
    using PanelPlace = ::PanelPlace<Page02Script>;
    using Walk = ::WalkRoute<SCREEN_STATE, AdrianPositionEnum>;
    using Arrival = ::Arrival<Page02Script>;
    using P = AdrianPositionEnum;
    using I = AdrianStateEnum;

    // A hot spot of the idle and when it is offered.
    struct IdleSpot {
        ObjectField hotSpot;
        bool (*on)(const Standing&);
    };
    // A step of the item chain played on panel 4 and a close-up.
    struct CloseUpStep {
        SCREEN_STATE state;
        std::optional<AdrianStateEnum> item = std::nullopt;  // none: any
        eng::MovieClip* Page02Script::*closeUp;
        const char* sequence;
        const std::string* sound = nullptr;  // null: silent
        const char* line = nullptr;          // null: none
        int milestone = 0;                   // 0: none
    };
    // The hose at A that each wheel position 1-3 puts in reach.
    struct HoseRow {
        int wheel;
        ObjectField hose;
        const char* grab;
        const std::string* sound;
        const char* line;  // said after the grab, when the hose swings back
        float markAcross;  // where this hose hangs across the hose's hot spot, 0..1
        bool swings;       // whether Adrian swings from it (else it soaks him where he stands)
    };

    static std::span<const TapRoute> TapRoutes();
    static std::span<const SequenceEnd> Panel4Ends();
    static std::span<const SequenceEnd> Panel3Ends();
    static std::span<const Walk> Walks();
    static std::span<const Arrival> Arrivals();
    static std::span<const IdleSpot> IdleSpots();
    static std::span<const CloseUpStep> CloseUpSteps();
    static std::span<const HoseRow> Hoses();
    static std::span<const PanelPlace> PanelPlaces();

    // The state machine: each state's entry, by the part of the story it
    // tells. An entry that returns false has redirected, or missed its row and
    // gone back to the hub (OnTableMissed).
    bool EnterState(SCREEN_STATE newState) override;
    // A row missing from a table sends the page back to its hub, where it takes taps.
    void OnTableMissed() override;
    SCREEN_STATE HubState() const;

    // Clip events, registered at creation.
    void OnPanel4ClipStarted(eng::MovieClip& clip);
    void OnPanel4ClipStopped(eng::MovieClip& clip);
    void OnPanel3ClipStopped(eng::MovieClip& clip);
    void OnPanel4RoachClipStopped(eng::MovieClip& clip);

    // Panels and the corridor.
    eng::Routine ShowPanelEnterEffect();
    eng::Routine HandleRoachMovement();
    void EnterAdrianIdle();
    void HandleAdrianPointAText();
    bool EnterWalk(SCREEN_STATE state);
    void WalkTo(AdrianPositionEnum target);
    void TurnCameraTo(AdrianPositionEnum place);
    void OnWalkEnded();
    void MeetTheNeighbour();
    void EndWalkInIdle();
    Standing Now() const { return {mAdrianPosition, mAdrianState, mStateGateIsOpen}; }

    // The item chain.
    bool PlayCloseUpStep(SCREEN_STATE state);
    void EnterBroomIdle();
    void AdvanceItem(AdrianStateEnum item, SCREEN_STATE next, const char* line = nullptr);

    // The wheel room and the hose.
    void EnterPutWheel();
    void EnterWalkToWheel();
    void EnterWheelIdle();
    void EnterWheelOut();
    void EnterWheelTurn(bool forward);
    bool EnterHandleHose();
    void EnterGetOut();
    void TurnWheel();
    void SetWheelPosition(int position);
    void OnWheelTurned(int position);
    void ShowHoses(bool show);
    // The hose that wheel position w puts in reach; none at 0.
    static const HoseRow* HoseAt(int w);
    // The same, for a position that has its hose: a missing row is a fault of the table.
    const HoseRow* HoseRowOf(int w);
    void OnHoseGrabbed(int w);

    // The props left where they are: the cabinet's door once open (in the
    // close-up and on the corridor's wall alike), the broom leant on the wall
    // past the neighbour's doorstep once the screwdriver is down, the wheel on
    // its fitting while no one holds it, the hose in his hands only while he
    // swings.
    void ShowProps(SCREEN_STATE state);
    // The storeroom's mark sits on what a tap there takes: the broom, then the wheel.
    void MarkStoreroomThing();
    // While he swings, the hose runs from where it hangs to his hands.
    void HoldHose();
    // Adrian's clip where he is now: the wheel room's or the corridor's.
    eng::SceneObject* AdrianNow() const;

    static void PlayPageSound(const std::string& sound);
    static void PlaySteps();
    // A line of Adrian's, in box 1, its tail towards him where he is.
    void Line(const std::string& term, float delay = 0, float seconds = 5);

    eng::MovieClip* mPanel1GAF = nullptr;
    eng::MovieClip* mPanel1RoachGAF = nullptr;
    eng::MovieClip* mPanel2GAF = nullptr;
    eng::MovieClip* mPanel3GAF = nullptr;
    eng::MovieClip* mPanel4GAF = nullptr;
    eng::MovieClip* mPanel4Door1GAF = nullptr;
    eng::MovieClip* mPanel4RoachGAF = nullptr;
    eng::MovieClip* mPanel5GAF = nullptr;
    eng::SceneObject* mUIAndrianA = nullptr;
    eng::SceneObject* mUIAndrianB = nullptr;
    eng::SceneObject* mUIAndrianC = nullptr;
    eng::SceneObject* mUIAndrianD = nullptr;
    eng::SceneObject* mUIAndrianE = nullptr;
    eng::SceneObject* mUIAndrianF = nullptr;
    eng::SceneObject* mUIPanel1 = nullptr;
    eng::SceneObject* mUIPanel2 = nullptr;
    eng::SceneObject* mUIPanel3 = nullptr;
    eng::SceneObject* mUIPanel5 = nullptr;
    eng::SceneObject* mUIElectricCabinet = nullptr;
    eng::SceneObject* mUIHose = nullptr;
    eng::SceneObject* mUIReturnToPanel4 = nullptr;
    eng::RoutineHandle mRoachRoutine;
    eng::SceneObject* mPanel1 = nullptr;
    eng::SceneObject* mPanel2 = nullptr;
    eng::SceneObject* mPanel3 = nullptr;
    eng::SceneObject* mPanel4 = nullptr;
    eng::SceneObject* mPanel5 = nullptr;
    eng::SceneObject* mHose1 = nullptr;
    eng::SceneObject* mHose2 = nullptr;
    eng::SceneObject* mHose3 = nullptr;
    eng::SceneObject* mCamera = nullptr;
    eng::SceneObject* mCabinetDoorOpen = nullptr;
    eng::SceneObject* mCorridorCabinetOpen = nullptr;
    eng::SceneObject* mBroomLeaning = nullptr;
    eng::SceneObject* mWheelOnFitting = nullptr;
    eng::SceneObject* mHoseHeld = nullptr;
    eng::SceneObject* mGateArt = nullptr;
    eng::SceneObject* mGateArtOpen = nullptr;
    eng::SceneObject* mExitBar = nullptr;
    eng::SceneObject* mExitOpen = nullptr;
    AdrianWalkDirectionEnum mCurrentWalkDirection = AdrianWalkDirectionEnum::Right;
    AdrianPositionEnum mAdrianPosition = AdrianPositionEnum::A;
    AdrianPositionEnum mAdrianPreviousPosition = AdrianPositionEnum::A;
    AdrianStateEnum mAdrianState = AdrianStateEnum::Empty;
    bool mStateAdrianWalking = false;
    bool mStateGateIsOpen = false;
    int mWheelPosition = 0;
    int mAPointSpeechIndex = 1;
    bool mWheelDirectionDown = true;
};
