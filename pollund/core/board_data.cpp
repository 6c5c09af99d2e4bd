/*
 * Converts between board coordinates and world positions and builds the list of cells. Columns run
 * along x and rows along y, so a coordinate's two parts swap places on the way to a vector and
 * back.
 */
#include "pollund/core/board_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestrova::Core {

BoardCellData::BoardCellData(Coord coords, int id) : _coords(coords), _id(id) {
    const auto x = static_cast<float>(coords.col), y = static_cast<float>(coords.row);
    _sidesPositions[CellSide::Left] = {x - 0.5f, y, 0};
    _sidesPositions[CellSide::Top] = {x, y + 0.5f, 0};
    _sidesPositions[CellSide::Right] = {x + 0.5f, y, 0};
    _sidesPositions[CellSide::Bottom] = {x, y - 0.5f, 0};
}

BoardData::BoardData(Coord boardSize) : _boardSize(boardSize) {
    const int rows = std::max(0, boardSize.row), cols = std::max(0, boardSize.col);
    _cells.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    // Columns are the outer loop so that ids come out in list order: with 3 rows and 2 columns,
    // row 1 of column 1 is added fifth and has id 1 × 3 + 1 = 4.
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) _cells.emplace_back(Coord(r, c), c * rows + r);
}

engine::Vector3 BoardData::PositionForCoords(const Coord& coord) {
    return {static_cast<float>(coord.col), static_cast<float>(coord.row), 0};
}

namespace {

// Floor clamped to the int range; NaN gives the lowest int (off every board).
int FloorToInt(double value) {
    const double f = std::floor(value);
    // The negated test also catches NaN, for which every comparison is false. Both bounds come
    // before the cast, since casting a double outside the int range is undefined.
    if (!(f >= static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    if (f > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

}  // namespace

Coord BoardData::CoordFromWorldPosition(engine::Vector2 worldPosition, float cellSideSize) {
    // Cells are centred on their coordinates, hence the half-side shift: with side 1, x = 1.4
    // gives floor(1.9) = column 1, and x = -0.6 gives column -1.
    const float half = cellSideSize / 2;
    return Coord(FloorToInt((worldPosition.y + half) / cellSideSize), FloorToInt((worldPosition.x + half) / cellSideSize));
}

engine::Vector3 BoardData::PositionForCoordsCorrectedBySizeAndDistanceBetweenCells(
    const Coord& coord, engine::Vector2 size, float distanceBetweenCells) {
    return {static_cast<float>(coord.col) * (size.x + distanceBetweenCells),
            static_cast<float>(coord.row) * (size.y + distanceBetweenCells), 0};
}

}  // namespace Kestrova::Core
