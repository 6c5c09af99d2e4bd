#pragma once
// The plain state every component place keeps: the piece it holds, its flags and its container.
// A place derives from this and adds its own size and placing rules.

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "quendle/framework/item_contracts.h"

namespace GameScripts {

class ItemPlaceBase : public engine::Component, public IItemPlace {
public:
    IItem* ItemInPlace() const override { return _itemInPlace.get(); }
    void SetItemInPlace(IItem* item) override { _itemInPlace = item; }
    bool IsEmpty() const override { return _isEmpty; }
    void SetIsEmpty(bool empty) override { _isEmpty = empty; }
    bool IsPanelPlace() const override { return _isPanelPlace; }
    void SetIsPanelPlace(bool panelPlace) override { _isPanelPlace = panelPlace; }
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    engine::Vector3 GetPosition() const override { return transform()->position(); }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    IPlaceContainer* PlaceContainer() const override { return _placeContainer.get(); }
    void SetPlaceContainer(IPlaceContainer* container) override { _placeContainer = container; }

protected:
    engine::InterfaceRef<IItem> _itemInPlace;
    bool _isEmpty = true;
    bool _isPanelPlace = false;
    bool _isActive = true;
    engine::InterfaceRef<IPlaceContainer> _placeContainer;
};

}  // namespace GameScripts
