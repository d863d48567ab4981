#pragma once
// The sounds the title screen plays, by their names in its sound folder (Splash); the screen
// passes them to the audio manager's play operations.
#include <string>

struct MainScreenSounds {
    static inline const std::string Sound_splash_break_sound = "00SplashPlay";
    static inline const std::string Sound_splash_intro = "IntroAnimation";
    static inline const std::string Sound_splash_Thunder = "Thunder";
};
