// What page 2 asks of the asset pack: for each clip the sequences the page
// can reach on it, every line it says and every sound it plays. The walks
// are found from the idle's hot spots at every place and item state, named
// by the same suffix rules the walks use; a close-up holds only the walks
// that pass in front of it.
#include <set>
#include <utility>

#include "presentation/AudioManager.h"
#include "screens/page02/Page02Script.h"
#include "screens/page02/Page02Sounds.h"

using P2 = Page02Script;
using P = Page02Script::AdrianPositionEnum;
using I = Page02Script::AdrianStateEnum;

AssetNeeds Page02Script::Needs() {
    AssetNeeds needs;
    std::set<std::pair<std::string, std::string>> seen;
    auto add = [&](const char* clip, const std::string& sequence) {
        if (seen.insert({clip, sequence}).second) needs.sequences.push_back({clip, sequence});
    };

    // The item states in which Adrian can walk (not while he holds the broom up).
    const I WALKING_ITEMS[] = {I::Empty, I::TookBroom, I::TookScrewdriver, I::UsedScrewdriver, I::TookWheel,
                               I::WheelInPlace};
    // The walk each place's hot spot starts; a tap on C takes him to B.
    const std::pair<ObjectField, P> WALK_SPOTS[] = {
        {&P2::mUIAndrianA, P::A},      {&P2::mUIAndrianB, P::B},      {&P2::mUIAndrianC, P::B},
        {&P2::mUIAndrianD, P::D_Door}, {&P2::mUIAndrianE, P::E_Gate}, {&P2::mUIAndrianF, P::F_Stairs},
    };
    auto addWalk = [&](P from, P to, I item, int wheel) {
        std::string pair = PairName(Letter(from), Letter(to));
        add("Panel4GAF", pair + HoseSuffix(item, wheel, from, to));
        auto touches = [&](P place) { return from == place || to == place; };
        if (touches(P::B)) add("Panel4Door1GAF", pair + HoseSuffix(item, wheel, from, to));
        if (touches(P::D_Door)) add("Panel5GAF", pair + Panel5Suffix(item));
        if (touches(P::E_Gate) || touches(P::F_Stairs)) add("Panel2GAF", pair + ItemSuffix(item));
    };
    for (I item : WALKING_ITEMS) {
        for (int wheel = 0; wheel <= (item == I::WheelInPlace ? 3 : 0); ++wheel) {
            // From the corridor's places, wherever the idle offers a walk.
            for (P from : {P::A, P::B, P::D_Door, P::E_Gate}) {
                const Standing standing{from, item, item >= I::UsedScrewdriver};
                for (const IdleSpot& spot : IdleSpots())
                    for (const auto& [hotSpot, to] : WALK_SPOTS)
                        if (spot.hotSpot == hotSpot && spot.on(standing) && to != from) addWalk(from, to, item, wheel);
            }
            // Back from the stairs.
            if (WayBackOffered(item, wheel)) addWalk(P::F_Stairs, P::A, item, wheel);
        }
        // His idles: facing left only at A (from B) and at C (from A by the hose).
        for (P place : {P::A, P::B, P::D_Door, P::E_Gate}) add("Panel4GAF", IdleName(place, false, item));
        add("Panel4GAF", IdleName(P::A, true, item));
    }
    add("Panel4GAF", IdleName(P::C, false, I::WheelInPlace));
    add("Panel4GAF", IdleName(P::C, true, I::WheelInPlace));

    // The corridor: the walk-in, the item chain seen from afar, the wheel's
    // turns moving the hose, the hose and the way out.
    add("Panel4GAF", "Adrian_Walk");
    add("Panel4GAF", "A_Idle");
    for (const CloseUpStep& step : CloseUpSteps()) {
        add("Panel4GAF", step.sequence);
        add(step.closeUp == &P2::mPanel1GAF   ? "Panel1GAF"
            : step.closeUp == &P2::mPanel2GAF ? "Panel2GAF"
                                              : "Panel5GAF",
            step.sequence);
    }
    for (const char* clip : {"Panel4GAF", "Panel1GAF"}) {
        add(clip, "B_Broom_Up_Idle");
        add(clip, "B_Broom_Open_Idle");
    }
    for (int w = 1; w <= 3; ++w) {
        add("Panel4GAF", "Turn_0" + std::to_string(w));
        add("Panel4GAF", "Turn_Back_0" + std::to_string(w));
    }
    add("Panel4GAF", "Hose_01_Idle");
    for (const HoseRow& hose : Hoses()) add("Panel4GAF", hose.grab);
    add("Panel4GAF", "C_Out");

    // The close-ups at rest.
    add("Panel1GAF", "A_Idle_Broom");
    add("Panel1GAF", "A_Idle_Open");
    add("Panel2GAF", "A_Idle");
    add("Panel5GAF", "A_Idle");
    add("Panel5GAF", "A_D_Screwdriver");
    add("Panel4Door1GAF", "A_B");
    add("Panel4Door1GAF", "B_Idle_Broom");

    // The wheel room.
    add("Panel3GAF", "A_Idle");
    add("Panel3GAF", "Adrian_Idel");
    add("Panel3GAF", "Adrian_Idel_Wheel");
    for (const SequenceEnd& end : Panel3Ends()) add("Panel3GAF", std::string(end.sequence));
    for (int w = 0; w <= 3; ++w) {
        add("Panel3GAF", WheelIdleName(w));
        add("Panel3GAF", WheelLeavingName(w));
        add("Panel3GAF", WheelLettingGoName(w));
    }

    add("Panel1RoachGAF", "Roach02");
    add("Panel4RoachGAF", "Roach01");
    add("Panel4RoachGAF", "Roach02");

    needs.terms = {"page_02_A_01", "page_02_A_02", "page_02_B_01", "page_02_B_02", "page_02_C_01", "page_02_C_02",
                   "page_02_F_01", "page_02_G_01", "page_02_J_01", "page_02_M_01", "page_02_M_02"};
    for (const CloseUpStep& step : CloseUpSteps())
        if (step.line) needs.terms.push_back(step.line);
    for (const HoseRow& hose : Hoses()) needs.terms.push_back(hose.line);

    needs.sounds = {
        AudioManager::Sound_general_AdrianWalkCycleFast, Page02Sounds::Sound_page02_Adrian_Put_Wheel,
        Page02Sounds::Sound_page02_B_Idle,               Page02Sounds::Sound_page02_Door_Close,
        Page02Sounds::Sound_page02_Door_Open,            Page02Sounds::Sound_page02_Bla_Bla,
        Page02Sounds::Sound_page02_Turn_01,              Page02Sounds::Sound_page02_Turn_Back_01,
    };
    for (const CloseUpStep& step : CloseUpSteps())
        if (step.sound) needs.sounds.push_back(*step.sound);
    for (const HoseRow& hose : Hoses()) needs.sounds.push_back(*hose.sound);
    return needs;
}
