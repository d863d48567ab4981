// What the in-game overlay and the loading view ask of their templates,
// which the game makes once per run.
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconScript.h"
#include "presentation/AudioManager.h"

AssetNeeds GameMenuCanvasScript::Needs() {
    AssetNeeds needs;
    needs.owner = "GameMenuCanvas";
    needs.isTemplate = true;
    needs.terms = {"ui_paused", "ui_continue", "ui_main_menu", TERM__SOUND_ON, TERM__SOUND_OFF, TERM__LANGUAGE_BUTTON,
                   TERM__HINTS_ON, TERM__HINTS_OFF};
    // One term for each volume step, numbered by its index and not by its volume: three steps
    // would give the endings 0, 1 and 2. A longer step table therefore needs more translated
    // terms.
    for (size_t step = 0; step < MUSIC__VOLUME_STEPS.size(); ++step)
        needs.terms.push_back(TERM__MUSIC_LEVEL + std::to_string(step));
    needs.sounds = {AudioManager::Sound_general_ButtonClick, AudioManager::Sound_general_BadUIClick};
    return needs;
}

AssetNeeds LoadingIconScript::Needs() {
    AssetNeeds needs;
    needs.owner = "LoadingIcon";
    needs.isTemplate = true;
    // "White" and "Black" must stay the names that ShowLoadingScreen plays; a sequence renamed
    // there has to be renamed here too.
    needs.sequences = {{"LoadingGAF", "White"}, {"LoadingGAF", "Black"}, {"SavingGAF", "Saving"}};
    needs.terms = {"ui_loading", "ui_saving"};
    return needs;
}
