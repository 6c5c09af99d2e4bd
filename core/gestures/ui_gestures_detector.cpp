/*
 * Feeds gestures from UI pointer events instead of polling. Each press, drag or release becomes a
 * Touch that PassToListeners hands to the listeners in order. The detector is one of those
 * listeners: Start registers it, and its own OnTouch methods then follow a finger and report to
 * the receiver. _currentTouchFingerId is set while a finger is followed.
 */
#include "core/gestures/ui_gestures_detector.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Rezuvoro::Controls {

using engine::Vector3;

void UIGesturesDetector::Start() {
    // Until this runs, pointer events reach other listeners but start no gesture here. Listeners
    // added earlier are called before the detector itself.
    AddTouchesListener(this);
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->SetIgnoreParentGroups(true);
    } else {
        engine::Log::Warning(
            engine::Format("UIGesturesDetector : No CanvasGroup on '{0}'; add one so parent groups "
                           "do not block its pointer events",
                           gameObject()->name()));
    }
    // Read once: later touches keep using this camera even if another becomes the main one.
    _mainCamera = engine::Camera::main();
}

void UIGesturesDetector::OnDrag(engine::PointerEventData& data) {
    PassToListeners(data, Phase::Moved);
}
// Drag edges pass nothing on: the touch begins in OnPointerDown and ends in OnPointerUp.
void UIGesturesDetector::OnBeginDrag(engine::PointerEventData&) {}
void UIGesturesDetector::OnEndDrag(engine::PointerEventData&) {}
void UIGesturesDetector::OnPointerDown(engine::PointerEventData& data) {
    PassToListeners(data, Phase::Began);
}
void UIGesturesDetector::OnPointerUp(engine::PointerEventData& data) {
    PassToListeners(data, Phase::Ended);
}

void UIGesturesDetector::PassToListeners(const engine::PointerEventData& data, Phase phase) {
    engine::Touch touch;
    // The pointer id serves as finger id, which lets Follows tell fingers apart.
    touch.fingerId = data.pointerId;
    // A pointer off every element has no hit of its own; its event position still holds.
    touch.position = data.pointerCurrentRaycast.isValid()
                         ? data.pointerCurrentRaycast.screenPosition
                         : data.position;
    touch.phase = engine::TouchPhase::Began;
    touch.tapCount = 0;

    // A listener may destroy this detector during its call, so the reference is tested before the
    // member list is read again.
    engine::Ref<UIGesturesDetector> self(this);
    // Listeners may change the list while it is walked. With A, B and C listed, if A removes C, C
    // is still in the copy but fails the `listed` test and is not called; one that A adds waits
    // for the next event.
    auto pass = _touchesListeners;
    for (const auto& entry : pass) {
        if (!self) return;
        ITouchesListener* listener = entry.get();
        if (!listener) continue;
        bool listed = std::any_of(_touchesListeners.begin(), _touchesListeners.end(),
                                  [listener](const auto& l) { return l.raw() == listener; });
        if (!listed) continue;
        switch (phase) {
            case Phase::Began:
                listener->OnTouchBegan(touch);
                break;
            case Phase::Moved:
                listener->OnTouchMoved(touch);
                break;
            case Phase::Ended:
                listener->OnTouchEndedOrCanceled(touch);
                break;
        }
    }
}

bool UIGesturesDetector::Follows(const engine::Touch& touch) const {
    if (!_currentTouchFingerId) return false;
    // While finger 0 is followed, a touch of finger 1 is refused in single-touch mode and accepted
    // otherwise.
    return !allowSingleTouchOnly() || *_currentTouchFingerId == touch.fingerId;
}

void UIGesturesDetector::OnTouchBegan(const engine::Touch& touch) {
    // Outside single-touch mode a second finger takes over, replacing the followed id and the
    // start point.
    if (allowSingleTouchOnly() && _currentTouchFingerId) return;
    Vector3 world;
    if (!ScreenToWorld(_mainCamera.get(), touch.position, world)) return;
    _currentTouchFingerId = touch.fingerId;
    _swipeBegan = false;
    _touchDuration = 0;
    _touchStartWorldPos = world;
    if (auto* d = gesturesDelegate()) d->TouchStarted(this, _touchStartWorldPos);
}

void UIGesturesDetector::OnTouchMoved(const engine::Touch& touch) {
    Vector3 p;
    if (!Follows(touch) || !ScreenToWorld(_mainCamera.get(), touch.position, p)) return;
    TrackSwipe(p, SWIPE_INIT_TRESHOLD, swipeTreshold, _touchDuration, swipeDurationTreshold, _swipeBegan,
               _swipeInAction, this);
    if (auto* d = gesturesDelegate()) d->TouchMoved(this, p);
}

void UIGesturesDetector::OnTouchEndedOrCanceled(const engine::Touch& touch) {
    Vector3 q;
    if (!Follows(touch) || !ScreenToWorld(_mainCamera.get(), touch.position, q)) return;
    // A finger that moved past the threshold and returned to its start is no tap, since
    // _swipeBegan stays set.
    bool tap = !_swipeBegan && Vector3::Distance(q, _touchStartWorldPos) <= SWIPE_INIT_TRESHOLD;
    if (auto* d = gesturesDelegate(); d && tap) d->TapWasDetected(this);
    _swipeDirection = {};
    _swipeBegan = false;
    _swipeInAction = false;
    // Released before TouchFinished, so the receiver is called when no finger is followed any
    // more.
    _currentTouchFingerId.reset();
    if (auto* d = gesturesDelegate()) d->TouchFinished(this, q);
}

}  // namespace Rezuvoro::Controls
