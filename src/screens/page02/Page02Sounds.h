/*
 * Keeps each name as one shared string object, so a table can store its address instead of a copy,
 * as the close-up steps and the hose rows do. Many values equal the name of the sequence they
 * accompany, such as D_Take_Broom, but they are separate strings.
 */
#pragma once
// The sounds page 2 plays, by their names in its sound folder (Page02); the screen
// passes them to the audio manager's play operations.
#include <string>

struct Page02Sounds {
    // Inline lets every file that includes this header share a single definition, so a pointer to
    // a name refers to the same object everywhere.
    static inline const std::string Sound_page02_Adrian_Put_Wheel = "Adrian_Put_Wheel";
    static inline const std::string Sound_page02_B_Broom_Drop_Screwdriver = "B_Broom_Drop_Screwdriver";
    static inline const std::string Sound_page02_B_Broom_Open = "B_Broom_Open";
    static inline const std::string Sound_page02_B_Broom_Up = "B_Broom_Up";
    static inline const std::string Sound_page02_B_Idle = "B_Idle";
    static inline const std::string Sound_page02_D_Take_Broom = "D_Take_Broom";
    static inline const std::string Sound_page02_D_Take_Wheel = "D_Take_Wheel";
    static inline const std::string Sound_page02_Door_Close = "Door_Close";
    static inline const std::string Sound_page02_Door_Open = "Door_Open";
    static inline const std::string Sound_page02_E_Screwdriver_Open = "E_Screwdriver_Open";
    static inline const std::string Sound_page02_E_Try_Open = "E_Try_Open";
    static inline const std::string Sound_page02_Hose_01_Grab = "Hose_01_Grab";
    static inline const std::string Sound_page02_Hose_02_Grab = "Hose_02_Grab";
    static inline const std::string Sound_page02_Hose_03_Grab = "Hose_03_Grab";
    static inline const std::string Sound_page02_Turn_01 = "Turn_01";
    static inline const std::string Sound_page02_Turn_Back_01 = "Turn_Back_01";
    static inline const std::string Sound_page02_Bla_Bla = "Bla_Bla";
};
