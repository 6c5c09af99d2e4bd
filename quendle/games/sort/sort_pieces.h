#pragma once
// Balls, ball slots and tubes of the ball-sort kind.
//
// A tube keeps a stack of slots, bottom first, one per ball it holds; slots come from a pool
// shared by the tubes of one build and go back to it when their ball leaves. Balls take no
// pointer input (they sit on "Ignore Raycast"): a tap reaches the tube behind them, and the tubes
// manager decides what it means.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/object_pool.h"
#include "quendle/framework/place_panel.h"

namespace GameScripts::Sort {

class SortPlaceContainer;

class SortItem : public Abstractions::AbstractItem {
public:
    engine::Ref<SortPlaceContainer> CurrentContainer;
    int Representation = 0;
    bool IsRaised = false;
    engine::Color DefaultColor = engine::Color::White();

    // World height of the ball's picture.
    float Height() const;

    void SetData() override {}
    // Fits the ball to its slot and puts it there at once.
    void SetPosition() override;
    using Abstractions::AbstractItem::SetPosition;
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void Pick() { PickEvent(); }
    void Drop() { DropEvent(); }
    void RaiseSortingOrder(int delta) { ShiftSortingOrder(delta); }
};

class SortItemPlace : public engine::Component, public IItemPlace {
public:
    IItem* ItemInPlace() const override { return _itemInPlace.get(); }
    void SetItemInPlace(IItem* item) override { _itemInPlace = item; }
    bool IsEmpty() const override { return _isEmpty; }
    void SetIsEmpty(bool empty) override { _isEmpty = empty; }
    bool IsPanelPlace() const override { return false; }
    void SetIsPanelPlace(bool) override {}
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    float Width() const override;
    float Height() const override;
    engine::Vector3 GetPosition() const override { return transform()->position(); }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    IPlaceContainer* PlaceContainer() const override { return nullptr; }
    void SetPlaceContainer(IPlaceContainer*) override {}
    void TryPlaceItem(IItem* item) override;
    void RemoveItem() override;

    SortItem* Ball() const;

private:
    engine::InterfaceRef<IItem> _itemInPlace;
    bool _isEmpty = true;
    bool _isActive = false;
};

class SortPlaceContainer : public AbstractPlaceContainer, public engine::IPointerClickHandler {
public:
    static constexpr float c_lowerDuration = 0.1f;
    static constexpr float c_raiseDuration = 0.1f;
    static constexpr float c_jumpDuration = 0.3f;
    static constexpr float c_jumpPower = 1.0f;
    // A lowering that finds a ball still jumping here waits this long first.
    static constexpr float c_jumpingLowerWait = 0.1f;

    engine::Event<SortPlaceContainer*> OnClicked;
    engine::Event<> OnItemPlaced;
    // Shared by the tubes of one build; set by the tubes manager.
    std::shared_ptr<ObjectPooler> Pool;
    // Where returned slots wait; set by the tubes manager.
    engine::Ref<engine::GameObject> PoolRoot;
    int Number = 0;
    float Width = 1;
    int MaxPlaces = 0;
    std::vector<int> StartingItems;
    // Editor-set, optional; shown and hidden by ShowMarker and CloseMarker.
    engine::Ref<engine::GameObject> _marker;

    bool NotEmpty() const { return !_sortItemPlaces.empty(); }
    bool IsEmpty() const { return _sortItemPlaces.empty(); }
    bool HasCapacity() const { return static_cast<int>(_sortItemPlaces.size()) < MaxPlaces; }
    int SlotCount() const { return static_cast<int>(_sortItemPlaces.size()); }
    // World position of the top slot; the tube's own position when it is empty.
    engine::Vector3 TopBallPos() const;
    // Slots bottom first; every one holds a ball.
    std::vector<SortItemPlace*> ItemPlaces() const;
    std::vector<SortItem*> Balls() const;
    float RaisedBallY() const { return _raisedBallYPosGlobal; }
    bool IsJumping() const { return _isJumping; }

    void Start() override;
    // A new top slot for the item, when the tube has room; false (nothing changes) otherwise.
    bool TryPlaceItem(IItem* item);
    void TryPlaceItemInFirstEmptyPlace(IItem* item) override { (void)TryPlaceItem(item); }
    void OnDrop(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    SortItemPlace* SpawnNewPlace();
    void PlaceItem(SortItemPlace* slot, IItem* item);
    void CommonItemPlaceActions(IItem* item);
    // The top slot goes back to the pool; its ball stays where it is.
    void RemoveItem();
    // Every slot back to the pool, for the end of a build.
    void ReturnAllPlaces();

    bool TryGetTopNotRaisedItem(SortItem*& ball) const;
    // Lifts the top run of equal balls that are not raised yet; top ball first.
    std::vector<SortItem*> RaiseBalls();
    bool AllMatch() const;
    // Full and of one colour.
    bool AllMatchAndNotEmpty() const;
    // The raised balls, bottom first.
    std::vector<SortItem*> GetRaisedItems() const;
    void LowerBalls();
    void ShowMarker();
    void CloseMarker();
    bool HasRepresentation(int id) const;
    void TryPlayParticles(engine::Color color);

    engine::Routine TryRaiseBall(engine::Ref<SortItem> ball, engine::Vector3 position);
    engine::Routine TryLowerBall(engine::Ref<SortItem> ball, engine::Vector3 position);
    engine::Routine Jump(engine::Ref<SortItem> ball);
    engine::Routine JumpItemToFirstEmptyPlaceCo(engine::Ref<SortItem> ball, bool jump);
    engine::Routine LowerBallsCo();

private:
    float SlotHeight() const;
    void ComputeArrivalHeight();

    void ReturnToPool(SortItemPlace* slot);

    std::vector<engine::Ref<SortItemPlace>> _sortItemPlaces;
    // The slot taken for a ball still on its way here.
    engine::Ref<SortItemPlace> _pendingSlot;
    float _raisedBallYPosGlobal = 0;
    bool _isJumping = false;
};

}  // namespace GameScripts::Sort
