#include "core/GameManagerScript.h"

#include "core/EventManagerScript.h"
#include "persistence/ProgressStore.h"
#include "platform/Trace.h"

void GameManagerScript::Initialize() {
    mPlayerData = std::make_unique<PlayerDataVO>();
    LoadData();
    eng::World::Current().SetNeverSleep(true);
}

void GameManagerScript::LoadData() {
    LoadProgress(*mPlayerData, [] {
        if (auto* events = EventManagerScript::Instance())
            events->TriggerEvent(EventManagerScript::EVENT__DATA_IS_LOADED);
    });
}

void GameManagerScript::SaveData() {
    bool saved = SaveProgress(*mPlayerData);
    const General& g = mPlayerData->general;
    eng::Trace::Emit("save", {{"ok", saved},
                              {"lastSavingPoint", g.lastSavingPoint},
                              {"totalGameTimePlayed", g.totalGameTimePlayed},
                              {"isFirstTime", g.isFirstTime}});
}
