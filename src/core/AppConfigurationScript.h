#pragma once
// The game's compiled-in configuration. The save cipher's pass phrase is the
// one value here that is only a default: the save settings may replace it
// (persistence/SaveCipherSettings.h).
#include <string>

class AppConfigurationScript {
public:
    // Version number written into every save document.
    static constexpr int DBVersion = 1;
    static inline const std::string DefaultLanguage = "English";
    // Default pass phrase of the save cipher; the name hides what it is.
    static inline const std::string SCREEN_SIZE_MAX = "3519*208";
    // The save file's name in the data folder.
    static inline const std::string LocalStorageFileName = "cachebash1";
    // Alpha of a hot spot's red mark when marks are shown.
    static constexpr float UI_MARKS_ALPHA = 0.3f;
    static constexpr float Page1ShakeDetectionTime = 3.0f;
    static constexpr float Page1ShakeDetectionClicksForFastShake = 4.0f;
    // Ordinary shakes of the fortune ball before a shake counts as fast.
    static constexpr float Page1ShakeMaxNumberOfShakes = 4.0f;
    static constexpr bool SHOW_UI_MARKS = false;
    // Length of the ticket machine's signal sequence.
    static constexpr int PAGE03_NUMBER_OF_MACHINE_RIDDLE_ITERATIONS = 5;
};
