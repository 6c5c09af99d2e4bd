#pragma once
// A vertical list whose elements the user reorders by dragging: a drag copy follows the
// pointer while the element's gap closes; on release the element takes the slot under the
// pointer and the copy flies there.
//
//   list->Setup([] { SaveOrder(); });
//
// _parentForDraggableElements holds the elements (top to bottom) in a vertical layout; each
// element implements IDraggableElement and calls the three callbacks on its own drag events.

#include <functional>
#include <typeindex>
#include <vector>

#include "engine/core/engine.h"
#include "shell/ui/move_obj_ac.h"

namespace engine {
class RectTransform;
}

namespace Shell {

class ListOfDraggableElementsVC : public engine::Component {
public:
    class IDraggableElement {
    public:
        using DragCallback = std::function<void(engine::GameObject*)>;
        virtual ~IDraggableElement() = default;
        virtual void SetDraggableCallbacks(DragCallback beginDrag, DragCallback onDrag, DragCallback endDrag) = 0;
        virtual engine::GameObject* GetGameObject() = 0;
        virtual void SetBlockTouches(bool block) = 0;
    };

    // Set by the scene builder.
    engine::Ref<engine::RectTransform> _parentForDraggableElements;
    float _elementSpacing = 0;
    float _shiftElementsDuration = 0.2f;
    engine::Template _dragACPrefab;
    DragAC::Properties _dragAnimationProperties;

    void Setup(std::function<void()> elementPositionChangedCallback);
    void SetComponentsToRemoveFromDraggableElements(std::vector<std::type_index> componentsToRemove) {
        _componentsToRemove = std::move(componentsToRemove);
    }

    void BeginDrag(engine::GameObject* draggableObj);
    void OnDrag(engine::GameObject* draggableObj);
    void EndDrag(engine::GameObject* draggableObj);

    bool someCellIsAlreadyDrag() const { return _someCellIsAlreadyDrag; }

private:
    std::vector<IDraggableElement*> Elements() const;

    std::function<void()> _elementPositionChangedCallback;
    engine::Ref<engine::RectTransform> _currentDraggableCell;
    int _draggableCellSiblingIndex = 0;
    std::vector<engine::Vector3> _startPositions;
    engine::Ref<DragAC> _dragAC;
    engine::Vector3 _objSizeBeforeDrag{};
    bool _someCellIsAlreadyDrag = false;
    std::vector<std::type_index> _componentsToRemove;
};

}  // namespace Shell
