#pragma once
// The progress record the game manager owns for the whole run. Only
// isFirstTime, lastSavingPoint and totalGameTimePlayed are saved; the other
// fields start from their construction values in every run.
#include <string>
#include <vector>

#include "platform/Random.h"

class General {
public:
    General();

    int GetLastSavedPageIndex() const;
    int GetLastSavedPageSectionIndex() const;
    void SetLastSavedPage(int page, int section);
    // Despite its name it does not compare with the stored point.
    void SetLastSavedPageIfNewer(int page, int section);

    int ABNumber = eng::Random::Range(1, 5);
    bool isFirstTime = true;
    float totalGameTimePlayed = 0.0f;
    // Page index × 10 + section; 0 means nothing saved.
    int lastSavingPoint = 0;
    float musicVolume = 1.0f;
    float soundsVolume = 1.0f;
    bool soundsEnabled = true;
    // The glow over a page's hot spots for a player who is stuck.
    bool hintsEnabled = true;
    // Entry screen × 40 + milestone id: that milestone was reached in this run.
    std::vector<bool> firstTimeFlowEncounterMark;
};

class PlayerDataVO {
public:
    static constexpr int ELEMENTS_PER_LEVEL = 40;
    static constexpr int MAX_LEVELS = 75;

    // True the first time the milestone is reached in this run.
    bool MarkFlowWithCheck(int screenIndex, int eventId);

    // The enciphered save document, and its reading back; both live with the
    // save document in persistence/SaveDocument.cpp.
    std::string ConvertToXMLStr() const;
    void LoadFromString(const std::string& XMLStrEnc);

    General general;
};
