#pragma once
// Easing functions: progress in, eased progress out.

namespace engine {

// Tweeners ease with OutQuad unless told otherwise; sequences run their timeline linearly.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased value of `t` in [0, 1]; 0 maps to 0 and 1 to 1. Back and Elastic overshoot in between.
float EvaluateEase(Ease ease, float t);

const char* ToText(Ease ease);

}  // namespace engine
