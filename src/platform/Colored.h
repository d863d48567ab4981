#pragma once
// Anything drawn with a colour: images, labels, sprites, clips.
#include "platform/Math.h"

namespace eng {

class Colored {
public:
    virtual ~Colored() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
    // The object that tweens of this colour belong to.
    virtual uint64_t ColorTargetId() const = 0;
};

} // namespace eng
