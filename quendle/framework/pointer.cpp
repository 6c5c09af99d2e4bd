/*
 * Answers press and position queries from the engine's current touch and mouse state, keeping
 * nothing between calls.
 */
#include "quendle/framework/pointer.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace GameScripts::Pointer {

bool IsDown() { return engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0); }

namespace {

// The result points into the engine's touch list, so use it at once and don't store it.
const engine::Touch* TouchOf(int finger) {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.fingerId == finger) return &t;
    return nullptr;
}

}  // namespace

bool IsDown(int pointerId) {
    // Must come before the negative test, since kAnyPointer is negative too and would be read as
    // the mouse.
    if (pointerId == kAnyPointer) return IsDown();
    if (pointerId < 0) return engine::Input::GetMouseButton(0);
    const engine::Touch* t = TouchOf(pointerId);
    return t && t->phase != engine::TouchPhase::Ended && t->phase != engine::TouchPhase::Canceled;
}

bool AnyPressHeld() {
    if (IsDown() || engine::Input::GetMouseButton(1) || engine::Input::GetMouseButton(2)) return true;
    for (int k = 0; k < static_cast<int>(engine::KeyCode::Count); ++k)
        if (engine::Input::GetKey(static_cast<engine::KeyCode>(k))) return true;
    return false;
}

engine::Vector3 WorldPosition(float yOffset, float z) { return WorldPosition(yOffset, z, kAnyPointer); }

engine::Vector3 WorldPosition(float yOffset, float z, int pointerId) {
    engine::Vector3 screen = engine::Input::mousePosition();
    // Sources are tried in order: the named finger, the first of several touches, then the mouse
    // position, which also serves a single unnamed touch.
    const engine::Touch* own = pointerId >= 0 ? TouchOf(pointerId) : nullptr;
    if (own) {
        screen = {own->position.x, own->position.y, 0};
    } else if (engine::Input::touchCount() >= 2) {
        engine::Vector2 p = engine::Input::GetTouch(0).position;
        screen = {p.x, p.y, 0};
    }
    // The offset is added in pixels before conversion, so its world length depends on the camera.
    screen.y += yOffset;
    screen.z = z;
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ScreenToWorldPoint(screen) : engine::Vector3{};
}

}  // namespace GameScripts::Pointer
