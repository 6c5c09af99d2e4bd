#pragma once
// The contracts between pieces, places, place groups and bottom panels, and the panel's
// configuration asset. Pieces and places hold each other through weak handles: a destroyed
// piece or place reads as null.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"

namespace engine {
class SpriteRenderer;
}

namespace GameScripts {

class IItemPlace;
class IPlaceContainer;

// Marker of the data records the model builders produce; each kind has its own.
class IItemData {
public:
    virtual ~IItemData() = default;
};

// A draggable piece.
class IItem {
public:
    virtual ~IItem() = default;

    virtual engine::GameObject* GetGameObject() const = 0;
    virtual std::shared_ptr<IItemData> ItemData() const = 0;
    virtual void SetItemData(std::shared_ptr<IItemData> data) = 0;
    // The place the next snap goes to; null when none.
    virtual IItemPlace* CurrentPlace() const = 0;
    virtual void SetCurrentPlace(IItemPlace* place) = 0;
    // The piece's home on the panel; null when none.
    virtual IItemPlace* DefaultPlace() const = 0;
    virtual void SetDefaultPlace(IItemPlace* place) = 0;
    // Per-frame steps of the running snap.
    virtual engine::Vector3 ScaleStep() const = 0;
    virtual void SetScaleStep(engine::Vector3 step) = 0;
    virtual float MoveStep() const = 0;
    virtual void SetMoveStep(float step) = 0;
    virtual bool IsDisabled() const = 0;
    virtual void SetIsDisabled(bool disabled) = 0;
    virtual engine::SpriteRenderer* Sr() const = 0;
    virtual void SetSr(engine::SpriteRenderer* renderer) = 0;

    // Shows ItemData on the piece.
    virtual void SetData() = 0;
    // Snaps to CurrentPlace.
    virtual void SetPosition() = 0;
    // Jumps to the world point (x, y, 0).
    virtual void SetPosition(engine::Vector2 position) = 0;
    // Whether pointer hit tests find the piece.
    virtual void SetRaycast(bool set) = 0;

    // Raised when a drag begins and ends. Subscriptions return a token for the unsubscribe.
    virtual int SubscribeOnPicked(std::function<void()> handler) = 0;
    virtual void UnsubscribeOnPicked(int token) = 0;
    virtual int SubscribeOnDropped(std::function<void()> handler) = 0;
    virtual void UnsubscribeOnDropped(int token) = 0;
};

// A slot holding at most one piece; each kind decides what it accepts.
class IItemPlace {
public:
    virtual ~IItemPlace() = default;

    virtual IItem* ItemInPlace() const = 0;
    virtual void SetItemInPlace(IItem* item) = 0;
    virtual bool IsEmpty() const = 0;
    virtual void SetIsEmpty(bool empty) = 0;
    virtual bool IsPanelPlace() const = 0;
    virtual void SetIsPanelPlace(bool panelPlace) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;
    // World units.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    // The world point a piece snaps to.
    virtual engine::Vector3 GetPosition() const = 0;
    virtual engine::GameObject* GetGameObject() const = 0;
    virtual IPlaceContainer* PlaceContainer() const = 0;
    virtual void SetPlaceContainer(IPlaceContainer* container) = 0;
    virtual void TryPlaceItem(IItem* item) = 0;
    virtual void RemoveItem() = 0;
};

// A group of places.
class IPlaceContainer {
public:
    virtual ~IPlaceContainer() = default;
    // Null when every place is taken.
    virtual IItemPlace* GetFirstEmptyPlace() = 0;
};

struct BasePlaceConfigSO;

// The bottom panel of places.
class IPLaceSpawner {
public:
    virtual ~IPLaceSpawner() = default;

    virtual engine::GameObject* GetGameObject() const = 0;
    // The created places, row by row; dead places read as null.
    virtual const std::vector<engine::InterfaceRef<IItemPlace>>& ItemPlaces() const = 0;
    virtual void SetItemPlaces(std::vector<engine::InterfaceRef<IItemPlace>> places) = 0;
    virtual void Initialize(std::shared_ptr<const BasePlaceConfigSO> basePlaceConfigSO, int amountOfPlaces) = 0;
    // World y of the panel's upper edge.
    virtual float TopYPos() const = 0;
    virtual void SetTopYPos(float y) = 0;
    virtual float PlaceWidth() const = 0;
    virtual float PanelWidth() const = 0;
    virtual float PanelHeight() const = 0;
    virtual engine::Vector2 Position() const = 0;
    virtual void SetPosition(engine::Vector2 position) = 0;
};

// The bottom panel's configuration: one per level folder, or the shared default.
//
//   {"levelJSON": "Levels/Weights/1/levelJSON", "itemPlace": "WeightsItemPlace",
//    "row": "QuendlePanelRow", "maxPlacesInARow": 5, "xPadding": 0.2, "yPadding": 0.1,
//    "itemPanelHeightInPercentsOfSafeArea": 25}
struct BasePlaceConfigSO {
    // Resource path of the level's text; may be empty.
    std::string levelJSON;
    // Template of one place: carries an IItemPlace and a sprite renderer.
    engine::Template itemPlace;
    // Template of one row's parent object.
    engine::Template row;
    // The longest row; at least 1.
    int maxPlacesInARow = 1;
    float xPadding = 0;
    float yPadding = 0;
    // The panel's starting height as a share of the game area's height.
    float itemPanelHeightInPercentsOfSafeArea = 20;
};

// Members are bound by name (exact first, then ignoring case); a member of the wrong kind is
// logged and keeps its default.
void from_json(const nlohmann::json& j, BasePlaceConfigSO& config);

}  // namespace GameScripts
