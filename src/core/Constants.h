#pragma once
// The reference size of the user-interface canvas, in canvas units: tap
// positions, click markers and the display fitting are computed against it.

class Constants {
public:
    static constexpr float SCREEN_WIDTH = 1920.0f;
    static constexpr float SCREEN_HEIGHT = 1080.0f;
};
