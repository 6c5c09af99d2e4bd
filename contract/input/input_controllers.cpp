/*
 * Turns raw touches or mouse state into gestures in world units and reports them to a delegate.
 * Each Update reads one device, and both readers feed the same three steps, TouchBegin, TouchMove
 * and TouchEnd, which convert the screen point through the main camera before calling the
 * delegate. The flag _touchInAction links them: it is set by a successful begin and cleared by an
 * end or by deactivation. The controller half finds the detector on its own object and forwards
 * blocking to it.
 */
#include "contract/input/input_controllers.h"

#include <algorithm>
#include <cmath>

#include "core/gestures/gestures_detector.h"
#include "engine/input/event_system.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"

namespace Kestrova {

using engine::Vector2;
using engine::Vector3;

void LogicGameInputController::Start() {
    _gesturesDetector = GetComponent<IGesturesDetector>();
    if (!_gesturesDetector.get())
        engine::Log::Error(engine::Format(
            "LogicGameInputController : No gestures detector on '{0}'; add an AllDevicesGesturesDetector",
            gameObject()->name()));
}

void LogicGameInputController::BlockInput(bool block) {
    // Looks again when the handle is empty, so blocking works even before Start has run.
    if (!_gesturesDetector.get()) _gesturesDetector = GetComponent<IGesturesDetector>();
    if (auto* d = _gesturesDetector.get()) {
        d->BlockInput(block);
        return;
    }
    engine::Log::Error("LogicGameInputController : BlockInput without a gestures detector");
}

AllDevicesGesturesDetector::DeviceType AllDevicesGesturesDetector::DefaultDeviceType() {
    return engine::Application::IsMobilePlatform() ? DeviceType::Handheld : DeviceType::Desktop;
}

// Blocking works by deactivation: Update stops, and OnDisable drops the touch. Unblocking must
// therefore come from a direct call, since the object gets no updates of its own meanwhile.
void AllDevicesGesturesDetector::BlockInput(bool block) { gameObject()->SetActive(!block); }

// The delegate gets no TouchFinished for a touch dropped here. A finger or button still held after
// reactivation is ignored, because a touch starts only from a fresh press.
void AllDevicesGesturesDetector::OnDisable() {
    _swipeDirection = {};
    _touchInAction = _swipeBegan = _swipeInAction = false;
}

void AllDevicesGesturesDetector::Update() {
    switch (deviceType) {
        case DeviceType::Handheld: HandleTouches(); break;
        case DeviceType::Desktop:
        case DeviceType::Unknown: HandleMouse(); break;
        case DeviceType::Console: break;
    }
    // Time is added after input is handled, so a move sees the time up to the previous frame: at
    // 0.1 s a frame, a move three frames after the begin sees 0.3.
    if (_touchInAction) _touchDuration += engine::Time::deltaTime();
}

void AllDevicesGesturesDetector::HandleTouches() {
    const auto& touches = engine::Input::touches();
    if (touches.empty()) return;
    if (_touchInAction) {
        // Matches by finger id, not list position, so other fingers coming and going do not
        // disturb the followed touch.
        auto it = std::find_if(touches.begin(), touches.end(),
                               [this](const engine::Touch& t) { return t.fingerId == _followedFingerId; });
        if (it == touches.end()) {
            // The finger vanished without an end: close the touch where it was last seen.
            TouchEnd(_lastScreenPosition);
            return;
        }
        switch (it->phase) {
            case engine::TouchPhase::Moved: TouchMove(it->position); return;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: TouchEnd(it->position); return;
            case engine::TouchPhase::Began: break;  // a new touch with the same finger
            case engine::TouchPhase::Stationary: return;
        }
    }
    const engine::Touch& first = touches.front();
    // Only the frame of the press can start a touch. A finger that went down on a UI element and
    // slides onto the game is past Began by then, so it stays ignored.
    if (first.phase != engine::TouchPhase::Began) return;
    if (engine::EventSystem::IsPointerOverGameObject(first.fingerId)) return;
    TouchBegin(first.position, first.fingerId);
}

void AllDevicesGesturesDetector::HandleMouse() {
    Vector3 mouse = engine::Input::mousePosition();
    Vector2 screen{mouse.x, mouse.y};
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press over the UI leaves _touchInAction false, so the hold and release checks below
        // skip it until the next press.
        if (!engine::EventSystem::IsPointerOverGameObject(-1)) TouchBegin(screen, 0);
    } else if (engine::Input::GetMouseButton(0) && _touchInAction) {
        TouchMove(screen);
    }
    // A separate test, not an else branch, so a press and release within one frame gives both a
    // begin and an end.
    if (engine::Input::GetMouseButtonUp(0) && _touchInAction) TouchEnd(screen);
}

void AllDevicesGesturesDetector::TouchBegin(Vector2 screen, int fingerId) {
    Vector3 world;
    // Converted before any field changes: if it fails, no touch starts and the state stays as it
    // was.
    if (!ScreenToWorld(engine::Camera::main(), screen, world)) return;
    _lastScreenPosition = screen;
    _touchInAction = true;
    _swipeBegan = false;
    _swipeInAction = false;
    _swipeDirection = {};
    _touchDuration = 0;
    _followedFingerId = fingerId;
    _touchStartWorldPos = world;
    // Called last, so a delegate that blocks input from here has its reset kept; nothing after it
    // sets the fields again.
    if (auto* d = gesturesDelegate()) d->TouchStarted(Sender(), world);
}

void AllDevicesGesturesDetector::TouchMove(Vector2 screen) {
    Vector3 p;
    if (!ScreenToWorld(engine::Camera::main(), screen, p)) return;
    // Kept for HandleTouches, which ends a vanished finger at this point.
    _lastScreenPosition = screen;
    TrackSwipe(p, SWIPE_INIT_TRESHOLD, swipeTreshold, _touchDuration, swipeDurationTreshold, _swipeBegan,
               _swipeInAction, Sender());
    if (auto* d = gesturesDelegate()) d->TouchMoved(Sender(), p);
}

void AllDevicesGesturesDetector::TouchEnd(Vector2 screen) {
    Vector3 q;
    // With no world point for the end, the start stands in; the distance is then 0, and the touch
    // counts as a tap unless a swipe began.
    if (!ScreenToWorld(engine::Camera::main(), screen, q)) q = _touchStartWorldPos;
    // Only the start and end points are compared: ending 0.06 across and 0.07 up is about 0.09
    // away and a tap, while 0.1 each way is about 0.14 and not.
    bool tap = !_swipeBegan && Vector3::Distance(q, _touchStartWorldPos) <= SWIPE_INIT_TRESHOLD;
    // The tap goes out before the state is cleared, so its handler still sees touchInAction() as
    // true.
    if (auto* d = gesturesDelegate(); d && tap) d->TapWasDetected(Sender());
    _swipeDirection = {};
    _touchInAction = _swipeBegan = _swipeInAction = false;
    // The delegate is fetched again because the tap handler may have changed it. By now the swipe
    // direction is reset, so a handler that needs it must read it earlier.
    if (auto* d = gesturesDelegate()) d->TouchFinished(Sender(), q);
}

// Static forwards to the core detector, so both classes give the same answer about the UI.
bool AllDevicesGesturesDetector::IsGestureOverUIObject() {
    return Rezuvoro::Controls::GesturesDetector::IsGestureOverUIObject();
}

bool AllDevicesGesturesDetector::IsPointOverUIObject(const engine::Canvas* canvas, Vector2 screenPosition) {
    return Rezuvoro::Controls::GesturesDetector::IsPointOverUIObject(canvas, screenPosition);
}

}  // namespace Kestrova
