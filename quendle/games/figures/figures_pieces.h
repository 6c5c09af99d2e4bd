#pragma once
// The figures panel and its pieces.
//
// A piece is a root (no picture, no collider, on "Ignore Raycast") whose children are its
// squares: each square has a trigger box and a body without gravity and finds the board cell
// under it by overlap; under each square hangs a larger, invisible ray target on "GridRayTarget"
// that takes the presses starting a drag. Dropped with every square over its own free cell, the
// piece's squares glide onto the cells and the piece raises OnPlaced; any other drop sends it
// back to its panel place.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contact_filter.h"
#include "engine/physics/physics_handlers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/place_panel.h"
#include "quendle/games/figures/figures_level.h"

namespace GameScripts::Figures {

class GridSquare;

// The layer the ray targets wait on while their piece is held.
inline constexpr int c_heldRayTargetLayer = 12;
int GridCellLayer();
int RayTargetLayer();
int IgnoreRaycastLayer();
// Which layer pairs touch: squares report cells; ray targets touch nothing.
void SetupFiguresPhysics();

// The world distance per step that covers `distance` in `duration` seconds of `stepTime`
// steps; the whole distance (one step) when the duration or the step time is not positive or
// not finite, so a glide never gets an infinite or undefined step.
float SnapStep(float distance, float duration, float stepTime);

class FiguresPlaceContainer : public AbstractPlaceContainer {};

class FiguresItemPlaceSpawner : public AbstractPlaceSpawner<FiguresPlaceContainer> {
public:
    // Square places: the smaller of the row height and the share of the safe width; the panel
    // is as wide and as high as its places and gaps.
    void CalculateItemPlaceSize() override;
    // The places take no drops: a piece dropped on its place goes home by itself.
    void SpawnRows() override;
};

// The squares of one piece, laid out from its pattern and centred on the piece's root.
class FigureItemGridSpawner : public Abstractions::AbstractGridSpawner {
public:
    using AbstractGridSpawner::CreateGrid;
    void CreateGrid(const IntMatrix& pattern) override;
    engine::Vector3 GetScale(const IntMatrix& matrix) override;
    // Copies only the pattern's squares (a piece's pattern is mostly empty) and lays them out
    // where the full grid of the pattern would put them.
    void SpawnGridSquares(const IntMatrix& pattern) override;
    void SetGridSquarePositions(const IntMatrix& pattern) override;
    void DeleteEmptySquares() override;
    void FixFigurePosition();
    engine::Vector3 FindOffset() const;

    engine::Event<> OnDeleted;

private:
    std::vector<Cell> _cells;
};

// One square of a piece.
class FigureSquare : public engine::Component, public engine::ITriggerHandler2D {
public:
    static constexpr float c_boxSize = 0.45f;
    static constexpr float c_arrived = 0.1f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    virtual void Transition();
    virtual void CalculateSteps(float targetDelay);
    void CancelTransition();
    void ResetSquarePos();
    void SetDefaultPos(engine::Vector3 position) { _defaultPos = position; }
    engine::Vector3 DefaultPos() const { return _defaultPos; }
    // Glides onto the cell it is over.
    void SetSquarePosOnGrid();
    void GlideTo(engine::Vector3 target);

    GridSquare* Cell() const { return _gridSquare.get(); }
    void SetCell(GridSquare* cell) { _gridSquare = cell; }
    engine::Vector3 PosOnGrid() const { return _posOnGrid; }
    bool isMoving() const { return _isMoving; }
    engine::Vector3 targetPos() const { return _targetPos; }

    float MoveStep = 0;
    engine::Ref<engine::SpriteRenderer> Sr;
    bool HoveredOverEmptyGridSquare = false;
    bool IsPlaced = false;

private:
    engine::Ref<GridSquare> _gridSquare;
    engine::Vector3 _defaultPos;
    engine::Vector3 _posOnGrid;
    engine::Ref<engine::BoxCollider2D> _collider2D;
    // Never set or read.
    engine::ContactFilter2D _filter;
    bool _isMoving = false;
    bool _started = false;
    engine::Vector3 _targetPos;
};

class FigureItem : public Abstractions::AbstractItem {
public:
    static constexpr engine::Color c_squareColor{1, 0.92156863f, 0.015686275f, 1};
    // The turn about y that hides a piece edge-on, and how long it takes to turn back.
    static constexpr float c_hiddenTurn = -90;
    static constexpr float c_turnIntoViewTime = 0.1f;

    void Awake() override;
    void Start() override;
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void SetData() override;
    void SetPosition() override;
    using AbstractItem::SetPosition;

    // Whether every square is over a free cell of its own.
    bool Check();
    void TryPlaceFigure();
    void SetLayer(int layer);
    void SetSize();
    // How far the held piece must move sideways to lie within the safe area's width.
    float ShiftInsideSafeWidth() const;
    // How far the held piece must move down to lie below the top panel (0 when it does, or
    // without a panel).
    float ShiftBelowTopPanel() const;
    // The panel above the field that a held piece stays under: the kind's top panel, sized to
    // the shell's top toolbar and offset.
    void SetTopPanel(engine::RectTransform* panel) { _topPanel = panel; }
    void CancelSquaresTransitions();
    void RemoveFigure();
    // The restart: frees the cells at once, the squares stay placed for half a second.
    void RemoveFigureCor();
    void SetSquarePos(FigureSquare* square);
    void SetSprites(const engine::SpritePtr& sprite);
    void SetYMoveOffset(float offset) { _yMoveOffset = offset; }
    void SetRend();
    // The common square size of every piece of Items; runs once all pieces have their places.
    engine::Vector3 CalculateScale() const;
    void ApplyScalePass();

    const std::vector<engine::Ref<FigureSquare>>& Squares() const { return _figureSquares; }
    FigureData* Data() const;
    bool minCalculated() const { return _minCalculated; }
    bool placementPending() const { return _pendingPlacement.IsRunning(); }
    // Whether the squares lie on board cells as a placed piece.
    bool IsOnBoard() const;

    float Width = 0;
    float Height = 0;
    engine::Vector3 Scale;
    std::vector<engine::Ref<FigureItem>> Items;
    engine::Event<> OnPlaced;
    engine::Vector3 ScaleCoef = engine::Vector3::One();
    std::shared_ptr<const GridConfigSO> _gridConfig;

private:
    engine::Routine SetSc();
    engine::Routine Tp();
    engine::Routine LowerSortOder();
    engine::Routine SetPlaced();
    engine::Routine UnTapAfterMove();
    void ShiftSquaresOrder(int delta);
    float FirstChildScale() const;

    engine::Vector3 _defaultScale;
    std::vector<engine::Ref<FigureSquare>> _figureSquares;
    // Never set or read.
    engine::Ref<engine::CircleCollider2D> _coll;
    engine::Ref<FigureItem> _refItem;
    bool _minCalculated = false;
    float _yMoveOffset = 0;
    engine::Ref<engine::RectTransform> _topPanel;
    // The sideways hold-in taken at the first drag step after a pick.
    float _grabShift = 0;
    bool _grabShiftTaken = false;
    int _deletedToken = 0;
    engine::RoutineHandle _pendingPlacement;
    engine::RoutineHandle _unTap;
};

// One piece per panel place, from the level's patterns.
class FiguresItemSpawner : public AbstractItemSpawner {
public:
    using AbstractItemSpawner::AbstractItemSpawner;
    void CreateItems() override;
    std::vector<FigureItem*> Pieces() const;
};

}  // namespace GameScripts::Figures
