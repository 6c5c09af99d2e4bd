#pragma once
// Pointer events as the event system hands them to UI components. A component receives an
// event by implementing the matching handler interface; the event system finds handlers with
// dynamic_cast on the components of the object it hit (or the nearest ancestor that handles it).

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

// One hit of a pointer raycast. Screen positions are pixels, origin bottom-left.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Vector2 screenPosition;
    Vector3 worldPosition;
    float distance = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;  // draw order within its canvas; higher is drawn later (on top)
    bool isValid() const { return gameObject.alive(); }
};

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;    // wheel movement, for scroll handlers
    PointerButton button = PointerButton::Left;
    int clickCount = 0;
    float clickTime = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerEnter;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    // A handler marks the event used so that others can tell.
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

  private:
    bool used_ = false;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

// Sent on press to whatever may be dragged, before the drag threshold is passed.
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};

class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine
