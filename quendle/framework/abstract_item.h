#pragma once
// The base of every draggable piece.
//
// The event system's begin-drag, drag and end-drag on the piece's collider reach OnBeginDrag,
// OnDrag and OnEndDrag (a kind overrides them and calls the base as it needs; a kind that picks a
// new place on drop sets CurrentPlace before calling the base OnEndDrag). Only one piece of the
// scene is held at a time. A held piece follows the pointer; on release it snaps into
// CurrentPlace (position and scale stepped over about half a second) and the place decides with
// TryPlaceItem. A pick points CurrentPlace at the home place, or the first empty place of the
// home's container, so a piece dropped nowhere goes back to the panel; when neither has room the
// piece goes back where it came from.
//
// A piece is held by the pointer (finger or mouse) whose drag picked it: only that pointer moves
// it, drops it and lets it go, and it follows that finger when several touch. A finger that pressed
// a piece while another was held carries that piece in its events without holding it, so places
// take a dropped piece only through HeldBy.
//
// Controllers wire a pick to DisableRaycastTarget and a drop to SetRaycastTarget: while one
// piece is held every piece is on the "Ignore Raycast" layer, so the drop reaches the place under
// the pointer.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/pointer.h"

namespace GameScripts::Abstractions {

class AbstractItem : public engine::Component, public IItem {
public:
    static constexpr float c_snapDuration = 0.5f;

    // ---- IItem ----
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    std::shared_ptr<IItemData> ItemData() const override { return _itemData; }
    void SetItemData(std::shared_ptr<IItemData> data) override { _itemData = std::move(data); }
    IItemPlace* CurrentPlace() const override { return _currentPlace.get(); }
    void SetCurrentPlace(IItemPlace* place) override { _currentPlace = place; }
    IItemPlace* DefaultPlace() const override { return _defaultPlace.get(); }
    void SetDefaultPlace(IItemPlace* place) override { _defaultPlace = place; }
    engine::Vector3 ScaleStep() const override { return _scaleStep; }
    void SetScaleStep(engine::Vector3 step) override { _scaleStep = step; }
    float MoveStep() const override { return _moveStep; }
    void SetMoveStep(float step) override { _moveStep = step; }
    bool IsDisabled() const override { return _isDisabled; }
    void SetIsDisabled(bool disabled) override { _isDisabled = disabled; }
    engine::SpriteRenderer* Sr() const override { return _sr.get(); }
    void SetSr(engine::SpriteRenderer* renderer) override { _sr = renderer; }
    void SetData() override = 0;
    // The snap into CurrentPlace; nothing while disabled or without a place.
    void SetPosition() override;
    void SetPosition(engine::Vector2 position) override;
    void SetRaycast(bool set) override;
    int SubscribeOnPicked(std::function<void()> handler) override;
    void UnsubscribeOnPicked(int token) override { _onPicked.Remove(token); }
    int SubscribeOnDropped(std::function<void()> handler) override;
    void UnsubscribeOnDropped(int token) override { _onDropped.Remove(token); }

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- drag, from the event system or (without data) from the per-frame release check ----
    virtual engine::Vector3 GetConvertMousePosition();
    virtual bool CanBeginDrag();
    virtual bool CanOnDrag();
    virtual bool CanEndDrag();
    virtual void OnBeginDrag(engine::PointerEventData* eventData);
    virtual void OnDrag(engine::PointerEventData* eventData);
    virtual void OnEndDrag(engine::PointerEventData* eventData);
    virtual void PickEvent();
    virtual void DropEvent();
    // One frame of the snap.
    virtual void Transition();
    // Steps that finish the snap in about targetDelay seconds at the current frame time.
    virtual void CalculateSteps(float targetDelay);
    virtual void PlayTapSound();
    virtual void PlayUnTapSound();

    void Disable();
    void Enable();
    engine::Vector3 GetMousePosInWorldCoord(float yOffset);

    static bool SomeItemIsAlreadyPicked() { return s_someItemIsAlreadyPicked; }
    bool isPicked() const { return _isPicked; }
    // Picked, by this pointer or without one named.
    bool IsHeldBy(int pointerId) const;
    // The piece (as a T) that the drop event's pointer holds; null when it holds none.
    template <class T = AbstractItem>
    static T* HeldBy(const engine::PointerEventData& eventData) {
        engine::GameObject* dragged = eventData.pointerDrag.get();
        AbstractItem* item = dragged ? dragged->GetComponent<AbstractItem>() : nullptr;
        return item && item->IsHeldBy(eventData.pointerId) ? dynamic_cast<T*>(item) : nullptr;
    }
    bool isSnapping() const { return _isMoving || _isScaling; }
    engine::Vector3 targetPosition() const { return _targetPos; }
    engine::Vector3 targetScale() const { return _targetScale; }

    // Editor-set.
    bool IsComposite = false;
    engine::Ref<engine::Renderer> _textMesh;
    float _zCoor = 0;

protected:
    void ShiftSortingOrder(int delta);

    std::shared_ptr<IItemData> _itemData;
    engine::InterfaceRef<IItemPlace> _currentPlace;
    engine::InterfaceRef<IItemPlace> _defaultPlace;
    engine::Vector3 _scaleStep;
    float _moveStep = 0;
    bool _isDisabled = false;
    engine::Ref<engine::SpriteRenderer> _sr;
    std::vector<engine::Ref<engine::SpriteRenderer>> _childrenRenderers;
    int _thisLayer = 0;
    bool _isMoving = false;
    bool _isScaling = false;
    bool _firstSetup = true;
    bool _isWaitingMoveEnd = false;
    engine::Vector3 _targetScale = engine::Vector3::One();
    engine::Vector3 _targetPos;
    float _moveDuration = 0.5f;
    bool _isPicked = false;

private:
    friend class ItemDragRelay;
    engine::Routine LowerSortingOrderAfterMove();
    engine::Routine WaitForMovementStop();

    engine::Event<> _onPicked;
    engine::Event<> _onDropped;
    // The pending un-tap sound of the running snap.
    engine::RoutineHandle _movementStop;
    // The pointer whose drag picked the piece, until the drop's handlers have run; any while
    // picked by a call without an event.
    int _heldBy = Pointer::kAnyPointer;
    static inline bool s_someItemIsAlreadyPicked = false;
};

// Hands the event system's drag calls on a piece's object to its AbstractItem; the piece adds
// it when it is created.
class ItemDragRelay : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    engine::Ref<AbstractItem> item;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
};

}  // namespace GameScripts::Abstractions
