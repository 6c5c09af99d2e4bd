/*
 * Sends mouse button 0 and hover callbacks to the 2D collider under the pointer, working from the
 * state in Input. Each frame finds the object hit, handles press, release or drag, and then
 * updates hovering. The pressed and hovered objects are remembered between frames, so releases and
 * exits reach the object that got the press or enter.
 */
#include "engine/input/mouse_handlers.h"

#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// Handlers are gathered as Refs before the first call, since a callback may add, remove or disable
// components. Each is checked again just before its turn.
void Send(GameObject* go, void (IMouseHandler::*fn)()) {
    if (!go) return;
    std::vector<Ref<Component>> handlers;
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<IMouseHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& r : handlers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) (dynamic_cast<IMouseHandler*>(c)->*fn)();
}

GameObject* ObjectUnderMouse() {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Vector3 screen = Input::mousePosition();
    Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    Collider2D* c = Physics2D::OverlapPoint(world, Physics2D::DefaultRaycastLayers);
    return c ? c->gameObject() : nullptr;
}

}  // namespace

MouseHandlerSystem& MouseHandlerSystem::Get() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetSystem<MouseHandlerSystem>()) return *s;
    return *e.AddSystem<MouseHandlerSystem>();
}

void MouseHandlerSystem::BeginFrame() {
    // While the event system is off, a press is forgotten without OnMouseUp and the hovered object
    // gets one exit.
    EventSystem* events = EventSystem::current();
    if (events && !events->enabled()) {
        pressed_ = nullptr;
        if (GameObject* old = hovered_.get()) {
            hovered_ = nullptr;
            Send(old, &IMouseHandler::OnMouseExit);
        }
        return;
    }
    Ref<GameObject> hit = ObjectUnderMouse();
    if (Input::GetMouseButtonDown(0)) {
        pressed_ = hit;
        Send(hit.get(), &IMouseHandler::OnMouseDown);
    } else if (Input::GetMouseButtonUp(0)) {
        // The press is cleared before the callbacks run, and the local Ref is tested again after
        // OnMouseUp, which may have destroyed the object.
        Ref<GameObject> pressed = pressed_;
        pressed_ = nullptr;
        Send(pressed.get(), &IMouseHandler::OnMouseUp);
        if (pressed && pressed == hit) Send(pressed.get(), &IMouseHandler::OnMouseUpAsButton);
    } else if (Input::GetMouseButton(0)) {
        // Dragging starts the frame after the press, as the down branch comes first. A press on
        // empty space leaves pressed_ null and sends nothing.
        Send(pressed_.get(), &IMouseHandler::OnMouseDrag);
    }

    // While held, only the pressed object hovers.
    if (Input::GetMouseButton(0) && hit != pressed_) hit = nullptr;
    if (hit == hovered_) {
        Send(hit.get(), &IMouseHandler::OnMouseOver);
        return;
    }
    Ref<GameObject> old = hovered_;
    // Stored before the callbacks, so they run with the new state in place. On a touch's first
    // frame the order is down, enter, over.
    hovered_ = hit;
    Send(old.get(), &IMouseHandler::OnMouseExit);
    Send(hit.get(), &IMouseHandler::OnMouseEnter);
    Send(hit.get(), &IMouseHandler::OnMouseOver);
}

}  // namespace engine
