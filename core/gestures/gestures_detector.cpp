/*
 * Polls the first touch each frame and turns its phases into calls to the receiver. TouchStart
 * opens a gesture by setting _touchInAction; TouchMove and TouchEnd do nothing until it is set.
 * The time gathered in Update between them decides whether a swipe was quick enough to report.
 */
#include "core/gestures/gestures_detector.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_raycast.h"

namespace Rezuvoro::Controls {

using engine::Vector3;

void GesturesDetector::Update() {
    if (engine::Input::touchCount() > 0) {
        // Returning here also keeps this frame's time out of _touchDuration.
        if (IsGestureOverUIObject()) return;
        engine::Touch touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                TouchStart(touch);
                break;
            case engine::TouchPhase::Moved:
                TouchMove(touch);
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                TouchEnd(touch);
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
    // Added after the phase is handled, so the starting frame counts: with 0.02 s frames, a move
    // in the next frame sees 0.02. The ending frame adds nothing because TouchEnd has cleared the
    // flag.
    if (_touchInAction) _touchDuration += engine::Time::deltaTime();
}

void GesturesDetector::TouchStart(const engine::Touch& touch) {
    Vector3 world;
    // Without a camera the gesture never opens, so the later moves and end of this touch are
    // dropped too.
    if (!ScreenToWorld(engine::Camera::main(), touch.position, world)) return;
    _touchInAction = true;
    _swipeBegan = false;
    _touchDuration = 0;
    _touchStartWorldPos = world;
    if (auto* d = gesturesDelegate()) d->TouchStarted(this, _touchStartWorldPos);
}

void GesturesDetector::TouchMove(const engine::Touch& touch) {
    Vector3 p;
    if (!_touchInAction || !ScreenToWorld(engine::Camera::main(), touch.position, p)) return;
    TrackSwipe(p, SWIPE_INIT_TRESHOLD, swipeTreshold, _touchDuration, swipeDurationTreshold, _swipeBegan,
               _swipeInAction, this);
    if (auto* d = gesturesDelegate()) d->TouchMoved(this, p);
}

void GesturesDetector::TouchEnd(const engine::Touch& touch) {
    Vector3 q;
    if (!_touchInAction || !ScreenToWorld(engine::Camera::main(), touch.position, q)) return;
    // The flag rules out a finger that strayed and came back. The distance is the straight line,
    // stricter than the per-axis swipe test: an offset of (0.08, 0.08) begins no swipe, yet its
    // length of about 0.113 exceeds 0.1, so it is no tap.
    bool tap = !_swipeBegan && Vector3::Distance(q, _touchStartWorldPos) <= SWIPE_INIT_TRESHOLD;
    if (auto* d = gesturesDelegate(); d && tap) d->TapWasDetected(this);
    // Cleared before TouchFinished, so a receiver must read the swipe direction earlier, in
    // SwipeWasDetected or TouchMoved.
    _swipeDirection = {};
    _swipeBegan = false;
    _swipeInAction = false;
    _touchInAction = false;
    // Fetched again because the tap call may have replaced or destroyed the receiver.
    if (auto* d = gesturesDelegate()) d->TouchFinished(this, q);
}

std::vector<engine::RaycastResult> GesturesDetector::GetUIObjectsOverGesture() {
    return engine::RaycastUI(engine::Input::mousePosition());
}

bool GesturesDetector::IsGestureOverUIObject() {
    return !GetUIObjectsOverGesture().empty();
}

bool GesturesDetector::IsPointOverUIObject(const engine::Canvas* canvas,
                                           engine::Vector2 screenPosition) {
    if (!canvas) {
        engine::Log::Error("GesturesDetector : IsPointOverUIObject needs a canvas");
        return false;
    }
    const engine::Transform* root = canvas->transform();
    auto hits = engine::RaycastUI(screenPosition);
    // The raycast takes only a point and may hit other canvases, so hits are filtered by ancestry.
    return std::any_of(hits.begin(), hits.end(), [root](const engine::RaycastResult& hit) {
        const engine::GameObject* go = hit.gameObject.get();
        return go && go->transform()->IsChildOf(root);
    });
}

}  // namespace Rezuvoro::Controls
