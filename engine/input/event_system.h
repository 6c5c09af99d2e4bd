#pragma once
// Pointer events for UI graphics and 2D colliders.
//
// The event system is an EngineSystem added on first use (EventSystem::Get(), or by a
// Physics2DRaycaster waking up); it serves every loaded scene. Each frame, right after the
// InputSystem, it takes every touch as a pointer (id = finger), or the mouse (id -1, button 0)
// when there are no touches, finds what lies under it and sends the handler interfaces of
// engine/ui/event_handlers.h: UI graphics first (RaycastUI), then colliders seen by cameras
// with a Physics2DRaycaster (higher camera depth first; within a camera smaller z, then higher
// renderer sortingOrder). Events go to the first object up the parent chain that handles them;
// enter and exit go to every object of the chain that changed.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Camera;

// Lets the event system hit the 2D colliders its camera (on the same object) shows. Layers
// outside eventMask or the camera's cullingMask, and "Ignore Raycast", are skipped.
class Physics2DRaycaster : public Component {
public:
    int eventMask() const { return event_mask_; }
    void SetEventMask(int mask) { event_mask_ = mask; }
    Camera* eventCamera() const;

    // Appends the colliders under a screen point, topmost first.
    void Raycast(Vector2 screen, std::vector<RaycastResult>& out) const;

    void Awake() override;

private:
    int event_mask_ = ~0;
};

class EventSystem : public EngineSystem {
public:
    // Adds the event system (and the world mouse callbacks, see mouse_handlers.h) if absent.
    static EventSystem& Get();
    // The current engine's event system, or null.
    static EventSystem* current();

    void BeginFrame() override;
    int Order() const override { return -900; }

    // Off: pointers in progress are cancelled at the next frame and input is ignored.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Pixels a pressed pointer moves before a drag begins.
    int pixelDragThreshold() const { return drag_threshold_; }
    void SetPixelDragThreshold(int pixels) { drag_threshold_ = pixels; }

    // Mouse wheel movement, sent to the scroll handler under the mouse next frame.
    static void InjectScroll(Vector2 delta);

    // Whether the pointer (a finger id, or -1 for the mouse) is over a UI raycast target.
    static bool IsPointerOverGameObject(int pointerId = -1);
    // Everything under a screen point, topmost first: UI hits, then collider hits.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;
        Ref<GameObject> last_press;  // for click counts
        bool pressed = false;
        bool seen = false;
    };
    Pointer* Find(int id);
    Pointer& Add(int id, Vector2 position);
    void Raycast(Pointer& p);
    void Press(Pointer& p);
    void Release(Pointer& p, bool cancelled);
    void Drag(Pointer& p);
    void Hover(Pointer& p, GameObject* target);
    void CancelAll();
    void ProcessTouches();
    void ProcessMouse();
    void ProcessScroll();

    bool enabled_ = true;
    int drag_threshold_ = 10;
    std::vector<std::unique_ptr<Pointer>> pointers_;
    Vector2 scroll_;
    bool mouse_active_ = false;
    Vector2 mouse_rest_;
};

}  // namespace engine
