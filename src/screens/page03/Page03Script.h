#pragma once
// Page 3, the tram stop: four panels, five places along the stop (E, A, B,
// C, D from left to right), a sign to kick, a bear, a gorilla and a pig in
// Adrian's way, the ticket machine's sequence puzzle and the tram on its
// route. One state machine; the tables that route taps and sequence ends
// live in Page03Tables.cpp.
#include <array>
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
#include "screens/page03/Page03Sounds.h"
#include "screens/page03/Page03Sounds.h"

struct Page03States {
    enum class SCREEN_STATE {
        None = 0,
        ShowPanelsEnterEffectPart1 = 1,
        ShowPanelsEnterEffectPart2 = 2,
        AdrianIdle = 3,
        AdrianGoToA = 4,
        AdrianGoToB = 5,
        AdrianGoToC = 6,
        AdrianGoToD = 7,
        AdrianGoToE = 8,
        HandleSign = 9,
        ExitPanelsEffect = 10,
        TakeBanana = 11,
        TakePaper = 12,
        MoveEyesUp = 13,
        MoveEyesDown = 14,
        ActivateMachine = 15,
        HandleMachineEye = 16,
        HandleMachineVoice = 17,
        HandleMachineFinger = 18,
        ShowMachineSequence = 19,
        GetTicket = 20,
        ShowBlackOverlayWaitingForTram = 21,
        ShowMachineVSign = 22,
        ShowMachineXSign = 23,
    };
    static constexpr SCREEN_STATE LAST = SCREEN_STATE::ShowMachineXSign;
    static constexpr std::array NAMES{
        "None", "ShowPanelsEnterEffectPart1", "ShowPanelsEnterEffectPart2", "AdrianIdle", "AdrianGoToA",
        "AdrianGoToB", "AdrianGoToC", "AdrianGoToD", "AdrianGoToE", "HandleSign", "ExitPanelsEffect", "TakeBanana",
        "TakePaper", "MoveEyesUp", "MoveEyesDown", "ActivateMachine", "HandleMachineEye", "HandleMachineVoice",
        "HandleMachineFinger", "ShowMachineSequence", "GetTicket", "ShowBlackOverlayWaitingForTram",
        "ShowMachineVSign", "ShowMachineXSign",
    };
};

class Page03Script : public StatePageScript<Page03States> {
    ENG_COMPONENT(Page03Script)
public:
    enum class EyesPositionEnum { Down = 0, Middle = 1, Up = 2 };
    enum class AdrianWalkDirectionEnum { None = 0, Left = 1, Right = 2 };
    enum class AdrianPositionEnum { A = 0, B = 1, C = 2, D_Machine = 3, E_Sign = 4 };
    enum class AdrianStateEnum {
        Start = 0,
        BananaOnFloor = 1,
        OnTheWayToPickBanana = 2,
        GaveBananaToGorilla = 3,
        OnTheWayToTakePaper = 4,
        GavePaperToPig = 5,
        MachineIsOn = 6,
        GettingTicket = 7,
    };
    enum class SignStateEnum { BeforeKick1 = 0, BeforeKick2 = 1, BeforeKick3 = 2, AfterKick3 = 3 };
    enum class MachineGameResult { None = 0, Lost = 1, Won = 2 };

    void Bind(eng::Fields& f) override;
    void OnCreate() override;
    void OnStartScreen() override;
    void OnPrepareToCloseScreen() override;
    void OnUIPress(eng::SceneObject* UIObject) override;

    // Sequences, terms and sounds the page asks the asset pack for.
    static AssetNeeds Needs();

    // The machine's current sequence of signals (0 eye, 1 thumb, 2 mouth).
    const std::vector<int>& MachineSequence() const { return mMachineSequence; }
    AdrianPositionEnum AdrianPosition() const { return mAdrianPosition; }

private:
    using P = AdrianPositionEnum;
    using ObjectField = eng::SceneObject* Page03Script::*;
    using ClipField = eng::MovieClip* Page03Script::*;
    using TapRoute = ::TapRoute<Page03Script>;
    using SequenceEnd = ::SequenceEnd<Page03Script>;
    using PanelPlace = ::PanelPlace<Page03Script>;
    using Walk = ::WalkRoute<SCREEN_STATE, AdrianPositionEnum>;
    using Arrival = ::Arrival<Page03Script>;

    // An animal in Adrian's way at `place`: it gets angry and sends him back.
    struct AnimalAnger {
        AdrianPositionEnum place;
        ClipField clip;
        bool (*inWay)(const Page03Script&);
        const char* mad;
        const std::string* sound;
        const char* line;
        const char* idle;
        SCREEN_STATE sendBack;
    };
    struct SignKick {
        SignStateEnum before;
        SignStateEnum after;
        const char* line;  // null: none
        const std::string* sound1;
        const std::string* sound2;
        int milestone;
        const char* sign;
        const char* bear;
        bool dropsBanana;
    };
    struct EyeMove {
        SCREEN_STATE state;
        EyesPositionEnum before;
        const char* sequence;
        EyesPositionEnum after;
    };
    // The end of an eye movement on panel 3, by the answers' result.
    struct EyeMoveEnd {
        MachineGameResult result;
        std::string_view sequence;  // empty: any of the eye movements
        bool machineOn;             // the row needs the machine switched on
        SCREEN_STATE next;          // None: nothing happens
    };
    struct Answer {
        SCREEN_STATE state;
        int value;
        const char* sequence;
        const std::string* sound;
    };

    static std::span<const TapRoute> TapRoutes();
    static std::span<const SequenceEnd> AdrianEnds();
    static std::span<const SequenceEnd> BearEnds();
    static std::span<const SequenceEnd> GorillaEnds();
    static std::span<const SequenceEnd> PigEnds();
    static std::span<const SequenceEnd> TrainEnds();
    static std::span<const SequenceEnd> RouteEnds();
    static std::span<const Walk> Walks();
    static std::span<const Arrival> Arrivals();
    static std::span<const AnimalAnger> Animals();
    static std::span<const SignKick> SignKicks();
    static std::span<const EyeMove> EyeMoves();
    static std::span<const EyeMoveEnd> EyeMoveEnds();
    static std::span<const Answer> Answers();
    static std::span<const PanelPlace> PanelPlaces();

    // The state machine: each state's entry, by the part of the story it
    // tells. An entry that returns false has missed its row and gone back to
    // Adrian's idle (OnTableMissed).
    bool EnterState(SCREEN_STATE newState) override;
    // A row missing from a table sends the page back to Adrian's idle, where it takes taps.
    void OnTableMissed() override;

    // Stopped-playing handlers, registered at creation.
    void OnAdrianClipStopped(eng::MovieClip& clip);
    void OnBearClipStopped(eng::MovieClip& clip);
    void OnTrainClipStopped(eng::MovieClip& clip);
    void OnGorillaClipStopped(eng::MovieClip& clip);
    void OnPigClipStopped(eng::MovieClip& clip);
    void OnRouteClipStopped(eng::MovieClip& clip);
    void OnPanel3ClipStopped(eng::MovieClip& clip);

    // Panels.
    eng::Routine ShowPanelEnterEffectPart1();
    eng::Routine ShowPanelEnterEffectPart2();

    // Walks and idle.
    bool EnterWalk(SCREEN_STATE state);
    void AdrianWalkHelper(AdrianPositionEnum adrianNewPosition);
    void OnWalkArrived();
    void EnterAdrianIdle();
    void EnableIdleHotSpots();
    void ReachMachine();

    // The sign, the animals and the paper.
    bool EnterHandleSign();
    const AnimalAnger* AnimalInTheWay() const;
    void StartAnimalAnger(const AnimalAnger& animal);
    void OnAnimalCalmed(ClipField clip);
    void OnBananaDropped();
    void EnterTakeBanana();
    void EnterTakePaper();
    void OnPaperGiven();
    void OnGorillaAte();

    // The eyes and the machine.
    bool EnterEyeMove(SCREEN_STATE state);
    void OnEyeMoveEnded(const std::string& sequence);
    void EnterActivateMachine();
    void OnMachineSwitchedOn();
    bool EnterAnswer(SCREEN_STATE state);
    void CheckMachineGameSequence();
    void HandleMachineSequenceAnimationFinished();
    void DrawMachineSequence();
    eng::Routine ShowMachineSequenceCO();
    // While the signals play, every panel but the machine's close-up is shaded.
    void ShadeAllButTheMachine(bool shaded);
    // The machine's five lamps count the signals shown, then the answers given:
    // the first `count` are lit.
    void LightSignalLamps(int count);
    eng::Routine ShowMachineVSignCO();
    eng::Routine ShowMachineXSignCO();
    eng::Routine HandleEyesBlinking();
    void StartEyesBlinking();
    void StopEyesBlinking();

    // The tram, the ticket and the boarding.
    eng::Routine ActivateTrainNextStep(bool isFirstTime);
    void PlayRouteLeg(char from, char to);
    void OnMissedTrainLeft();
    void OnRouteEndedAtE();
    eng::Routine ShowBlackOverlayWaitingForTramCO();

    // Narration: the storyteller's words, in the narration box, not Adrian's.
    void SayOnBox1(const char* term, float delay, float seconds, bool narration = false);
    static void PlayPageSound(const std::string& sound);

    static constexpr std::array<const char*, 3> MACHINE_SIGNALS{"Eye", "Thumb", "Mouth"};
    static constexpr std::array<const std::string*, 3> MACHINE_BEEPS{
        &Page03Sounds::Sound_page03_Beep_Eye, &Page03Sounds::Sound_page03_Beep_Thumb,
        &Page03Sounds::Sound_page03_Beep_Mouth};
    // The tram's stops at each station, and after Adrian has missed it once.
    static constexpr float TRAIN_STOP_SECONDS = 50;
    static constexpr float TRAIN_SHORT_STOP_SECONDS = 25;

    eng::MovieClip* mPanel1GAF = nullptr;
    eng::MovieClip* mPanel2GAF = nullptr;
    eng::MovieClip* mPanel3GAF = nullptr;
    eng::MovieClip* mPanel3MachineGAF = nullptr;
    eng::MovieClip* mPanel4AdrianGAF = nullptr;
    eng::MovieClip* mPanel4BananaGAF = nullptr;
    eng::MovieClip* mPanel4BearGAF = nullptr;
    eng::MovieClip* mPanel4GorillaGAF = nullptr;
    eng::MovieClip* mPanel4MachineGAF = nullptr;
    eng::MovieClip* mPanel4PaperGAF = nullptr;
    eng::MovieClip* mPanel4PigGAF = nullptr;
    eng::MovieClip* mPanel4SignGAF = nullptr;
    eng::MovieClip* mPanel4TrainGAF = nullptr;
    eng::SceneObject* mUIAndrianA = nullptr;
    eng::SceneObject* mUIAndrianB = nullptr;
    eng::SceneObject* mUIAndrianC = nullptr;
    eng::SceneObject* mUIAndrianD = nullptr;
    eng::SceneObject* mUIAndrianE = nullptr;
    eng::SceneObject* mUISign = nullptr;
    eng::SceneObject* mUIBanana = nullptr;
    eng::SceneObject* mUIPaper = nullptr;
    eng::SceneObject* mUIPanel2 = nullptr;
    eng::SceneObject* mUIMachineButton = nullptr;
    eng::SceneObject* mUIMachineEye = nullptr;
    eng::SceneObject* mUIMachineVoice = nullptr;
    eng::SceneObject* mUIMachineFinger = nullptr;
    eng::SceneObject* mPanel1 = nullptr;
    eng::SceneObject* mPanel2 = nullptr;
    eng::SceneObject* mPanel3 = nullptr;
    eng::SceneObject* mPanel4 = nullptr;
    eng::UiImage* mBlackOverlayBK = nullptr;
    std::vector<eng::SpriteImage*> mSignalShades;
    std::vector<eng::SpriteImage*> mSignalLamps;
    eng::TextLabel* mBlackOverlayText = nullptr;
    // Signal names and beeps, by the signal's value.
    std::array<std::string, 3> mMachineSequenceString{MACHINE_SIGNALS[0], MACHINE_SIGNALS[1], MACHINE_SIGNALS[2]};
    std::array<std::string, 3> mMachineSequenceSoundString{*MACHINE_BEEPS[0], *MACHINE_BEEPS[1], *MACHINE_BEEPS[2]};
    std::vector<int> mMachineSequence;
    std::vector<int> mUserSelectedSequence;
    int mCurrentSequenceIndex = 0;
    EyesPositionEnum mEyePosition = EyesPositionEnum::Middle;
    AdrianWalkDirectionEnum mCurrentWalkDirection = AdrianWalkDirectionEnum::Right;
    AdrianPositionEnum mAdrianPosition = AdrianPositionEnum::A;
    AdrianPositionEnum mAdrianPreviousPosition = AdrianPositionEnum::A;
    AdrianStateEnum mAdrianState = AdrianStateEnum::Start;
    SignStateEnum mSignState = SignStateEnum::BeforeKick1;
    MachineGameResult mMachineGameResult = MachineGameResult::None;
    bool mStateAdrianWalking = false;
    bool mStateMovedEyesUpOrDown = false;
    bool mStateOnTheWayToKickSign = false;
    bool mLookingUpInMachineFirstTime = true;
    int mMonkeyBananaEatCounter = 0;
    eng::RoutineHandle mEyesBlinkingRoutine;
    bool mAdrianMissedTrain = false;
    bool mAdrianAlreadyMissedTrainOnce = false;
    // Set when Adrian takes his ticket: from then on the boarding owns the
    // route clip, and no pending tram step may play a leg over it.
    bool mTrainStepsEnded = false;
};
