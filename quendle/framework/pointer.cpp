#include "quendle/framework/pointer.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace GameScripts::Pointer {

bool IsDown() { return engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0); }

bool AnyPressHeld() {
    if (IsDown() || engine::Input::GetMouseButton(1) || engine::Input::GetMouseButton(2)) return true;
    for (int k = 0; k < static_cast<int>(engine::KeyCode::Count); ++k)
        if (engine::Input::GetKey(static_cast<engine::KeyCode>(k))) return true;
    return false;
}

engine::Vector3 WorldPosition(float yOffset, float z) {
    engine::Vector3 screen = engine::Input::mousePosition();
    if (engine::Input::touchCount() >= 2) {
        engine::Vector2 p = engine::Input::GetTouch(0).position;
        screen = {p.x, p.y, 0};
    }
    screen.y += yOffset;
    screen.z = z;
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ScreenToWorldPoint(screen) : engine::Vector3{};
}

}  // namespace GameScripts::Pointer
