#pragma once
// Frame time, the shared random generator and the screen.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static float maximumDeltaTime();
};

class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform integer in [min, max); gives min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    static float value();
    static Vector2 insideUnitCircle();
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static ScreenOrientation orientation();
    // Set by the window or the test host. A safe area of zero size means the whole screen.
    static void Set(int width, int height, float dpi, Rect safe_area = {});
};

}  // namespace engine
