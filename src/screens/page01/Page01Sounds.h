/*
 * Keeps page 1's sound names as shared strings whose addresses the coffee, act and basket tables
 * store, so a row points at its sound and copies no text.
 */
#pragma once
// The sounds page 1 plays, by their names in its sound folder (Page01); the screen
// passes them to the audio manager's play operations.
#include <string>

// Being inline, each member is one object however many source files include this header; without
// it, a std::string could not be initialised inside the class.
struct Page01Sounds {
    static inline const std::string Music_page01_background_music2 = "background_music2";
    static inline const std::string Music_page01_background_music3 = "background_music3";
    static inline const std::string Sound_page01_C_Put_Ball = "C_Put_Ball";
    static inline const std::string Sound_page01_C_Take_Ball = "C_Take_Ball";
    static inline const std::string Sound_page01_Cat_Down = "Cat_Down";
    static inline const std::string Sound_page01_Cat_Jump = "Cat_Jump";
    static inline const std::string Sound_page01_Cat_Jumps_Air = "Cat_Jumps_Air";
    static inline const std::string Sound_page01_D_Drink_Coffee = "D_Drink_Coffee";
    static inline const std::string Sound_page01_D_Fall = "D_Fall";
    static inline const std::string Sound_page01_D_Pull_Drawer = "D_Pull_Drawer";
    static inline const std::string Sound_page01_D_Push_Botton = "D_Push_Botton";
    // The coffee state picks between the two button sounds: CupOnTable takes this one, CupInSink
    // the one above.
    static inline const std::string Sound_page01_D_Push_Botton_Cup = "D_Push_Botton_Cup";
    static inline const std::string Sound_page01_D_Take_Cup = "D_Take_Cup";
    static inline const std::string Sound_page01_D_Take_Spoon = "D_Take_Spoon";
    static inline const std::string Sound_page01_E_Out = "E_Out";
    static inline const std::string Sound_page01_G_Wake_Hand_In = "G_Wake_Hand_In";
    static inline const std::string Sound_page01_G_Wake_Sit_Down = "G_Wake_Sit_Down";
    static inline const std::string Sound_page01_G_Wake_Take_Key = "G_Wake_Take_Key";
    static inline const std::string Sound_page01_C_Ball_Shake = "C_Ball_Shake";
    static inline const std::string Sound_page01_C_Ball_Shake_Fast = "C_Ball_Shake_Fast";
    // Goes with the turn towards the answer; the TurnBallBack row names no sound.
    static inline const std::string Sound_page01_C_Turn_Ball = "C_Turn_Ball";
    static inline const std::string Sound_page01_G__Wake_Shirt_01 = "G__Wake_Shirt_01";
    // Has two underscores after G, while its clip sequence, G_Wake_Shirt_02, has one, so neither
    // name can stand in for the other.
    static inline const std::string Sound_page01_G__Wake_Shirt_02 = "G__Wake_Shirt_02";
};
