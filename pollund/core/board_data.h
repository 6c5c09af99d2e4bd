#pragma once
// The board grid of unit cells. The cell at (row r, column c) has id c × rows + r and sits at
// world (c, r): row 0 is the bottom row, column 0 the left column.

#include <map>
#include <vector>

#include "core/utils/data_records.h"
#include "engine/core/math.h"

namespace Kestrova::Core {

using Coord = Runtime::Data::Coord;

// The largest number of rows or columns a level may have: more would not fit on a screen.
inline constexpr int kMaxBoardSide = 64;

enum class CellSide { Left = 0, Top = 1, Right = 2, Bottom = 3 };

class BoardCellData {
public:
    // Fills the side midpoints of the unit cell centred at (col, row).
    BoardCellData(Coord coords, int id);

    const Coord& Coords() const { return _coords; }
    int Id() const { return _id; }
    const std::map<CellSide, engine::Vector3>& SidePositions() const { return _sidesPositions; }

private:
    Coord _coords;
    int _id = 0;
    std::map<CellSide, engine::Vector3> _sidesPositions;
};

class BoardData {
public:
    // boardSize.row rows and boardSize.col columns; a negative size counts as 0. The list index of
    // a cell equals its id.
    explicit BoardData(Coord boardSize);

    const std::vector<BoardCellData>& Cells() const { return _cells; }
    const Coord& BoardSize() const { return _boardSize; }

    // World (col, row, 0).
    static engine::Vector3 PositionForCoords(const Coord& coord);
    // The cell under a world point; negative outside the bottom or left edge (callers check the
    // result against the board).
    static Coord CoordFromWorldPosition(engine::Vector2 worldPosition, float cellSideSize);
    // (col × (size.x + distance), row × (size.y + distance), 0).
    static engine::Vector3 PositionForCoordsCorrectedBySizeAndDistanceBetweenCells(
        const Coord& coord, engine::Vector2 size, float distanceBetweenCells);

private:
    std::vector<BoardCellData> _cells;
    Coord _boardSize;
};

}  // namespace Kestrova::Core
