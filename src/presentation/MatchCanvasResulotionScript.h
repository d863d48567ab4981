#pragma once
// Sets how its canvas scales with the screen's shape each time it is enabled:
// by height on screens wider than 16:9, by width otherwise (or the reverse).
#include "platform/Component.h"

class MatchCanvasResulotionScript : public eng::Behaviour {
    ENG_COMPONENT(MatchCanvasResulotionScript)
public:
    bool matchReverse = false;

    void Bind(eng::Fields& f) override;
    void OnEnable() override;
};
