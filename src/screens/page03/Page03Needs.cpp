// What page 3 asks of the asset pack: for each clip the sequences the page
// can play on it, every line it says and every sound it plays. Names that
// stand in the page's tables are taken from them.
#include "presentation/AudioManager.h"
#include "screens/page03/Page03Script.h"
#include "screens/page03/Page03Sounds.h"

AssetNeeds Page03Script::Needs() {
    AssetNeeds needs;
    auto add = [&needs](const char* clip, std::initializer_list<std::string> sequences) {
        for (auto& s : sequences) needs.sequences.push_back({clip, s});
    };
    const struct {
        ClipField field;
        const char* object;
    } animalClips[] = {
        {&Page03Script::mPanel4BearGAF, "Panel4BearGAF"},
        {&Page03Script::mPanel4GorillaGAF, "Panel4GorillaGAF"},
        {&Page03Script::mPanel4PigGAF, "Panel4PigGAF"},
    };

    // Panel 1, the route: a leg between each pair of stations, then the stop and the way on.
    for (char station = 'A'; station < 'E'; ++station)
        add("Panel1GAF", {"Train_" + PairName(station, char(station + 1))});
    add("Panel1GAF", {"Train_E", "Train_E_F"});

    // Adrian in panel 4: every walk, the idle it ends in, and his actions.
    add("Panel4AdrianGAF", {"Adrian_Enter", "A_Idle", "D_Idle_Mid", "E_Kick", "B_Take_Bannana", "B_Take_Paper",
                            "C_Take_Paper", "D_Down_Push_Button", "D_Down_Ticket", "D_Tram"});
    for (const Walk& walk : Walks()) {
        for (int from = 0; from < 5; ++from) {
            if (from == int(walk.target)) continue;
            auto place = AdrianPositionEnum(from);
            needs.sequences.push_back({"Panel4AdrianGAF", PairName(Letter(place), Letter(walk.target))});
            bool right = walk.SetsOffRight(place);
            std::string idle = std::string(1, Letter(walk.target)) + "_Idle" + (right ? "" : "_Left");
            needs.sequences.push_back({"Panel4AdrianGAF", idle});
        }
    }
    for (const Answer& answer : Answers()) {
        add("Panel4AdrianGAF", {answer.sequence});
        add("Panel3GAF", {answer.sequence});
    }

    // The eyes: panel 2 and Adrian move them, panel 3 with the machine on shows them "_White".
    for (const EyeMove& move : EyeMoves()) {
        add("Panel4AdrianGAF", {move.sequence});
        add("Panel2GAF", {move.sequence});
        add("Panel3GAF", {move.sequence, std::string(move.sequence) + "_White"});
    }
    add("Panel2GAF", {"A_Idle", "D_Down_Idle", "D_Idle_Mid", "D_Up_Idle"});
    add("Panel3GAF", {"A_Idle", "D_Down_Push_Button", "D_Down_Ticket"});

    // The machine's face, in panel 3 and in panel 4.
    for (const char* machine : {"Panel3MachineGAF", "Panel4MachineGAF"}) {
        add(machine, {"A_Idle", "Yes", "No"});
        for (const char* signal : MACHINE_SIGNALS) add(machine, {signal});
    }
    add("Panel4MachineGAF", {"D_Mid_Idle_Black"});

    // The sign, the animals, the banana and the paper.
    add("Panel4SignGAF", {"Sign_Down"});
    for (const SignKick& kick : SignKicks()) {
        add("Panel4SignGAF", {kick.sign});
        add("Panel4BearGAF", {kick.bear});
        if (kick.line) needs.terms.push_back(kick.line);
    }
    for (const AnimalAnger& animal : Animals()) {
        for (auto& clip : animalClips)
            if (clip.field == animal.clip) add(clip.object, {animal.mad, animal.idle});
        needs.terms.push_back(animal.line);
    }
    add("Panel4BearGAF", {"Bear_Idle_Back"});
    add("Panel4GorillaGAF", {"Gorilla_Idle_Back", "Gorilla_Take_Bananna", "Gorilla_Eat_Loop", "Gorilla_Back"});
    add("Panel4PigGAF", {"Pig_Loop", "Pig_Idle_Back", "C_Take_Paper"});
    add("Panel4BananaGAF", {"Bear_Drop", "B_Take_Bannana"});
    add("Panel4PaperGAF", {"Paper_Idle", "B_Take_Paper", "C_Take_Paper"});
    add("Panel4TrainGAF", {"Default"});

    for (const char* term : {"page_03_A_01", "page_03_A_02", "page_03_A_03", "page_03_A_04", "page_03_D_03",
                             "page_03_E_01", "page_03_E_02", "page_03_F_01", "page_03_F_02", "page_03_F_03",
                             "page_03_F_04"})
        needs.terms.push_back(term);

    needs.sounds = {AudioManager::Sound_general_AdrianWalkCycleFast, Page03Sounds::Sound_page03_Blink02,
                    Page03Sounds::Sound_page03_B_Take_Bannana,      Page03Sounds::Sound_page03_B_Take_Paper,
                    Page03Sounds::Sound_page03_B_Take_Paper_Long,   Page03Sounds::Sound_page03_Gorilla_Eat_Loop,
                    Page03Sounds::Sound_page03_Gorilla_Back,        Page03Sounds::Sound_page03_D_Down_Push_Button,
                    Page03Sounds::Sound_page03_Good_Beep,           Page03Sounds::Sound_page03_Bad_Beep,
                    Page03Sounds::Sound_page03_D_Down_Ticket,       Page03Sounds::Sound_page03_Tram_In_Out};
    for (const SignKick& kick : SignKicks()) needs.sounds.insert(needs.sounds.end(), {*kick.sound1, *kick.sound2});
    for (const AnimalAnger& animal : Animals()) needs.sounds.push_back(*animal.sound);
    for (const Answer& answer : Answers()) needs.sounds.push_back(*answer.sound);
    for (const std::string* beep : MACHINE_BEEPS) needs.sounds.push_back(*beep);
    return needs;
}
