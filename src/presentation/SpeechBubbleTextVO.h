#pragma once
// One line a character says, waiting in a speech box's queue.
#include <string>
#include <utility>

class SpeechBubbleTextVO {
public:
    std::string speechText;  // localisation term, turned into text when its turn comes
    float showTime;          // seconds fully shown
    float startDelay;        // seconds before it begins to appear
    bool clickWillClose;     // a tap on the bubble ends it early
    bool cancelMessage = false;
    // The storyteller's words, not a character's: drawn in the narration box,
    // which has no tail.
    bool narration = false;

    // Pages write a line as (term, delay, show time), hence delay before show time.
    SpeechBubbleTextVO(std::string pspeechText, float pstartDelay = 0, float pshowTime = 4,
                       bool pclickWillClose = true, bool pnarration = false)
        : speechText(std::move(pspeechText)),
          showTime(pshowTime),
          startDelay(pstartDelay),
          clickWillClose(pclickWillClose),
          narration(pnarration) {}
};
