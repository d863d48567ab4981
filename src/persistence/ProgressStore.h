#pragma once
// The game manager's loading and saving of the progress record.
#include <functional>

#include "core/PlayerDataVO.h"

// Start-up: clears what an interrupted save left, then reads the save file
// into `data`. When the file held anything, `onDataLoaded` runs afterwards,
// also when the content was unreadable and the record kept its defaults.
void LoadProgress(PlayerDataVO& data, const std::function<void()>& onDataLoaded);

// Writes the record to the save file. A failure is logged as
// "Save error: " + reason and the game goes on; returns whether it was saved.
bool SaveProgress(const PlayerDataVO& data);
