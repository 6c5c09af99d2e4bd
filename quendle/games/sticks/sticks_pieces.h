#pragma once
// The matchstick pieces: a stick, its data and builder, the stick place of the field and of the
// panel, the stick spawner and the panel of places. A stick takes its orientation from the place
// it lies in: angled places hold it at -45 degrees, horizontal ones at 0, vertical ones at -90.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/place_panel.h"
#include "quendle/games/sticks/square_counting.h"

namespace GameScripts::SticksFigures {

class SticksItem;
class SticksItemSpawner;

struct SticksData : IItemData {
    SticksData(IItemPlace* defaultPlace, bool isInteractive) : IsInteractive(isInteractive), DefaultPlace(defaultPlace) {}
    bool IsInteractive = false;
    engine::InterfaceRef<IItemPlace> DefaultPlace;
};

// The stick's fluent data builder.
class SticksModelBuilder : public AbstractModelBuilder<SticksData, SticksModelBuilder> {
public:
    SticksModelBuilder& SetInteractive(bool interactive) {
        _isInteractive = interactive;
        return Self();
    }
    SticksModelBuilder& SetDefaultPlace(IItemPlace* place) {
        _defaultPlace = place;
        return Self();
    }
    std::shared_ptr<SticksData> Build() override { return std::make_shared<SticksData>(_defaultPlace, _isInteractive); }

private:
    bool _isInteractive = false;
    IItemPlace* _defaultPlace = nullptr;
};

// A place that tells a stick lying in it how to turn, in degrees about z.
class IStickOrientation {
public:
    virtual ~IStickOrientation() = default;
    virtual float StickAngle() const = 0;
};

// What every stick place keeps: the stick it holds and its flags. Its size is its sprite's.
class StickPlaceBase : public engine::Component, public IItemPlace {
public:
    IItem* ItemInPlace() const override { return _itemInPlace.get(); }
    void SetItemInPlace(IItem* item) override { _itemInPlace = item; }
    bool IsEmpty() const override { return _isEmpty; }
    void SetIsEmpty(bool empty) override { _isEmpty = empty; }
    bool IsPanelPlace() const override { return _isPanelPlace; }
    void SetIsPanelPlace(bool panel) override { _isPanelPlace = panel; }
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    // Twice the half-extents of the place's sprite, in world units.
    float Width() const override;
    float Height() const override;
    engine::Vector3 GetPosition() const override { return transform()->position(); }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    IPlaceContainer* PlaceContainer() const override { return _placeContainer; }
    void SetPlaceContainer(IPlaceContainer* container) override { _placeContainer = container; }

protected:
    virtual const engine::SpriteRenderer* SizeSprite() const = 0;
    // Takes the stick from its current place and holds it; picking it up frees this place.
    void Hold(IItem* item);
    // Lets the held stick go, which remembers this place as its previous one; null when empty.
    IItem* Release();

    engine::InterfaceRef<IItem> _itemInPlace;
    int _pickedToken = 0;
    bool _isEmpty = false;
    bool _isPanelPlace = false;
    bool _isActive = false;
    IPlaceContainer* _placeContainer = nullptr;
};

// One stick place, on the field's lattice or on the panel.
class SticksFigurePlace : public StickPlaceBase,
                          public IStickOrientation,
                          public engine::IDropHandler,
                          public engine::IPointerClickHandler {
public:
    // Registers the stick when the place is empty; a stick arriving from another place raises
    // OnTurn.
    void TryPlaceItem(IItem* item) override;
    void RemoveItem() override;

    // A stick dropped here lands here.
    void OnDrop(engine::PointerEventData& eventData) override;
    // Tap to place: the first free panel stick comes here.
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Awake() override;
    // Angled places hold a stick at -45 degrees, horizontal ones at 0, vertical ones at -90.
    float StickAngle() const override { return IsAngled ? -45.0f : (IsHorizontal ? 0.0f : -90.0f); }

    // Makes the place invisible (a hidden lattice cell).
    void Hide();

    // Editor-set: the place's sprite.
    engine::Ref<engine::SpriteRenderer> _sr;

    bool IsHorizontal = false;
    bool IsAngled = false;
    bool IsPartOfSquare = false;
    // Kept for the place interface; the game never writes it.
    engine::InterfaceRef<IItem> PreviousItemInPlace;
    bool IsInteractive = false;
    SticksItemSpawner* ItemSpawner = nullptr;
    engine::Ref<engine::SpriteRenderer> Sr;
    LatticeCoord Coord;

    engine::Event<> OnItemPlaced;
    engine::Event<SticksFigurePlace*> OnItemRemoved;
    engine::Event<SticksFigurePlace*, SticksItem*> OnTurn;

protected:
    const engine::SpriteRenderer* SizeSprite() const override { return _sr.get(); }
};

class SticksItem : public Abstractions::AbstractItem {
public:
    static constexpr float c_glideDuration = 0.5f;

    IItemPlace* PreviousPlace() const { return _previousPlace.get(); }
    void SetPreviousPlace(IItemPlace* place) { _previousPlace = place; }
    bool IsInDefaultPlace() const { return CurrentPlace() == DefaultPlace(); }
    bool IsHeld() const { return isPicked(); }
    engine::Vector3 OnDragScale;
    bool IsSet = false;
    bool IsDragged = false;

    // Homes, current and previous place from the data; disabled unless interactive.
    void SetData() override;
    // Turns the stick by its place, jumps there the first time and glides later, and offers it
    // to the place.
    void SetPosition() override;
    using AbstractItem::SetPosition;
    // Turns the stick level on a horizontal place, upright otherwise (whether or not the place is
    // angled), and puts it on the place at once; nothing else changes.
    void SetPos();
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;

    void DisableRay();
    void EnableRay();
    void DisableCollider();
    void EnableCollider();
    void DestroyThis();

private:
    engine::Routine UnTapAfterGlide();

    engine::InterfaceRef<IItemPlace> _previousPlace;
    engine::Tween _glide;
};

// Creates the panel's spare sticks and single sticks on field places.
class SticksItemSpawner : public AbstractItemSpawner {
public:
    using AbstractItemSpawner::AbstractItemSpawner;

    void CreateItems() override;
    // A stick created in `place`, which becomes its home.
    SticksItem* CreateSingleStick(SticksFigurePlace* place, bool interactive);
    // The first panel stick lying on its home and not disabled; null when none.
    SticksItem* GetFirstFreeItem() const;
    // The panel sticks, destroyed ones skipped.
    std::vector<SticksItem*> Sticks() const;
    // Destroys the first `count` panel sticks and drops them from the list.
    void RemoveFirst(int count);

private:
    SticksItem* Create(engine::Transform* parent, SticksFigurePlace* place, bool interactive);
};

// The panel: rows of angled stick places.
class SticksPlaceSpawner : public AbstractPlaceSpawner<AbstractPlaceContainer> {
public:
    void CalculateItemPlaceSize() override;
    void SpawnRows() override;
    void SetPanelSize(float width, float height) {
        _itemPanelWidth = width;
        _itemPanelHeight = height;
    }
    std::vector<SticksFigurePlace*> Places() const;
};

}  // namespace GameScripts::SticksFigures
