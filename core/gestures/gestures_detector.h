#pragma once
// Gestures of the first touch of the engine's touch list, polled each frame.
//
// A frame in which the pointer is over a UI element is skipped whole. Moves and ends of a touch
// whose beginning the detector did not handle are ignored.

#include <vector>

#include "core/gestures/base_gestures_detector.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Canvas;
}

namespace Rezuvoro::Controls {

class GesturesDetector : public BaseGesturesDetector {
public:
    static constexpr float SWIPE_INIT_TRESHOLD = 0.1f;

    // World distance along the dominant axis past which a swipe is detected.
    float swipeTreshold = 1.0f;
    // Longest touch, in seconds, whose swipe is still reported.
    float swipeDurationTreshold = 0.4f;

    void Update() override;

    // UI hits at the pointer position (the first touch on a touch screen), topmost first.
    static std::vector<engine::RaycastResult> GetUIObjectsOverGesture();
    static bool IsGestureOverUIObject();
    // True when a UI element of `canvas` lies under the screen point.
    static bool IsPointOverUIObject(const engine::Canvas* canvas, engine::Vector2 screenPosition);

private:
    void TouchStart(const engine::Touch& touch);
    void TouchMove(const engine::Touch& touch);
    void TouchEnd(const engine::Touch& touch);

    bool _swipeInAction = false;
    float _touchDuration = 0;
    bool _touchInAction = false;
    bool _swipeBegan = false;
};

}  // namespace Rezuvoro::Controls
