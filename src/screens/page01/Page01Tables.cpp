// Page 1's tables: what a tap on each hot spot does, what the end of each
// sequence does on each clip, and the page's fixed numbers (panel places,
// coffee and basket steps, the cat's jump sounds, which hot spot goes with
// which place).
#include "analytics/AnalyticsUtils.h"
#include "screens/page01/Page01Script.h"
#include "screens/page01/Page01Sounds.h"

using P1 = Page01Script;
using S = Page01Script::SCREEN_STATE;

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
        {{}, [](P1& p) { p.OnWalkEnded(p.mPanel1AndrianGAF->SequenceName()[2], true); },
         [](const P1&, std::string_view name) { return IsPlainMove(name); }},
        {{}, [](P1& p) { p.OnWalkEnded(p.mPanel1AndrianGAF->SequenceName()[7], false); },
         [](const P1&, std::string_view name) { return IsWakeWalk(name); }},
    };
    return ROWS;
}

void Page01Script::OnPanel1AdrianClipStopped(eng::MovieClip& clip) {
    RunSequenceEnd(*this, Panel1AdrianEnds(), clip.SequenceName());
}

std::span<const P1::ShirtEnd> P1::Panel3AdrianEnds() {
    static const ShirtEnd ROWS[] = {
        {"G__Wake_Shirt_01", &P1::mPanel3Shirt1, &P1::mPanel1BasketShirt1, "page_01_L_01", "G__Wake_Shirt_01_B"},
        {"G_Wake_Shirt_02", &P1::mPanel3Shirt2, &P1::mPanel1BasketShirt2, "page_01_L_02", "G_Wake_Shirt_02_B"},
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

void Page01Script::OnPanel1CatClipStopped(eng::MovieClip& clip) {
    const std::string& name = clip.SequenceName();
    if (name == "D_Fall") OnCatFallEnded();
    else if (IsPlainMove(name)) OnCatJumpEnded(name[2]);
    else if (IsStandUp(name)) SetState(S::CatUpIdle);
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
        {"D_Take_Cup", CoffeeStateEnum::CupOnTable, "D_Pull_Drawer", nullptr, false},
        {"D_Push_Botton", std::nullopt, nullptr, "page_01_I_02", false},
        {"D_Push_Botton_Cup", CoffeeStateEnum::CupFullDrawerClosed, nullptr, nullptr, false},
        {"D_Pull_Drawer", CoffeeStateEnum::CupFullDrawerOpened, nullptr, nullptr, false},
        {"D_Take_Spoon", CoffeeStateEnum::CupWithSugar, nullptr, nullptr, false},
        {"D_Drink_Coffee", CoffeeStateEnum::DrankCoffee, nullptr, nullptr, true},
    };
    return ROWS;
}

void Page01Script::OnPanel4AdrianClipStopped(eng::MovieClip& clip) {
    if (const CoffeeEnd* row = EndedRow(Panel4AdrianEnds(), clip)) OnCoffeeStepEnded(*row);
}

// ---- Steps ----

std::span<const P1::CoffeeStep> P1::CoffeeSteps() {
    static const CoffeeStep ROWS[] = {
        {S::CoffeeTakeCup, std::nullopt, "D_Take_Cup", &Page01Sounds::Sound_page01_D_Take_Cup},
        {S::CoffeePressButton, CoffeeStateEnum::CupInSink, "D_Push_Botton", &Page01Sounds::Sound_page01_D_Push_Botton},
        {S::CoffeePressButton, CoffeeStateEnum::CupOnTable, "D_Push_Botton_Cup",
         &Page01Sounds::Sound_page01_D_Push_Botton_Cup},
        {S::CoffeeDrawer, std::nullopt, "D_Pull_Drawer", &Page01Sounds::Sound_page01_D_Pull_Drawer},
        {S::CoffeeTakeSpon, std::nullopt, "D_Take_Spoon", &Page01Sounds::Sound_page01_D_Take_Spoon},
        {S::CoffeeDrink, std::nullopt, "D_Drink_Coffee", &Page01Sounds::Sound_page01_D_Drink_Coffee},
    };
    return ROWS;
}

std::span<const P1::BasketStep> P1::BasketSteps() {
    static const BasketStep ROWS[] = {
        {BasketStateEnum::Full, "Dark_Half", &Page01Sounds::Sound_page01_G__Wake_Shirt_01, "G__Wake_Shirt_01", 0},
        {BasketStateEnum::OnItemIn, "White", &Page01Sounds::Sound_page01_G__Wake_Shirt_02, "G_Wake_Shirt_02", 0},
        {BasketStateEnum::NoItemsIn, "Hand_In", &Page01Sounds::Sound_page01_G_Wake_Hand_In, "G_Wake_Hand_In", 0},
        {BasketStateEnum::HandIn, "Hand_Out", &Page01Sounds::Sound_page01_G_Wake_Take_Key, "G_Wake_Take_Key",
         AnalyticsUtils::FLOW__PAGE1__TOOK_KEY},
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

// ---- Places ----

// Local positions of the panels, world units: each rests at (0, 0).
std::span<const P1::PanelPlace> P1::PanelPlaces() {
    static const PanelPlace ROWS[] = {
        {&P1::mPanel1, {1.46f, -2.4f}, {0, 8}},
        {&P1::mPanel2, {0, 7}, {0, 7}, 0.2f},
        {&P1::mPanel3, {-6, 0}, {-6, 0}},
        {&P1::mPanel4, {0, -8}, {0, -8}},
        {&P1::mPanel5, {12, 0}, {12, 0}},
        {&P1::mPanel6, {0, -8}, {0, -8}},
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
