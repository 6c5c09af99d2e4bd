#pragma once
// The unblock board on screen: a square per board cell with the border lines of the inner field,
// the exit square with its arrow and trigger, a closed wall around the inner field, and one block
// object per block the patterns find, each with its view.
//
// A block object sits on its first cell and is scaled like a cell; its body (the view, the
// rigid body, the tap area) and its visual (the picture) are children at the block's centre.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics_handlers.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/games/unblock/unblock_level.h"

namespace engine {
class Rigidbody2D;
}

namespace GameScripts::Unblock {

namespace UnblockMVP {
class UnblockItemView;
}

class UnblockFieldSquare : public engine::Component {
public:
    int Representation = kEmptyCell;
    int Row = 0;
    int Column = 0;

    void Awake() override;
    // Shows the double lines or the corner picture.
    void ShowDoubleLines();
    void ShowCorner();

private:
    engine::Ref<engine::GameObject> _doubleLinesImg;
    engine::Ref<engine::GameObject> _cornerAndLineImg;
};

class UnblockExit : public engine::Component, public engine::ITriggerHandler2D {
public:
    static constexpr float c_triggerGrowth = 1.15f;

    int Row = 0;
    int Column = 0;
    engine::Event<> OnMainItemReachedExit;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    engine::GameObject* ArrowImg() const { return _arrowImg.get(); }

private:
    engine::Ref<engine::GameObject> _arrowImg;
};

// The block template's own component, with a drag of its own that the game switches off (the
// view drags). When it is on, a held block's body turns dynamic and is pulled along the block's
// axis toward the finger (kept at the offset it was pressed at) at Speed times the distance, so
// that walls and other blocks stop it; let go, the body stands still where it is.
class UnblockItem : public engine::Component,
                    public engine::IDragHandler,
                    public engine::IPointerDownHandler,
                    public engine::IPointerClickHandler,
                    public engine::IBeginDragHandler,
                    public engine::IEndDragHandler {
public:
    static constexpr float c_mass = 0.1f;

    float Speed = 8;
    bool _isMain = false;
    bool IsVertical = false;
    bool IsDisabled = false;
    engine::Ref<engine::Rigidbody2D> Rb;
    // Bodies that turn dynamic with this one while it is held.
    std::vector<engine::Ref<UnblockItem>> ConnectedItems;

    bool IsMain() const { return _isMain; }
    bool IsHeld() const { return _held; }

    void Start() override;
    void FixedUpdate() override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

private:
    // The pointer's depth and its offset to the block, from the event's screen point.
    void KeepPointer(const engine::PointerEventData& eventData);
    engine::Vector3 PointerWorld(engine::Vector2 screen) const;
    // The pull toward the finger, along the axis only.
    void Pull();
    // After each physics step the body is put back on its axis line.
    engine::Routine HoldOnAxis();

    float _mouseZCoord = 0;
    engine::Vector3 _mouseOffset;
    engine::Vector3 _target;
    float _axisLine = 0;
    bool _held = false;
};

struct UnblockItemsConfigSO {
    static constexpr const char* c_path = "Unblock/UnblockItemsConfigSO";

    struct UnblockItemRepr {
        int representation = 0;
        engine::Template itemPrefab;
    };
    std::vector<UnblockItemRepr> itemReprs;
    engine::Template exitSprite;
};
void from_json(const nlohmann::json& j, UnblockItemsConfigSO& config);

class UnblockWallPlacer {
public:
    // A closed edge around the squares' outer edges, the exit square left out.
    void CreateWalls(std::vector<engine::Ref<engine::GameObject>>& squares, engine::Transform* parent);
    engine::Ref<engine::GameObject> WallsObject;
};

class UnblockItemSpawner {
public:
    explicit UnblockItemSpawner(std::shared_ptr<const UnblockItemsConfigSO> config) : _itemsConfigSo(std::move(config)) {}

    // One block per block the patterns find; a code without a template is logged and skipped.
    void SpawnItems(const IntMatrix& matrix, const std::vector<engine::Ref<UnblockFieldSquare>>& fieldSquares,
                    engine::Vector3 scale, engine::Vector2 pitch, engine::Transform* parent);
    engine::GameObject* InstantiateBlock(int representation, engine::Vector3 position, engine::Vector3 scale,
                                         engine::Transform* parent);
    // The exit's code whatever the cell.
    int GetRepresentation(const IntMatrix& matrix, int row, int column) const;

    std::vector<engine::Ref<engine::GameObject>> Blocks;
    std::vector<engine::Ref<UnblockMVP::UnblockItemView>> ItemViews;
    engine::Ref<UnblockMVP::UnblockItemView> MainItem;

private:
    std::shared_ptr<const UnblockItemsConfigSO> _itemsConfigSo;
};

class UnblockFieldSpawner : public Abstractions::AbstractGridSpawner {
public:
    std::shared_ptr<const UnblockItemsConfigSO> _itemsConfigSo;

    void Initialize(const IntMatrix& matrix);
    void CreateGrid(const IntMatrix& matrix) override;
    using Abstractions::AbstractGridSpawner::CreateGrid;
    void SpawnGridSquares(const IntMatrix& matrix) override;
    engine::Vector3 GetScale(const IntMatrix& matrix) override;

    std::vector<engine::Ref<UnblockFieldSquare>> FieldSquares;
    std::unique_ptr<UnblockItemSpawner> ItemSpawner;
    std::unique_ptr<UnblockWallPlacer> WallPlacer;
    engine::Ref<UnblockExit> Exit;

private:
    void SetupSquaresBorderLines(const IntMatrix& matrix);
};

class UnblockGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Ref<UnblockFieldSpawner> _fieldSpawner;
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;
};

}  // namespace GameScripts::Unblock
