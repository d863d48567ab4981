// Page 1's tables: what a tap on each hot spot does, what the end of each
// sequence does on each clip, the walks of Adrian and the cat and what their
// arrivals do, and the page's fixed rows (his acts, the coffee and basket
// steps, the cat's jump sounds, panel places, which hot spot goes with which
// place).
#include "analytics/AnalyticsUtils.h"
#include "screens/page01/Page01Script.h"
#include "screens/page01/Page01Sounds.h"

using P1 = Page01Script;
using S = Page01Script::SCREEN_STATE;
using P = Page01Script::AdrianPositionEnum;
using Cat = Page01Script::CatPositionEnum;

// ---- Taps ----

// The first row whose hot spot is the tapped one and whose condition holds
// decides; a row without an action does nothing.
std::span<const P1::TapRoute> P1::TapRoutes() {
    static const TapRoute ROWS[] = {
        {&P1::mUICatA, nullptr, [](P1& p) { p.OnCatATapped(); }},
        {&P1::mUICatB, [](const P1& p) { return p.mCatPosition != CatPositionEnum::B; }, Go<S::CatGoToB>},
        {&P1::mUICatC, [](const P1& p) { return p.mCatPosition != CatPositionEnum::C; }, Go<S::CatGoToC>},
        {&P1::mUICatD, [](const P1& p) { return p.mCatPosition != CatPositionEnum::D; }, Go<S::CatGoToD>},
        {&P1::mUICatE, [](const P1& p) { return p.mCatPosition != CatPositionEnum::E; }, Go<S::CatGoToE>},
        {&P1::mUICatF, [](const P1& p) { return p.mCatPosition != CatPositionEnum::F; }, Go<S::CatGoToF>},
        {&P1::mUIAndrianB, nullptr, Go<S::AdrianGoToB>},
        {&P1::mUIAndrianC, nullptr, Go<S::AdrianGoToC>},
        {&P1::mUIAndrianD, nullptr, Go<S::AdrianGoToD>},
        {&P1::mUIAndrianE, nullptr, Go<S::AdrianGoToE>},
        {&P1::mUIAndrianF, nullptr, Go<S::AdrianGoToF>},
        {&P1::mUIAndrianG, nullptr, Go<S::AdrianGoToG>},
        {&P1::mUICoffieeCup, nullptr, Go<S::CoffeeTakeCup>},
        {&P1::mUICoffieButton, nullptr, Go<S::CoffeePressButton>},
        {&P1::mUIBasket, [](const P1& p) { return p.mAdrianPosition == AdrianPositionEnum::G_Basket; },
         Go<S::BasketSitDown>},
        {&P1::mUIBasket, nullptr,
         [](P1& p) {
             p.mStateNeedToSitDownForBasket = true;
             p.SetState(S::AdrianGoToG);
         }},
        {&P1::mUIPanel3, nullptr, Go<S::HandleBasket>},
        {&P1::mUIPanel5, nullptr, Go<S::HandleBasket>},
        {&P1::mUIPanel6, nullptr, Go<S::OpenDoor>},
        {&P1::mUICoffeeDrawer, [](const P1& p) { return p.mCoffeeState == CoffeeStateEnum::CupFullDrawerClosed; },
         Go<S::CoffeeDrawer>},
        {&P1::mUICoffeeDrawer, nullptr, Go<S::CoffeeTakeSpon>},
        {&P1::mUICoffeeDrink, nullptr, Go<S::CoffeeDrink>},
        {&P1::mUIPanel2,
         [](const P1& p) {
             return p.mBallStateEnum == BallStateEnum::ShakedFast || p.mBallStateEnum == BallStateEnum::ShakedRegular;
         },
         [](P1& p) { p.OnPanel2PressedWithResult(); }},
        {&P1::mUIPanel2, [](const P1& p) { return p.mBallStateEnum == BallStateEnum::OnFloor; }, Go<S::PickBall>},
        {&P1::mUIPanel2, [](const P1& p) { return p.mBallStateEnum == BallStateEnum::OnShelf; },
         [](P1& p) { p.KnockBallDown(); }},
        // Held by Adrian or on the table: a tap on panel 2 means nothing.
        {&P1::mUIPanel2, nullptr, nullptr},
    };
    return ROWS;
}

void Page01Script::OnUIPress(eng::SceneObject* UIObject) { RouteTap(*this, TapRoutes(), UIObject); }

// ---- Sequence ends ----

namespace {
// P_Q: a jump or a walk before the coffee.
bool IsPlainMove(std::string_view name) { return name.size() == 3 && name[1] == '_'; }
// P_Wake_Q: a walk after the coffee.
bool IsWakeWalk(std::string_view name) { return name.size() == 8 && name[6] == '_'; }
// P_Up: the cat stands up.
bool IsStandUp(std::string_view name) { return name.size() == 4 && name.substr(1) == "_Up"; }
} // namespace

std::span<const P1::SequenceEnd> P1::Panel1AdrianEnds() {
    static const SequenceEnd ROWS[] = {
        {"C_Take_Ball", [](P1& p) { p.OnBallTakenUp(); }},
        {"C_Ball_Shake", [](P1& p) { p.OnBallShakeEnded("C_Ball_Shake"); }},
        {"C_Ball_Shake_Fast", [](P1& p) { p.OnBallShakeEnded("C_Ball_Shake_Fast"); }},
        {"C_Put_Ball", [](P1& p) { p.ActivateAnimation(p.mPanel1AndrianGAF, "Add_Ball_Table", eng::WrapMode::Once); }},
        {"Add_Ball_Table", [](P1& p) { p.OnBallOnTable(); }},
        {"C_Turn_Ball", Go<S::ShowBallResults>},
        {"C_Turn_Ball_Back", [](P1& p) { p.OnBallTurnedBack(); }},
        {"G_Wake_Sit_Down", Go<S::AdrianBasketIdle>},
        {"G__Wake_Shirt_01",
         [](P1& p) {
             p.mBasketState = BasketStateEnum::OnItemIn;
             p.SetState(S::AdrianBasketIdle);
         }},
        {"G_Wake_Shirt_02",
         [](P1& p) {
             p.mBasketState = BasketStateEnum::NoItemsIn;
             p.SetState(S::AdrianBasketIdle);
         }},
        {"G_Wake_Hand_In",
         [](P1& p) {
             p.mBasketState = BasketStateEnum::HandIn;
             p.SetState(S::AdrianBasketIdle);
             p.Say(p.mMainSpeechBoxManager, {{"page_01_L_03", 0, 5}});
         }},
        {"G_Wake_Take_Key", [](P1& p) { p.OnKeyTaken(); }},
        {"E_Out", Go<S::ExitPanelsEffect>},
        // Any other: the end of a walk, before or after the coffee.
        {{}, [](P1& p) { p.OnWalkEnded(); },
         [](const P1&, std::string_view name) { return IsPlainMove(name) || IsWakeWalk(name); }},
    };
    return ROWS;
}

void Page01Script::OnPanel1AdrianClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, Panel1AdrianEnds(), clip.SequenceName());
}

std::span<const P1::ShirtEnd> P1::Panel3AdrianEnds() {
    static const ShirtEnd ROWS[] = {
        {.sequence = "G__Wake_Shirt_01",
         .shirt = &P1::mPanel3Shirt1,
         .basketShirt = &P1::mPanel1BasketShirt1,
         .line = "page_01_L_01",
         .next = "G__Wake_Shirt_01_B"},
        {.sequence = "G_Wake_Shirt_02",
         .shirt = &P1::mPanel3Shirt2,
         .basketShirt = &P1::mPanel1BasketShirt2,
         .line = "page_01_L_02",
         .next = "G_Wake_Shirt_02_B"},
    };
    return ROWS;
}

// The row of a table whose sequence is the one that ended.
template <class Row>
static const Row* EndedRow(std::span<const Row> rows, const eng::MovieClip& clip) {
    return FindRow(rows, [&clip](const Row& row) { return row.sequence == clip.SequenceName(); });
}

void Page01Script::OnPanel3AdrianClipStopped(eng::MovieClip& clip) {
    if (const ShirtEnd* row = EndedRow(Panel3AdrianEnds(), clip)) OnShirtTakenOut(*row);
}

std::span<const P1::SequenceEnd> P1::Panel1CatEnds() {
    static const SequenceEnd ROWS[] = {
        {"D_Fall", [](P1& p) { p.OnCatFallEnded(); }},
        {{}, [](P1& p) { p.OnCatLanded(); }, [](const P1&, std::string_view name) { return IsPlainMove(name); }},
        {{}, Go<S::CatUpIdle>, [](const P1&, std::string_view name) { return IsStandUp(name); }},
    };
    return ROWS;
}

void Page01Script::OnPanel1CatClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, Panel1CatEnds(), clip.SequenceName());
}

std::span<const P1::ArrowEnd> P1::HintsArrowEnds() {
    static const ArrowEnd ROWS[] = {
        {"Arrow_Down", "Arrow_Idle"},
        {"Arrow_Down_Panel02", "Arrow_Idle_Panel02"},
    };
    return ROWS;
}

void Page01Script::OnHintsArrowClipStopped(eng::MovieClip& clip) {
    if (const ArrowEnd* row = EndedRow(HintsArrowEnds(), clip))
        ActivateAnimation(mHintsArrowGAF, row->next, eng::WrapMode::Loop);
}

std::span<const P1::CoffeeEnd> P1::Panel4AdrianEnds() {
    static const CoffeeEnd ROWS[] = {
        {.sequence = "D_Take_Cup", .coffee = CoffeeStateEnum::CupOnTable, .hold = "D_Pull_Drawer"},
        {.sequence = "D_Push_Botton", .line = "page_01_I_02"},
        {.sequence = "D_Push_Botton_Cup", .coffee = CoffeeStateEnum::CupFullDrawerClosed},
        {.sequence = "D_Pull_Drawer", .coffee = CoffeeStateEnum::CupFullDrawerOpened},
        {.sequence = "D_Take_Spoon", .coffee = CoffeeStateEnum::CupWithSugar},
        {.sequence = "D_Drink_Coffee", .coffee = CoffeeStateEnum::DrankCoffee, .walkLeft = true},
    };
    return ROWS;
}

void Page01Script::OnPanel4AdrianClipStopped(eng::MovieClip& clip) {
    if (const CoffeeEnd* row = EndedRow(Panel4AdrianEnds(), clip)) OnCoffeeStepEnded(*row);
}

// ---- Steps ----

std::span<const P1::CoffeeStep> P1::CoffeeSteps() {
    static const CoffeeStep ROWS[] = {
        {.state = S::CoffeeTakeCup, .sequence = "D_Take_Cup", .sound = &Page01Sounds::Sound_page01_D_Take_Cup},
        {.state = S::CoffeePressButton,
         .coffee = CoffeeStateEnum::CupInSink,
         .sequence = "D_Push_Botton",
         .sound = &Page01Sounds::Sound_page01_D_Push_Botton},
        {.state = S::CoffeePressButton,
         .coffee = CoffeeStateEnum::CupOnTable,
         .sequence = "D_Push_Botton_Cup",
         .sound = &Page01Sounds::Sound_page01_D_Push_Botton_Cup},
        {.state = S::CoffeeDrawer, .sequence = "D_Pull_Drawer", .sound = &Page01Sounds::Sound_page01_D_Pull_Drawer},
        {.state = S::CoffeeTakeSpon, .sequence = "D_Take_Spoon", .sound = &Page01Sounds::Sound_page01_D_Take_Spoon},
        {.state = S::CoffeeDrink, .sequence = "D_Drink_Coffee", .sound = &Page01Sounds::Sound_page01_D_Drink_Coffee},
    };
    return ROWS;
}

// The ball taken up, turned to its answer, turned back and put on the table,
// seen close in panel 2; and the sitting down at the basket, in panel 3.
std::span<const P1::Act> P1::Acts() {
    static const Act ROWS[] = {
        {.state = S::PickBall,
         .closeUp = &P1::mPanel2AndrianGAF,
         .sequence = "C_Take_Ball",
         .sound = &Page01Sounds::Sound_page01_C_Take_Ball,
         .flowEvent = AnalyticsUtils::FLOW__PAGE1__TOOK_BALL},
        {.state = S::TurnBallToSeeResult,
         .closeUp = &P1::mPanel2AndrianGAF,
         .sequence = "C_Turn_Ball",
         .sound = &Page01Sounds::Sound_page01_C_Turn_Ball},
        {.state = S::TurnBallBack, .closeUp = &P1::mPanel2AndrianGAF, .sequence = "C_Turn_Ball_Back"},
        {.state = S::PutBallOnTable,
         .closeUp = &P1::mPanel2AndrianGAF,
         .sequence = "C_Put_Ball",
         .sound = &Page01Sounds::Sound_page01_C_Put_Ball},
        {.state = S::BasketSitDown,
         .closeUp = &P1::mPanel3AndrianGAF,
         .sequence = "G_Wake_Sit_Down",
         .sound = &Page01Sounds::Sound_page01_G_Wake_Sit_Down},
    };
    return ROWS;
}

std::span<const P1::BasketStep> P1::BasketSteps() {
    static const BasketStep ROWS[] = {
        {.basket = BasketStateEnum::Full,
         .panel5 = "Dark_Half",
         .sound = &Page01Sounds::Sound_page01_G__Wake_Shirt_01,
         .adrian = "G__Wake_Shirt_01"},
        {.basket = BasketStateEnum::OnItemIn,
         .panel5 = "White",
         .sound = &Page01Sounds::Sound_page01_G__Wake_Shirt_02,
         .adrian = "G_Wake_Shirt_02"},
        {.basket = BasketStateEnum::NoItemsIn,
         .panel5 = "Hand_In",
         .sound = &Page01Sounds::Sound_page01_G_Wake_Hand_In,
         .adrian = "G_Wake_Hand_In"},
        {.basket = BasketStateEnum::HandIn,
         .panel5 = "Hand_Out",
         .sound = &Page01Sounds::Sound_page01_G_Wake_Take_Key,
         .adrian = "G_Wake_Take_Key",
         .flowEvent = AnalyticsUtils::FLOW__PAGE1__TOOK_KEY},
    };
    return ROWS;
}

// Seconds between the cat's landing sounds, from the start of each jump.
std::span<const P1::JumpSounds> P1::CatJumpSounds() {
    static const JumpSounds ROWS[] = {
        {"A_D", 2, {0.8f, 1.8f}},
        {"A_E", 1, {3.8f}},
        {"B_D", 2, {3.0f, 1.8f}},
        {"B_E", 1, {5.9f}},
        {"C_D", 1, {1.1f}},
        {"C_E", 1, {2.6f}},
        {"D_A", 2, {0.0f, 0.4f}},
        {"D_B", 2, {0.0f, 0.4f}},
        {"D_C", 2, {0.0f, 0.4f}},
        {"D_E", 1, {0.0f}},
        {"D_F", 1, {0.0f}},
        {"E_D", 2, {0.2f, 0.4f}},
        {"E_A", 1, {0.1f}},
        {"E_B", 1, {0.1f}},
        {"E_C", 1, {0.1f}},
        {"E_F", 1, {0.6f}},
        {"F_E", 1, {1.8f}},
        {"F_D", 3, {1.8f, 0.8f, 0.4f}},
    };
    return ROWS;
}

// ---- Walks and arrivals ----

namespace {
// Walks to D, E and F end in the one idle each of those places has for them,
// facing right, wherever they set off.
constexpr unsigned EVERY_PLACE = PlaceSet({P::A_Bed, P::B_Computer, P::C_Ball, P::D_CoffeeMachine, P::E_Door,
                                           P::F_Records, P::G_Basket});
} // namespace

// Where each walk goes, and from which places he sets off to the right: his
// idle on arrival faces the way he walked.
std::span<const P1::AdrianWalk> P1::AdrianWalks() {
    static const AdrianWalk ROWS[] = {
        {.state = S::AdrianGoToB, .target = P::B_Computer, .rightFrom = PlaceSet({P::F_Records, P::G_Basket})},
        {.state = S::AdrianGoToC,
         .target = P::C_Ball,
         .rightFrom = PlaceSet({P::A_Bed, P::B_Computer, P::F_Records, P::G_Basket})},
        {.state = S::AdrianGoToD, .target = P::D_CoffeeMachine, .rightFrom = EVERY_PLACE},
        {.state = S::AdrianGoToE, .target = P::E_Door, .rightFrom = EVERY_PLACE},
        {.state = S::AdrianGoToF, .target = P::F_Records, .rightFrom = EVERY_PLACE},
        {.state = S::AdrianGoToG, .target = P::G_Basket, .rightFrom = PlaceSet({P::F_Records})},
    };
    return ROWS;
}

// The end of a walk: he waits in his idle; before the coffee, the ball on the
// floor and the records each have his line on arrival.
std::span<const P1::Arrival> P1::AdrianArrivals() {
    static const Arrival ROWS[] = {
        {.when =
             [](const P1& p) {
                 return !p.DrankCoffee() && p.mAdrianPosition == P::C_Ball &&
                        p.mBallStateEnum == BallStateEnum::OnFloor;
             },
         .action =
             [](P1& p) {
                 p.SetState(S::AdrianIdle);
                 p.Say(p.mMainSpeechBoxManager, {{"page_01_E_03", 0, 5}});
             }},
        {.when = [](const P1& p) { return !p.DrankCoffee() && p.mAdrianPosition == P::F_Records; },
         .action =
             [](P1& p) {
                 p.SetState(S::AdrianIdle);
                 p.CancelSpeechOf(p.mMainSpeechBoxManager);
                 p.Say(p.mMainSpeechBoxManager, {{"page_01_E_01", 0, 5}});
             }},
        {.when = nullptr, .action = Go<S::AdrianIdle>},
    };
    return ROWS;
}

// The cat's jumps. Only at C has the cat a stand facing right, for a jump
// from its right; elsewhere the way it set off does not show.
std::span<const P1::CatJump> P1::CatJumps() {
    static const CatJump ROWS[] = {
        {.state = S::CatGoToA, .target = Cat::A},
        {.state = S::CatGoToB, .target = Cat::B},
        {.state = S::CatGoToC, .target = Cat::C, .rightFrom = PlaceSet({Cat::D, Cat::E, Cat::F})},
        {.state = S::CatGoToD, .target = Cat::D},
        {.state = S::CatGoToE, .target = Cat::E},
        {.state = S::CatGoToF, .target = Cat::F},
    };
    return ROWS;
}

// The cat's landing: it stands where it landed; at E it has its two lines, at
// D the hint at panel 2 starts over.
std::span<const P1::Arrival> P1::CatArrivals() {
    static const Arrival ROWS[] = {
        {.when = [](const P1& p) { return p.mCatPosition == Cat::E; },
         .action =
             [](P1& p) {
                 p.Say(p.mMainSpeechBoxManager, {{"page_01_C_02", 0, 5}, {"page_01_C_03", 7, 5}});
                 p.SetState(S::CatUpIdle);
             }},
        {.when = [](const P1& p) { return p.mCatPosition == Cat::D; },
         .action =
             [](P1& p) {
                 p.StopPanel2HintCO();
                 p.mPanel2ClickHintCO = p.StartRoutine(p.Panel2ClickHintCO());
                 p.SetState(S::CatUpIdle);
             }},
        {.when = nullptr, .action = Go<S::CatUpIdle>},
    };
    return ROWS;
}

// ---- Places ----

// Local positions of the panels, world units: each rests at (0, 0). Panel 3
// waits far enough left to be off a phone's wider screen too.
std::span<const P1::PanelPlace> P1::PanelPlaces() {
    static const PanelPlace ROWS[] = {
        {.panel = &P1::mPanel1, .entrance = {1.46f, -2.4f}, .exit = {0, 8}},
        {.panel = &P1::mPanel2, .entrance = {0, 7}, .exit = {0, 7}, .exitDelay = 0.2f},
        {.panel = &P1::mPanel3, .entrance = {-9, 0}, .exit = {-9, 0}},
        {.panel = &P1::mPanel4, .entrance = {0, -8}, .exit = {0, -8}},
        {.panel = &P1::mPanel5, .entrance = {12, 0}, .exit = {12, 0}},
        {.panel = &P1::mPanel6, .entrance = {0, -8}, .exit = {0, -8}},
    };
    return ROWS;
}

std::span<const P1::CatSpot> P1::CatSpots() {
    static const CatSpot ROWS[] = {
        {&P1::mUICatA, CatPositionEnum::A}, {&P1::mUICatB, CatPositionEnum::B}, {&P1::mUICatC, CatPositionEnum::C},
        {&P1::mUICatD, CatPositionEnum::D}, {&P1::mUICatE, CatPositionEnum::E}, {&P1::mUICatF, CatPositionEnum::F},
    };
    return ROWS;
}

std::span<const P1::WalkTarget> P1::WalkTargets() {
    static const WalkTarget ROWS[] = {
        {&P1::mUIAndrianB, AdrianPositionEnum::B_Computer, Offer::Always},
        {&P1::mUIAndrianC, AdrianPositionEnum::C_Ball, Offer::Always},
        {&P1::mUIAndrianD, AdrianPositionEnum::D_CoffeeMachine, Offer::BeforeCoffee},
        {&P1::mUIAndrianE, AdrianPositionEnum::E_Door, Offer::AfterCoffee},
        {&P1::mUIAndrianF, AdrianPositionEnum::F_Records, Offer::Always},
        {&P1::mUIAndrianG, AdrianPositionEnum::G_Basket, Offer::AfterCoffee},
    };
    return ROWS;
}

namespace {
constexpr unsigned Coffee(std::initializer_list<Page01Script::CoffeeStateEnum> states) {
    unsigned bits = 0;
    for (auto s : states) bits |= 1u << unsigned(s);
    return bits;
}
using C = Page01Script::CoffeeStateEnum;
} // namespace

// Where each prop of the machine is seen: the cup in the sink until it is
// taken, then under the spout, empty, full, with its sugar and drunk.
std::span<const P1::CoffeeProp> P1::CoffeeProps() {
    static const CoffeeProp ROWS[] = {
        {&P1::mPanel4SinkCup, Coffee({C::CupInSink})},
        {&P1::mPanel4SpoutCup, Coffee({C::CupOnTable, C::DrankCoffee})},
        {&P1::mPanel4SpoutCupFull, Coffee({C::CupFullDrawerClosed, C::CupFullDrawerOpened})},
        {&P1::mPanel4SpoutCupSugar, Coffee({C::CupWithSugar})},
        {&P1::mPanel4DrawerOpen, Coffee({C::CupFullDrawerOpened})},
    };
    return ROWS;
}

// The coffee states in which each hot spot of the machine is offered.
std::span<const P1::CoffeeSpot> P1::CoffeeSpots() {
    static const CoffeeSpot ROWS[] = {
        {&P1::mUICoffieeCup, Coffee({C::CupInSink})},
        {&P1::mUICoffieButton, Coffee({C::CupInSink, C::CupOnTable, C::CupFullDrawerClosed})},
        {&P1::mUICoffeeDrawer, Coffee({C::CupFullDrawerClosed, C::CupFullDrawerOpened})},
        {&P1::mUICoffeeDrink, Coffee({C::CupWithSugar})},
    };
    return ROWS;
}
