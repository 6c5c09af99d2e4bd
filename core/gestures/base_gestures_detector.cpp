/*
 * Shared half of the gesture detectors: the touch start, the receiver, the touch listeners and the
 * swipe test. A derived detector converts a screen point with ScreenToWorld, stores it as the
 * start, then hands later points to TrackSwipe. The swipe flags belong to the caller, which must
 * clear them between touches.
 */
#include "core/gestures/base_gestures_detector.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"

namespace Rezuvoro::Controls {

void BaseGesturesDetector::SetDelegate(IGesturesDetectorDelegate* gesturesDelegate) {
    _delegate = gesturesDelegate;
}

// A start of (1, 1) and a touch at (4, -3) give max(3, 4) = 4; z plays no part.
float BaseGesturesDetector::GetTouchMoveMaxDelta(engine::Vector3 touchWorldPos) const {
    return std::max(std::fabs(touchWorldPos.x - _touchStartWorldPos.x),
                    std::fabs(touchWorldPos.y - _touchStartWorldPos.y));
}

std::string BaseGesturesDetector::GetSwipeDirectionDescription() const {
    return fmt::format("({:.2f}, {:.2f})", _swipeDirection.x, _swipeDirection.y);
}

void BaseGesturesDetector::AddTouchesListener(ITouchesListener* touchesListener) {
    if (!touchesListener) return;
    // Dropping dead entries first means the duplicate test compares with live listeners only.
    std::erase_if(_touchesListeners, [](const auto& l) { return l.get() == nullptr; });
    for (const auto& l : _touchesListeners)
        if (l.raw() == touchesListener) return;
    _touchesListeners.emplace_back(touchesListener);
}

void BaseGesturesDetector::RemoveTouchesListener(ITouchesListener* touchesListener) {
    std::erase_if(_touchesListeners,
                  [touchesListener](const auto& l) { return l.raw() == touchesListener; });
}

// (3, -2) gives Right and (-2, -2) gives Down; a dy of zero that reaches the last line also gives
// Down.
engine::Vector2 BaseGesturesDetector::SwipeDirectionFor(float dx, float dy) {
    if (std::fabs(dx) > std::fabs(dy))
        return dx > 0 ? engine::Vector2::Right() : engine::Vector2::Left();
    return dy > 0 ? engine::Vector2::Up() : engine::Vector2::Down();
}

bool BaseGesturesDetector::ScreenToWorld(const engine::Camera* camera, engine::Vector2 screen,
                                         engine::Vector3& world) {
    // On failure `world` is left unwritten, so callers must test the result before using it.
    if (!camera) {
        if (!warned_camera_) {
            warned_camera_ = true;
            engine::Log::Error(
                engine::Format("BaseGesturesDetector : No camera to convert touches on '{0}'; add "
                               "a main camera to the scene",
                               gameObject()->name()));
        }
        return false;
    }
    world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    return true;
}

void BaseGesturesDetector::TrackSwipe(engine::Vector3 world, float init_threshold, float threshold,
                                      float duration, float duration_threshold, bool& swipe_began,
                                      bool& swipe_in_action, IGesturesDetector* sender) {
    // Once in action, the direction is frozen and the swipe cannot be reported again.
    if (swipe_in_action) return;
    float dx = world.x - _touchStartWorldPos.x, dy = world.y - _touchStartWorldPos.y;
    float m = std::max(std::fabs(dx), std::fabs(dy));
    if (m > init_threshold) swipe_began = true;
    if (m > threshold) {
        // Set even when the swipe came too late: with a limit of 0.4 s, crossing the threshold at
        // 0.5 s stores the direction but reports nothing, then or later. The direction is stored
        // before the call so the receiver can read it there.
        swipe_in_action = true;
        _swipeDirection = SwipeDirectionFor(dx, dy);
        if (auto* d = gesturesDelegate(); d && duration <= duration_threshold) d->SwipeWasDetected(sender);
    }
}

}  // namespace Rezuvoro::Controls
