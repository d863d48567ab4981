// What the in-game overlay and the loading view ask of their templates,
// which the game makes once per run.
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconScript.h"
#include "presentation/AudioManager.h"

AssetNeeds GameMenuCanvasScript::Needs() {
    AssetNeeds needs;
    needs.owner = "GameMenuCanvas";
    needs.isTemplate = true;
    needs.terms = {"ui_paused", "ui_continue", "ui_main_menu"};
    needs.sounds = {AudioManager::Sound_general_ButtonClick, AudioManager::Sound_general_BadUIClick};
    return needs;
}

AssetNeeds LoadingIconScript::Needs() {
    AssetNeeds needs;
    needs.owner = "LoadingIcon";
    needs.isTemplate = true;
    needs.sequences = {{"LoadingGAF", "White"}, {"LoadingGAF", "Black"}, {"SavingGAF", "Saving"}};
    needs.terms = {"ui_loading", "ui_saving"};
    return needs;
}
