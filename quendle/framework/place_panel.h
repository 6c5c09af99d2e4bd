#pragma once
// Place groups and the bottom panel of places.
//
// AbstractPlaceContainer is a drop target over the places below it. AbstractPlaceSpawner<T> lays
// a given number of square places out in balanced, centred rows on the upper edge of the shell's
// bottom toolbar, and adds a container of type T over them:
//
//   class WeightsPlaceSpawner : public AbstractPlaceSpawner<WeightsPlaceContainer> {};
//   spawner->Initialize(config, 7);   // rows of 3 and 4 with maxPlacesInARow 5
//
// Kinds override single steps (the place size and panel width, the row positions). The panel
// width covers its widest row, so a panel wider than the field widens the field the shell fits.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/item_contracts.h"

namespace GameScripts {

class CameraCalculator;

class AbstractPlaceContainer : public engine::Component, public IPlaceContainer, public engine::IDropHandler {
public:
    // Drops are taken only while active.
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool active) { _isActive = active; }

    // Collects the IItemPlace components of its object and children, in hierarchy order.
    void Start() override;
    IItemPlace* GetFirstEmptyPlace() override;
    virtual void TryPlaceItemInFirstEmptyPlace(IItem* item);
    // While active: the dragged object's piece goes to the first empty place.
    void OnDrop(engine::PointerEventData& eventData) override;

    const std::vector<engine::InterfaceRef<IItemPlace>>& itemPlaces() const { return _itemPlaces; }

protected:
    // Editor-set.
    bool _isActive = false;
    std::vector<engine::InterfaceRef<IItemPlace>> _itemPlaces;
};

// The panel layout of AbstractPlaceSpawner<T>, without the container type.
class AbstractPlaceSpawnerBase : public engine::Component, public IPLaceSpawner {
public:
    // ---- IPLaceSpawner ----
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    const std::vector<engine::InterfaceRef<IItemPlace>>& ItemPlaces() const override { return _places; }
    void SetItemPlaces(std::vector<engine::InterfaceRef<IItemPlace>> places) override { _places = std::move(places); }
    // Lays the panel out. A missing configuration, maxPlacesInARow below 1 or no places are logged
    // and leave an empty panel.
    void Initialize(std::shared_ptr<const BasePlaceConfigSO> basePlaceConfigSO, int amountOfPlaces) override;
    float TopYPos() const override { return _topYPos; }
    void SetTopYPos(float y) override { _topYPos = y; }
    float PlaceWidth() const override { return _itemPlaceWidth; }
    float PanelWidth() const override { return _itemPanelWidth; }
    float PanelHeight() const override { return _itemPanelHeight; }
    engine::Vector2 Position() const override;
    void SetPosition(engine::Vector2 position) override;

    float PlaceHeight() const { return _itemPlaceHeight; }
    const std::vector<int>& eachRowAmount() const { return _eachRowAmount; }
    const std::vector<engine::Ref<engine::GameObject>>& rows() const { return _rows; }
    int AmountOfPlaces() const { return _amountOfPlaces; }
    const std::shared_ptr<const BasePlaceConfigSO>& basePlaceConfig() const { return _basePlaceConfigSO; }

    // Editor-set.
    engine::Ref<CameraCalculator> _cameraCalculator;

    // ---- steps, in the order Initialize runs them ----
    virtual void Init();
    virtual void CalculateRows();
    virtual void CalculateR();
    virtual void CalculateItemPlaceSize();
    // Places are sized one by one as SpawnRows creates them (SizePlace); empty here.
    virtual void SetItemPlaceSize();
    virtual void SpawnRows();
    virtual void SetRowsPosition();
    virtual void SetItemPlacePositions();
    virtual void SetContainer() = 0;

    // Places per row, first row first: n x m fills n rows, fewer than m one row, otherwise
    // n + 1 rows evened out to differ by at most one. Empty for count < 1 or perRow < 1.
    static std::vector<int> SplitIntoRows(int count, int perRow);

protected:
    // Scales a new place so that its sprite is the place size (z scale 0).
    virtual void SizePlace(engine::GameObject* place);
    // Makes `container` the container of every created place.
    void AssignContainer(IPlaceContainer* container);

    std::vector<engine::InterfaceRef<IItemPlace>> _places;
    int _amountOfPlaces = 0;
    float _topYPos = 0;
    std::shared_ptr<const BasePlaceConfigSO> _basePlaceConfigSO;
    std::vector<int> _eachRowAmount;
    std::vector<engine::Ref<engine::GameObject>> _rows;
    int _maxPlacesInARow = 0;
    float _itemPlaceHeight = 0;
    float _itemPlaceWidth = 0;
    float _itemPanelWidth = 0;
    float _itemPanelHeight = 0;
};

template <class T>
class AbstractPlaceSpawner : public AbstractPlaceSpawnerBase {
    static_assert(std::is_base_of_v<AbstractPlaceContainer, T>);

public:
    // Adds an active T to the panel's object and makes it every place's container.
    void SetContainer() override {
        T* container = gameObject()->template AddComponent<T>();
        container->SetIsActive(true);
        AssignContainer(container);
    }
};

}  // namespace GameScripts
