#pragma once
// The game manager's loading and saving of the progress record.
#include <functional>

#include "core/PlayerDataVO.h"

// Start-up: clears what an interrupted save left, then reads the save file
// into `data`. When the file held anything, `onDataLoaded` runs afterwards,
// also when the content was unreadable and the record kept its defaults.
// A file that is there but cannot be opened or read keeps the defaults too,
// and is never written over until it can be read again (see SaveProgress).
void LoadProgress(PlayerDataVO& data, const std::function<void()>& onDataLoaded);

// Writes the record to the save file. A failure is logged as
// "Save error: " + reason and the game goes on; returns whether it was saved.
// It fails so while the file that start-up could not read still cannot be,
// and in the browser once another tab has saved since this one read the file.
bool SaveProgress(const PlayerDataVO& data);
