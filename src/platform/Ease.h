#pragma once
// The standard easing curves, by their usual names.
#include <optional>
#include <string>

namespace eng {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// t in [0, 1] -> eased progress (Back and Elastic overshoot).
float Evaluate(Ease ease, float t);
std::optional<Ease> EaseFromName(const std::string& name);
const char* EaseName(Ease ease);

} // namespace eng
