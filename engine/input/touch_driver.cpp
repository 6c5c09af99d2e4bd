/*
 * Drives the input system as a finger would, one injected event and one host step at a time.
 * Because each step carries a single event for the finger, the input system has no reason to hold
 * it back a frame. Tap and Drag are built from the single-frame calls, and the last two functions
 * find screen points to aim at.
 */
#include "engine/input/touch_driver.h"

#include <algorithm>

#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

namespace {

// The pointer leads into the live touch list, so use it before the next step.
const Touch* FindTouch(int finger) {
    const auto& touches = Input::touches();
    auto it = std::find_if(touches.begin(), touches.end(), [finger](const Touch& t) { return t.fingerId == finger; });
    return it == touches.end() ? nullptr : &*it;
}

// An ended touch stays listed for the rest of its frame, hence the phase test. On failure the
// callers return without stepping a frame.
bool IsDown(int finger, const char* what) {
    const Touch* t = FindTouch(finger);
    if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) return true;
    Log::Error(Format("TouchDriver : {0} finger {1}, which is not down", what, finger));
    return false;
}

}  // namespace

void Press(TestHost& host, Vector2 screen, int finger) {
    EventSystem::Get();
    Input::InjectTouchBegin(finger, screen);
    host.Step();
}

void MoveTo(TestHost& host, Vector2 screen, int finger) {
    if (!IsDown(finger, "MoveTo")) return;
    Input::InjectTouchMove(finger, screen);
    host.Step();
}

void Release(TestHost& host, int finger) {
    if (!IsDown(finger, "Release")) return;
    // Ending at the current position adds no movement to the final frame.
    Input::InjectTouchEnd(finger, FindTouch(finger)->position);
    host.Step();
}

void Cancel(TestHost& host, int finger) {
    if (!IsDown(finger, "Cancel")) return;
    Input::InjectTouchCancel(finger);
    host.Step();
}

void Tap(TestHost& host, Vector2 screen, int finger) {
    Press(host, screen, finger);
    Release(host, finger);
}

void Drag(TestHost& host, Vector2 from, Vector2 to, int steps, int finger) {
    Press(host, from, finger);
    steps = std::max(1, steps);
    // Counting from 1 skips the pressed position and ends exactly on the target: x from 0 to 100
    // in 4 steps visits 25, 50, 75 and 100, six frames with press and release.
    for (int i = 1; i <= steps; ++i) MoveTo(host, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), finger);
    Release(host, finger);
}

Vector2 WorldToScreen(Vector3 world, Camera* cam) {
    if (!cam) {
        Log::Error("TouchDriver : WorldToScreen without a camera");
        return {};
    }
    return cam->WorldToScreenPoint(world);
}

Vector2 CenterOf(RectTransform* rect) {
    if (!rect) {
        Log::Error("TouchDriver : CenterOf a null rect");
        return {};
    }
    // Layout must run first, or the rect read below could be out of date.
    Canvas::ForceUpdateCanvases();
    Canvas* canvas = rect->gameObject()->GetComponentInParent<Canvas>(true);
    Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    Vector3 world = rect->TransformPoint(rect->rect().center());
    return RectTransformUtility::WorldToScreenPoint(cam, world);
}

}  // namespace engine::testing
