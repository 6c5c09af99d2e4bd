/*
 * Answers static queries about time, random numbers and the screen. Time and random calls look up
 * the current engine on each use, so they need one to exist and follow it when it changes. Screen
 * values live in one file-wide struct instead, shared by every engine and replaced as a whole by
 * Set.
 */
#include "engine/core/time.h"

#include <random>

#include "engine/core/engine.h"

namespace engine {

static Engine::Clock& C() { return Engine::Current().clock(); }

// During a fixed step this reports the fixed clock, so the same component code works in both kinds
// of step.
float Time::time() { return static_cast<float>(C().in_fixed ? C().fixed_time : C().time); }
float Time::deltaTime() { return C().in_fixed ? C().fixed_delta : C().delta; }
float Time::unscaledTime() { return static_cast<float>(C().unscaled_time); }
float Time::unscaledDeltaTime() { return C().unscaled_delta; }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
float Time::fixedDeltaTime() { return C().fixed_delta; }
void Time::SetFixedDeltaTime(float dt) {
    // Zero, negative and NaN steps are ignored and the old step stays.
    if (dt > 0) C().fixed_delta = dt;
}
float Time::fixedTime() { return static_cast<float>(C().fixed_time); }
float Time::timeScale() { return C().time_scale; }
void Time::SetTimeScale(float scale) { C().time_scale = scale < 0 ? 0 : scale; }
int64_t Time::frameCount() { return C().frame; }
float Time::maximumDeltaTime() { return C().max_delta; }

void Random::InitState(uint32_t seed) { Engine::Current().random().seed(seed); }

int Random::Range(int min, int max) {
    // An empty range returns without drawing, so the generator does not advance. Past this check
    // max - 1 cannot overflow.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine::Current().random());
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    float t = d(Engine::Current().random());
    return min + (max - min) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector2 Random::insideUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    // The root spreads points evenly by area: a draw of 0.25 gives radius 0.5, and that inner
    // circle holds a quarter of the area.
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

namespace {
struct ScreenState {
    int width = 1080, height = 1920;
    float dpi = 440;
    Rect safe{};
};
ScreenState g_screen;
}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
float Screen::dpi() { return g_screen.dpi; }
Rect Screen::safeArea() {
    if (g_screen.safe.width <= 0 || g_screen.safe.height <= 0)
        return {0, 0, static_cast<float>(g_screen.width), static_cast<float>(g_screen.height)};
    return g_screen.safe;
}
ScreenOrientation Screen::orientation() {
    // A square screen counts as portrait.
    return g_screen.width > g_screen.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}
void Screen::Set(int width, int height, float dpi, Rect safe_area) {
    g_screen = {width, height, dpi, safe_area};
}

}  // namespace engine
