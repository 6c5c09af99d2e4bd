/*
 * Lets the user reorder rows by dragging. BeginDrag records the rows' positions, hides the dragged
 * row, shows a DragAC copy in its place and closes the gap; OnDrag passes movement on to that
 * copy. EndDrag picks the new index from the pointer's height, moves the real row there, sends the
 * copy to the slot and reopens the row. Touches on the rows stay blocked from the start of a drag
 * until the closing step, which also reports the change.
 */
#include "shell/ui/list_of_draggable_elements_vc.h"

#include <typeinfo>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace Shell {

namespace {
// Components of the listed classes, on the copy and its children.
void RemoveComponents(engine::RectTransform* root, const std::vector<std::type_index>& types) {
    if (!root) return;
    for (engine::Component* c : root->gameObject()->GetComponentsInChildren<engine::Component>(true))
        for (const auto& type : types)
            if (std::type_index(typeid(*c)) == type) {
                // The component is gone after this call, so the inner loop must stop before it
                // reads the type again. The comparison is on the exact class: an object of a
                // derived class is kept unless that class is listed too.
                engine::DestroyImmediate(c);
                break;
            }
}

// Screen y of a world point: through the main camera, or as is over an overlay canvas.
float ScreenY(engine::Vector3 world) {
    if (auto* camera = engine::Camera::main()) return camera->WorldToScreenPoint(world).y;
    return world.y;
}
}  // namespace

// Takes direct children in child order and skips those without the interface. Positions in the
// result match sibling indices as long as the children are all draggable elements, which EndDrag
// relies on.
std::vector<ListOfDraggableElementsVC::IDraggableElement*> ListOfDraggableElementsVC::Elements() const {
    std::vector<IDraggableElement*> out;
    if (auto* parent = _parentForDraggableElements.get())
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* element = parent->GetChild(i)->gameObject()->GetComponent<IDraggableElement>())
                out.push_back(element);
    return out;
}

void ListOfDraggableElementsVC::Setup(std::function<void()> elementPositionChangedCallback) {
    _elementPositionChangedCallback = std::move(elementPositionChangedCallback);
    auto* parent = _parentForDraggableElements.get();
    if (!parent) {
        engine::Log::Error("ListOfDraggableElementsVC : no elements parent; set _parentForDraggableElements");
        return;
    }
    engine::Ref<ListOfDraggableElementsVC> self(this);
    // Wraps a member handler in a callback that tests the list reference first, since an element
    // may call it after the list is gone.
    auto call = [self](void (ListOfDraggableElementsVC::*handler)(engine::GameObject*)) {
        return [self, handler](engine::GameObject* go) {
            if (self) (self.get()->*handler)(go);
        };
    };
    for (IDraggableElement* element : parent->GetComponentsInChildren<IDraggableElement>())
        element->SetDraggableCallbacks(call(&ListOfDraggableElementsVC::BeginDrag),
                                       call(&ListOfDraggableElementsVC::OnDrag),
                                       call(&ListOfDraggableElementsVC::EndDrag));
}

void ListOfDraggableElementsVC::BeginDrag(engine::GameObject* draggableObj) {
    engine::Log::Info("BeginDrag");
    if (_someCellIsAlreadyDrag || !draggableObj) return;
    // The flag drops in EndDrag before the row has finished growing back, so the previous row may
    // still be partly collapsed. Its size and scale are put back before the saved size is
    // overwritten.
    if (auto* previous = _currentDraggableCell.get()) {
        previous->SetSizeDelta({_objSizeBeforeDrag.x, _objSizeBeforeDrag.y});
        previous->SetLocalScale({1, 1, 0});
    }
    auto* rect = dynamic_cast<engine::RectTransform*>(draggableObj->transform());
    if (!rect) return;
    _someCellIsAlreadyDrag = true;
    _currentDraggableCell = rect;
    _objSizeBeforeDrag = {rect->sizeDelta().x, rect->sizeDelta().y, 0};
    _draggableCellSiblingIndex = rect->GetSiblingIndex();

    std::vector<IDraggableElement*> elements = Elements();
    for (IDraggableElement* element : elements) element->SetBlockTouches(false);
    // Slot positions are taken while the rows are still at rest. EndDrag aims the copy at one of
    // them, because live positions shift as the gap closes and opens.
    _startPositions.clear();
    for (IDraggableElement* element : elements) {
        _startPositions.push_back(element->GetGameObject()->transform()->position());
        element->SetBlockTouches(true);
    }

    engine::GameObject* copy = engine::Instantiate(_dragACPrefab, transform()->parent());
    DragAC* drag = copy ? copy->GetComponent<DragAC>() : nullptr;
    if (drag) {
        _dragAC = drag;
        drag->Setup<>(rect);
        // Strips the listed components from the copy before its animation starts, leaving the
        // original row untouched.
        RemoveComponents(drag->ClonedObjectRT(), _componentsToRemove);
        drag->SetProperties(_dragAnimationProperties);
        drag->StartRoutine(drag->PlayDragBeginDefaultAnimation());
    } else {
        engine::Log::Error("ListOfDraggableElementsVC : the drag template holds no DragAC; set _dragACPrefab");
    }
    // Zero scale hides the row but keeps it in the hierarchy, so its sibling index and callbacks
    // survive the drag.
    rect->SetLocalScale({0, 0, 0});
    engine::Ref<engine::RectTransform> cell(rect);
    // Shrinks past zero to cancel one spacing as well: with a spacing of 12 the height ends at
    // -12, and -12 + 12 leaves no gap.
    engine::Tween::Value(rect->sizeDelta().y, -_elementSpacing, _shiftElementsDuration,
                         [cell](float h) {
                             if (auto* r = cell.get()) r->SetSizeDelta({r->sizeDelta().x, h});
                         })
        .SetTarget(gameObject());
}

void ListOfDraggableElementsVC::OnDrag(engine::GameObject*) {
    if (auto* drag = _dragAC.get()) drag->PlayOnDragAnimation();
}

void ListOfDraggableElementsVC::EndDrag(engine::GameObject* draggableObj) {
    auto* rect = _currentDraggableCell.get();
    if (!_someCellIsAlreadyDrag || !rect || !draggableObj) return;
    const float pointerY = engine::Input::mousePosition().y;
    std::vector<IDraggableElement*> elements = Elements();
    std::vector<float> ys;
    for (IDraggableElement* element : elements) ys.push_back(ScreenY(element->GetGameObject()->transform()->position()));
    if (ys.empty()) return;
    const int last = static_cast<int>(ys.size()) - 1;
    int k = 0;
    // Screen y grows upwards, so a pointer above the first row means index 0 and one below the
    // last row means the last index.
    if (pointerY > ys.front()) {
        k = 0;
    } else if (pointerY < ys.back()) {
        k = last;
    } else {
        // Counts the rows above the pointer, leaving out the dragged one. With rows at 500, 400,
        // 300 and 200, row 0 dragged and the pointer at 350, just the row at 400 counts, so k is
        // 1. The last row can be left out because the pointer is known not to be below it.
        for (int j = 0; j < last; ++j)
            if (j != _draggableCellSiblingIndex && pointerY < ys[static_cast<size_t>(j)]) ++k;
    }
    rect->SetSiblingIndex(k);
    _someCellIsAlreadyDrag = false;

    engine::Ref<ListOfDraggableElementsVC> self(this);
    engine::Ref<engine::RectTransform> cell(rect);
    // May run after the drop animation, when the row or the list could be gone, so both are tested
    // through references.
    auto finish = [self, cell] {
        if (auto* r = cell.get()) r->SetLocalScale({1, 1, 0});
        if (!self) return;
        for (IDraggableElement* element : self->Elements()) element->SetBlockTouches(false);
        self->_someCellIsAlreadyDrag = false;
        if (self->_elementPositionChangedCallback) self->_elementPositionChangedCallback();
    };
    engine::Vector3 target = k < static_cast<int>(_startPositions.size()) ? _startPositions[static_cast<size_t>(k)]
                                                                         : rect->position();
    // Without a copy there is no animation to wait for; finishing at once still unblocks the rows
    // and reports the change.
    if (auto* drag = _dragAC.get()) drag->StartRoutine(drag->PlayDragEndDefaultAnimation(target, finish));
    else finish();

    // The gap may still be closing: that tween runs on the list's object.
    engine::Tween::Kill(gameObject());
    engine::Tween::Kill(draggableObj);
    // Starts from the current height, so a quick release reverses a half-closed gap smoothly: a
    // row of 100 that has shrunk to 40 grows from 40 back to 100.
    engine::Tween::Value(rect->sizeDelta().y, _objSizeBeforeDrag.y, _shiftElementsDuration,
                         [cell](float h) {
                             if (auto* r = cell.get()) r->SetSizeDelta({r->sizeDelta().x, h});
                         })
        .SetTarget(draggableObj);
}

}  // namespace Shell
