#pragma once
// Mouse callbacks for world objects with 2D colliders.
//
// A component implementing IMouseHandler on an object with a collider hears mouse button 0
// (which the first touch also drives) at the pointer's world position under Camera::main()
// ("Ignore Raycast" is skipped). Down goes to the collider under the pointer; drag (every frame
// while held) and up go to that same object wherever the pointer is; up-as-button only when
// released over it. Enter, over (every frame) and exit follow hovering; while the button is
// held only the pressed object gets them. The system is added with the event system
// (EventSystem::Get()) and runs right after it; the event system's SetEnabled switches it too.

#include "engine/core/engine.h"

namespace engine {

class IMouseHandler {
public:
    virtual ~IMouseHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseExit() {}
};

class MouseHandlerSystem : public EngineSystem {
public:
    static MouseHandlerSystem& Get();
    void BeginFrame() override;
    int Order() const override { return -890; }

private:
    Ref<GameObject> pressed_;
    Ref<GameObject> hovered_;
};

}  // namespace engine
