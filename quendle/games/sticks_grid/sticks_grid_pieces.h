#pragma once
// The scene side of the cell-based matchstick figures: the cells, the spawners that lay the cells
// out and put a stick place on every boundary between two neighbouring cells, and the counters of
// squares (square cells) and triangles (hexagonal cells). Cell arrays are indexed [column][row].

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_handlers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/game_field.h"
#include "quendle/games/sticks/interactive_place_spawner.h"
#include "quendle/games/sticks/sticks_pieces.h"
#include "quendle/games/sticks_grid/sticks_grid_model.h"

namespace GameScripts {
class CameraCalculator;
}

namespace GameScripts::SticksFigures {

class IGridCell {
public:
    virtual ~IGridCell() = default;
    virtual bool IsFilled() const = 0;
    virtual void SetIsFilled(bool filled) = 0;
    virtual float Height() const = 0;
    virtual float Width() const = 0;
    virtual int X() const = 0;
    virtual void SetX(int x) = 0;
    virtual int Y() const = 0;
    virtual void SetY(int y) = 0;
};

// What both kinds of cell keep: the tile's sprite, the matrix value and the stick places on the
// cell's boundaries.
class GridCellBase : public engine::Component, public IGridCell, public engine::IPointerClickHandler {
public:
    bool IsFilled() const override { return _isFilled; }
    void SetIsFilled(bool filled) override { _isFilled = filled; }
    // Twice the half-extents of the tile's sprite.
    float Height() const override;
    float Width() const override;
    int X() const override { return _x; }
    void SetX(int x) override { _x = x; }
    int Y() const override { return _y; }
    void SetY(int y) override { _y = y; }

    // Logs the cell's place in the matrix and its marker.
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // The places holding a stick.
    int FilledPlaces() const;
    // Filled while a stick lies on one of its boundaries.
    void RefreshFilled() { _isFilled = FilledPlaces() > 0; }
    // The place this cell shares with `other`, or null.
    SticksFigurePlace* SharedPlace(const GridCellBase* other) const;
    void SetTint(engine::Color color);

    // Editor-set: the tile's sprite.
    engine::Ref<engine::SpriteRenderer> _sr;
    int Marker = 0;
    std::vector<engine::Ref<SticksFigurePlace>> Places;

protected:
    bool _isFilled = false;
    int _x = 0, _y = 0;
};

class GridCellSquare : public GridCellBase {};

// A hexagonal tile; also a trigger that is filled while another collider overlaps it.
class GridCellHex : public GridCellBase, public engine::ITriggerHandler2D {
public:
    void Start() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

// A place on a slanted boundary: the stick lies along it.
class SlantedStickPlace : public SticksFigurePlace {
public:
    float StickAngle() const override { return Angle; }
    float Angle = 0;
};

// Puts a stick place on each boundary between two neighbouring cells, at the middle of the two,
// scaled with the cells; a stick goes on it where the markers say so.
class SticksFigurePlaceSpawnerAbstract : public engine::Component {
public:
    // Editor-set.
    engine::Template _verticalPlace;
    engine::Template _horizontalPlace;
    // Whether the player may move the start sticks; off, the figure only shows.
    bool _interactiveSticks = false;

    SticksItemSpawner* _itemSpawner = nullptr;
    std::vector<engine::Ref<SticksFigurePlace>> FigurePlaces;
    float _xScale = 1, _yScale = 1;

    // The sticks made on start boundaries, in the order of the places.
    const std::vector<SticksItem*>& Sticks() const { return _sticks; }
    std::vector<SticksFigurePlace*> AllPlaces() const;

protected:
    // Cell (row, col) of the matrix, or null.
    using CellAt = std::function<GridCellBase*(GridPoint)>;
    void SetScale(const GridCellBase* firstCell, const engine::Template& place);
    void SpawnPlaces(StickGridShape shape, const CellMatrix& markers, const CellAt& cellAt);
    virtual const engine::Template& TemplateFor(GridEdgeDirection direction) const;

    std::vector<SticksItem*> _sticks;
};

class SticksFigurePlaceSpawnerSquares : public SticksFigurePlaceSpawnerAbstract {
public:
    void Initialize(SticksItemSpawner* itemSpawner, const std::vector<std::vector<engine::Ref<GridCellSquare>>>& cells);
    // The shape of the cells; never filled.
    std::vector<std::vector<engine::Ref<SticksFigurePlace>>> Places;
};

class SticksFigurePlaceSpawnerHex : public SticksFigurePlaceSpawnerAbstract {
public:
    void Initialize(SticksItemSpawner* itemSpawner, const std::vector<std::vector<engine::Ref<GridCellHex>>>& cells);

    // Editor-set: the slanted places, down to the right and down to the left.
    engine::Template _left;
    engine::Template _right;
    bool _isEven = false;

protected:
    const engine::Template& TemplateFor(GridEdgeDirection direction) const override;
};

// Lays out square cells from a matrix, centred over the panel, and has its place spawner put the
// sticks between them. The cells themselves are not drawn.
class SticksGridSpawnerSquares : public engine::Component {
public:
    // width: the matrix's rows; height: its columns.
    void Initialize(int width, int height, SticksItemSpawner* itemSpawner, const CellMatrix& matrix);
    // [column][row].
    const std::vector<std::vector<engine::Ref<GridCellSquare>>>& Grid() const { return _gridSquaresMB; }
    engine::Vector2 Offset() const { return _offset; }

    // Editor-set.
    engine::Ref<SticksFigurePlaceSpawnerSquares> _placeSpawner;
    engine::Template _square;
    float _padding = 0.1f;
    engine::Ref<CameraCalculator> _cameraCalculator;
    // Editor-set; the layout reads neither: the cell size comes from the camera calculator.
    std::shared_ptr<const BasePlaceConfigSO> _configSo;
    float _squareScale = 0;
    engine::Ref<SticksPlaceSpawner> _panelSpawner;

private:
    void CreateGrid(const CellMatrix& matrix, float scale);

    int _width = 0, _height = 0;
    engine::Vector2 _offset, _startPosition;
    std::vector<engine::Ref<engine::GameObject>> _gridSquares;
    std::vector<engine::Ref<engine::GameObject>> _emptySquares;
    std::vector<std::vector<engine::Ref<GridCellSquare>>> _gridSquaresMB;
};

// Lays out hexagonal tiles in rows shifted by half a tile in turn and has its place spawner put
// the sticks between them.
class SticksGridSpawnerHex : public engine::Component {
public:
    void Initialize(SticksItemSpawner* itemSpawner, const CellMatrix& matrix);
    // [column][row].
    const std::vector<std::vector<engine::Ref<GridCellHex>>>& GridCellHexes() const { return _gridCellHexes; }

    // Editor-set.
    engine::Ref<SticksFigurePlaceSpawnerHex> _spawnerHex;
    engine::Template _hexTile;
    engine::Ref<CameraCalculator> _cameraCalculator;
    engine::Ref<SticksPlaceSpawner> _panelSpawner;

private:
    std::vector<std::vector<engine::Ref<GridCellHex>>> _gridCellHexes;
    float _xOffset = 0, _yOffset = 0, _width = 0, _height = 0;
};

// The counters walk the cells: a shape counts when every cell on its sides is filled, has more
// than one stick, and every boundary along the sides holds a stick. The places of a counted shape
// are marked (IsPartOfSquare). Cells are [column][row].
class GridCellCounter : public ICounter {
public:
    explicit GridCellCounter(std::vector<std::vector<GridCellBase*>> gridCells) : GridCells(std::move(gridCells)) {}
    // Kept for the interface; this kind counts over GridCells.
    const Lattice& ItemPlaces() const override { return _itemPlaces; }
    void SetItemPlaces(Lattice places) override { _itemPlaces = std::move(places); }
    int MaxDimensionToCheck() const override { return _maxDimensionToCheck; }
    void SetMaxDimensionToCheck(int value) override { _maxDimensionToCheck = value; }

    std::vector<std::vector<GridCellBase*>> GridCells;
    // The per-cell trace lines of a count; off, only the totals are logged.
    static inline bool s_traceCells = false;

protected:
    GridCellBase* CellAt(GridPoint p) const;
    // The cells of each side, or nothing when a side leaves the grid.
    std::optional<std::vector<std::vector<GridCellBase*>>> SideCells(const std::vector<GridLine>& sides) const;
    // Every cell filled with more than one stick and every boundary along the sides held.
    bool SidesComplete(const std::vector<std::vector<GridCellBase*>>& sides) const;
    static void MarkSides(const std::vector<std::vector<GridCellBase*>>& sides);

    int _maxDimensionToCheck = 0;
    Lattice _itemPlaces;
};

class SquareCounterUnused : public GridCellCounter {
public:
    using GridCellCounter::GridCellCounter;
    int Count() override;
    // The square of side d whose top-left cell is column startX, row startY.
    bool IsSquare(int startX, int startY, int d);
};

class TriangleCounter : public GridCellCounter {
public:
    using GridCellCounter::GridCellCounter;
    int Count() override;
    // The triangle of side d on the row of `start`, from it d cells to the right, pointing down
    // or up; its cells are tinted grey line by line and yellow once it is complete.
    bool IsTriangle(GridPoint start, int d, bool pointsDown);

    static constexpr engine::Color c_grey{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color c_yellow{1, 235.0f / 255, 4.0f / 255, 1};
};

// The rectangle of the cells for the shell.
class SticksGridFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    std::vector<engine::Ref<GridCellBase>> _cells;

private:
    void Measure();
};

}  // namespace GameScripts::SticksFigures
