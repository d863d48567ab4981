/*
 * Packs the saving point into one number and records which milestones this run has reached.
 */
#include "core/PlayerDataVO.h"

#include "platform/Log.h"

General::General()
    : firstTimeFlowEncounterMark(PlayerDataVO::ELEMENTS_PER_LEVEL * PlayerDataVO::MAX_LEVELS,
                                 false) {}

// Page 12, section 3 is stored as 123 and read back as 12 and 3. Sections must stay within 0 to 9:
// page 2, section 10 would read back as page 3, section 0.
int General::GetLastSavedPageIndex() const { return lastSavingPoint / 10; }

int General::GetLastSavedPageSectionIndex() const { return lastSavingPoint % 10; }

void General::SetLastSavedPage(int page, int section) { lastSavingPoint = page * 10 + section; }

void General::SetLastSavedPageIfNewer(int page, int section) {
    lastSavingPoint = page * 10 + section;
}

bool PlayerDataVO::MarkFlowWithCheck(int screenIndex, int eventId) {
    bool legal = screenIndex >= 0 && screenIndex < MAX_LEVELS && eventId >= 0 &&
                 eventId < ELEMENTS_PER_LEVEL;
    if (!legal) {
        eng::Log::Warning("eventId " + std::to_string(eventId) + " for screen " +
                          std::to_string(screenIndex) + " is not legal");
        return false;
    }
    // Screen 2, event 5 is element 85. The reference is a proxy, so assigning to it sets the
    // stored bit.
    std::vector<bool>::reference mark =
        general.firstTimeFlowEncounterMark[screenIndex * ELEMENTS_PER_LEVEL + eventId];
    if (mark) return false;
    mark = true;
    return true;
}
