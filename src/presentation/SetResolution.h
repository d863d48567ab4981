#pragma once
// Fits the world camera to the screen once at start: on screens narrower than
// 16:9 the full drawn width of the scene stays visible.
#include "platform/Component.h"

class SetResolution : public eng::Behaviour {
    ENG_COMPONENT(SetResolution)
public:
    void OnCreate() override;
};
