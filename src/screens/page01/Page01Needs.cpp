// What page 1 asks of the asset pack: for each clip the sequences the page
// can reach on it, every line it says and every sound it plays. A walk or an
// idle that a panel does not show is left out of that panel's clip on
// purpose (the clip then keeps its picture), so it is not listed for it.
#include "presentation/AudioManager.h"
#include "screens/page01/Page01Script.h"
#include "screens/page01/Page01Sounds.h"

namespace {

std::string Walk(char from, const char* wake, char to) { return std::string(1, from) + wake + "_" + to; }

// Walks before the coffee: Adrian starts at A and cannot reach D, E or G
// yet (a tap on D before the ball is put away sends him to the ball).
std::vector<std::string> WalksBeforeCoffee() {
    std::vector<std::string> walks;
    for (char from : {'A', 'B', 'C', 'D', 'F'})
        for (char to : {'B', 'C', 'D', 'F'})
            if (from != to && !(from == 'A' && to == 'D')) walks.push_back(Walk(from, "", to));
    return walks;
}

// Walks after the coffee: from the machine or any place, to B, C, E, F, G.
std::vector<std::string> WalksAfterCoffee() {
    std::vector<std::string> walks;
    for (char from : {'B', 'C', 'D', 'E', 'F', 'G'})
        for (char to : {'B', 'C', 'E', 'F', 'G'})
            if (from != to) walks.push_back(Walk(from, "_Wake", to));
    return walks;
}

bool Touches(const std::string& walk, char place) { return walk.front() == place || walk.back() == place; }

} // namespace

AssetNeeds Page01Script::Needs() {
    AssetNeeds needs;
    auto add = [&needs](const char* clip, std::initializer_list<std::string> sequences) {
        for (auto& s : sequences) needs.sequences.push_back({clip, s});
    };
    auto addWalks = [&needs](const char* clip, const std::vector<std::string>& walks, char place) {
        for (auto& w : walks)
            if (place == 0 || Touches(w, place)) needs.sequences.push_back({clip, w});
    };
    const std::vector<std::string> before = WalksBeforeCoffee();
    const std::vector<std::string> after = WalksAfterCoffee();

    // The sequences that the page's tables name, on the clips that play them.
    for (const SequenceEnd& row : Panel1AdrianEnds())
        if (!row.sequence.empty()) add("Panel1AndrianGAF", {std::string(row.sequence)});
    for (const CoffeeStep& step : CoffeeSteps()) add("Panel4AndrianGAF", {step.sequence});
    for (const CoffeeEnd& row : Panel4AdrianEnds())
        if (row.hold) add("Panel4AndrianGAF", {row.hold});
    for (const BasketStep& step : BasketSteps()) {
        add("Panel3AndrianGAF", {step.adrian});
        add("Panel5GAF", {step.panel5});
    }
    for (const ShirtEnd& row : Panel3AdrianEnds()) add("Panel3AndrianGAF", {row.next});
    for (const ArrowEnd& row : HintsArrowEnds()) add("HintsArrowGAF", {std::string(row.sequence), row.next});

    // Panel 1, the whole flat: every walk and idle of Adrian besides.
    addWalks("Panel1AndrianGAF", before, 0);
    addWalks("Panel1AndrianGAF", after, 0);
    add("Panel1AndrianGAF",
        {"Sleep_Idle", "Wake_Up", "A_Idle", "B_Idle", "B_Idle_Left", "C_Idle", "C_Idle_Left", "D_Idle", "D_Idle_Cup",
         "D_Drawer_Idle", "D_Idle_Cup2", "F_Idle", "B_Wake_Idle", "B_Wake_Idle_Left", "C_Wake_Idle",
         "C_Wake_Idle_Left", "D_Wake_Idle_Left", "E_Wake_Idle", "F_Wake_Idle", "G_Wake_Idle", "G_Wake_Idle_Left",
         "C_Ball_Idle", "C_Put_Ball", "G_Wake_sit_Idel", "D_Take_Cup", "D_Push_Botton", "D_Push_Botton_Cup",
         "D_Pull_Drawer", "D_Take_Spoon", "D_Drink_Coffee"});

    // The cat in panel 1: its six places and every jump between them.
    add("Panel1CatGAF", {"A_Sleep", "A_Up", "C_Stand_Idle_Right", "D_Fall"});
    for (char p = 'A'; p <= 'F'; ++p) {
        needs.sequences.push_back({"Panel1CatGAF", std::string(1, p) + "_Stand_Idle"});
        for (char q = 'A'; q <= 'F'; ++q)
            if (p != q) needs.sequences.push_back({"Panel1CatGAF", std::string{p, '_', q}});
    }
    // The cat in panel 2, where D is seen close: jumps to and from D.
    add("Panel2CatGAF", {"D_Stand_Idle", "D_Fall"});
    for (char p : {'A', 'B', 'C', 'E', 'F'}) {
        needs.sequences.push_back({"Panel2CatGAF", std::string{p, '_', 'D'}});
        needs.sequences.push_back({"Panel2CatGAF", std::string{'D', '_', p}});
    }

    // Panel 2, the ball seen close, until the ball is on the table.
    addWalks("Panel2AndrianGAF", {"A_C", "B_C", "F_C", "C_B", "C_F"}, 0);
    add("Panel2AndrianGAF", {"D_F", "C_Idle", "C_Take_Ball", "C_Ball_Idle", "C_Ball_Shake", "C_Ball_Shake_Fast",
                             "C_Turn_Ball", "C_Turn_Ball_Back", "C_Put_Ball"});
    // Panel 3, the basket at G, after the coffee.
    addWalks("Panel3AndrianGAF", after, 'G');
    add("Panel3AndrianGAF", {"G_Wake_Idle", "G_Wake_Idle_Left", "G_Wake_Sit_Down", "G_Wake_sit_Idel"});
    // Panel 4, the coffee machine at D, before the coffee is drunk.
    addWalks("Panel4AndrianGAF", before, 'D');
    // Panel 5, the hand in the basket, in the dark until it is searched.
    add("Panel5GAF", {"Dark_Key"});
    // Panel 6, the door at E, after the coffee.
    addWalks("Panel6GAF", after, 'E');
    add("Panel6GAF", {"E_Wake_Idle", "E_Out"});

    needs.terms = {
        "page_01_A_01", "page_01_A_02", "page_01_B_02", "page_01_B_03", "page_01_C_01", "page_01_C_02",
        "page_01_C_03", "page_01_D_01", "page_01_D_02", "page_01_E_01", "page_01_E_03", "page_01_F_01",
        "page_01_F_03", "page_01_G_02", "page_01_H_01", "page_01_H_03", "page_01_I_01", "page_01_I_02",
        "page_01_I_03", "page_01_I_05", "page_01_J_01", "page_01_K_01", "page_01_K_04", "page_01_L_01",
        "page_01_L_02", "page_01_L_03", "page_01_M_01", "page_01_ball_result_0", "page_01_ball_result_1",
    };
    needs.sounds = {
        AudioManager::Sound_general_AdrianWalkCycleFast, AudioManager::Sound_general_AdrianWalkCycleSlow,
        Page01Sounds::Music_page01_background_music2,    Page01Sounds::Music_page01_background_music3,
        Page01Sounds::Sound_page01_Cat_Jumps_Air,        Page01Sounds::Sound_page01_D_Fall,
        Page01Sounds::Sound_page01_C_Take_Ball,          Page01Sounds::Sound_page01_C_Ball_Shake,
        Page01Sounds::Sound_page01_C_Ball_Shake_Fast,    Page01Sounds::Sound_page01_C_Turn_Ball,
        Page01Sounds::Sound_page01_C_Put_Ball,           Page01Sounds::Sound_page01_G_Wake_Sit_Down,
        Page01Sounds::Sound_page01_E_Out,
    };
    for (const CoffeeStep& step : CoffeeSteps()) needs.sounds.push_back(*step.sound);
    for (const BasketStep& step : BasketSteps()) needs.sounds.push_back(*step.sound);
    return needs;
}
