/*
 * Gives each sound name one string object for the whole program: `inline` lets several .cpp files
 * include the definitions, and static storage keeps valid the addresses that the kick, animal,
 * answer and beep tables store.
 */
#pragma once
// The sounds page 3 plays, by their names in its sound folder (Page03); the screen
// passes them to the audio manager's play operations.
#include <string>

struct Page03Sounds {
    static inline const std::string Sound_page03_B_Take_Bannana = "B_Take_Bannana";
    static inline const std::string Sound_page03_B_Take_Paper = "B_Take_Paper";
    static inline const std::string Sound_page03_B_Take_Paper_Long = "B_Take_Paper_Long";
    static inline const std::string Sound_page03_Bad_Beep = "Bad_Beep";
    static inline const std::string Sound_page03_Bear_Drop = "Bear_Drop";
    static inline const std::string Sound_page03_Bear_Mad = "Bear_Mad";
    static inline const std::string Sound_page03_Bear_Noise = "Bear_Noise";
    // `MACHINE_BEEPS` sets the order by signal value, not the order here: 0 is the eye, 1 the
    // thumb, 2 the mouth.
    static inline const std::string Sound_page03_Beep_Eye = "Beep_Eye";
    static inline const std::string Sound_page03_Beep_Mouth = "Beep_Mouth";
    static inline const std::string Sound_page03_Beep_Thumb = "Beep_Thumb";
    static inline const std::string Sound_page03_D_Down_Push_Button = "D_Down_Push_Button";
    static inline const std::string Sound_page03_D_Down_Ticket = "D_Down_Ticket";
    // The `Answers` rows pair these with clip sequences of the same text, but those are separate
    // literals, so renaming one leaves the other unchanged.
    static inline const std::string Sound_page03_D_Up_Eye = "D_Up_Eye";
    static inline const std::string Sound_page03_D_Up_Mouth = "D_Up_Mouth";
    static inline const std::string Sound_page03_D_Up_Thumb = "D_Up_Thumb";
    static inline const std::string Sound_page03_E_Kick = "E_Kick";
    // Third kick only, paired with `Bear_Drop`; the first two kicks pair `E_Kick` with
    // `Bear_Noise`.
    static inline const std::string Sound_page03_E_Kick_03 = "E_Kick_03";
    static inline const std::string Sound_page03_Good_Beep = "Good_Beep";
    static inline const std::string Sound_page03_Gorilla_Back = "Gorilla_Back";
    // Starts when the gorilla's taking sequence ends, as the eat counter is set to 3.
    static inline const std::string Sound_page03_Gorilla_Eat_Loop = "Gorilla_Eat_Loop";
    static inline const std::string Sound_page03_Gorilla_Mad = "Gorilla_Mad";
    static inline const std::string Sound_page03_Pig_Mad = "Pig_Mad";
    static inline const std::string Sound_page03_Tram_In_Out = "Tram_In_Out";
    static inline const std::string Sound_page03_Blink02 = "Blink02";
};
