#pragma once
// The save document: <root><general> with dbVersion, isFirstTime,
// lastSavingPoint and totalGameTimePlayed, as one line of markup with no
// declaration and no whitespace. Only these three fields of the record
// survive a restart.
#include <string>
#include <string_view>

#include "core/PlayerDataVO.h"

std::string WriteSaveDocument(const General& general);

// Copies the document's values into `general`. Throws std::runtime_error
// before touching `general` when the text is not XML or lacks "root" or
// "general"; unparsable values do not fail (they read as zero).
void ReadSaveDocument(std::string_view document, General& general);
