/*
 * Turns tiles and level matrices into the coded cells of the path test and runs that test. Solves
 * shows the whole path: ModifyMaze makes a closed maze with its marks on the surrounding ring,
 * WriteBlock copies coded tiles into the inside, and HasPath searches the result. Tiles overwrite
 * inner cells only, which is why the marks have to leave the level area before a tile is laid.
 */
#include "quendle/games/labyrinth/labyrinth_model.h"

#include <algorithm>

#include "quendle/framework/matrix_utility.h"
#include "quendle/games/labyrinth/labyrinth_level.h"

namespace GameScripts::Labyrinth {

using U = MatrixAndListUtility;

// The order of the replacements matters: if 1 became 0 first, the former walls would be caught by
// the second step and the whole tile would turn open.
IntMatrix LabPathTest::Coded(const IntMatrix& tile) {
    IntMatrix copy(tile.Rows(), tile.Columns(), 0);
    U::InsertInMatrix(copy, tile, 0, 0);
    U::ReplaceItemsInMatrix(copy, 0, c_openTileCell);
    U::ReplaceItemsInMatrix(copy, 1, c_closed);
    return copy;
}

LabData::LabData(IItemPlace* defaultPlace, std::vector<int> representation, const IntMatrix& matrix)
    : DefaultPlace(defaultPlace),
      Representation(std::move(representation)),
      MatrixRepresentation(LabPathTest::Coded(matrix)) {}

LabModelBuilder& LabModelBuilder::SetDefaultPlace(IItemPlace* place) {
    _defaultPlace = place;
    return Self();
}

LabModelBuilder& LabModelBuilder::SetRepresentation(const IntMatrix& tile) {
    _representation = tile.Cells();
    return Self();
}

// Only the address is stored, so a temporary passed here would dangle by the time Build reads it;
// SetRepresentation copies its cells instead.
LabModelBuilder& LabModelBuilder::SetMatrixRepresentation(const IntMatrix& tile) {
    _matrixRepresentation = &tile;
    return Self();
}

std::shared_ptr<LabData> LabModelBuilder::Build() {
    static const IntMatrix kNone;
    return std::make_shared<LabData>(_defaultPlace, _representation,
                                     _matrixRepresentation ? *_matrixRepresentation : kNone);
}

namespace {

// Once a mark has moved, its old cell is closed, so a later call for the same cell finds nothing
// to move.
void MoveMark(IntMatrix& m, Cell from, Cell to) {
    for (int mark : {c_startMark, c_endMark}) {
        if (m.Get(from.row, from.column, c_closed) == mark) {
            m.Set(to.row, to.column, mark);
            m.Set(from.row, from.column, c_closed);
        }
    }
}

}  // namespace

IntMatrix LabPathTest::ModifyMaze(const IntMatrix& levelMatrix) {
    IntMatrix level = levelMatrix;
    // Openings are recoded before walls, or the new zeros would become marks too. The start mark
    // is set after both steps because it shares the value 1 with a wall and would be erased.
    U::ReplaceItemsInMatrix(level, 0, c_endMark);
    U::ReplaceItemsInMatrix(level, 1, c_closed);
    for (int& v : level.Cells()) {
        if (v == c_endMark) {
            v = c_startMark;
            break;
        }
    }
    U::PrintMatrix(level);
    IntMatrix maze = U::GetGhostBorderMatrix(level, c_closed);
    const int h = maze.Rows();
    const int w = maze.Columns();
    // In a 9 x 9 level the maze is 11 x 11: opening (0, 4) sits at (1, 5) and moves to (0, 5). Row
    // moves run first, so a corner opening leaves by the top or bottom. The row limits on the side
    // moves keep a mark already at (10, 1) from sliding on to the ring's corner (10, 0).
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            if (i == 1) MoveMark(maze, {1, j}, {0, j});
            if (i == h - 2) MoveMark(maze, {i, j}, {i + 1, j});
            if (j == 1 && i >= 1 && i <= h - 2) MoveMark(maze, {i, 1}, {i, 0});
            if (j == w - 2 && i >= 1 && i <= h - 2) MoveMark(maze, {i, j}, {i, j + 1});
        }
    }
    return maze;
}

// The + 1 skips the ring: a block at level cell (3, 6) starts at maze cell (4, 7).
void LabPathTest::WriteBlock(IntMatrix& maze, Cell topLeft, const IntMatrix& block) {
    U::InsertInMatrix(maze, block, topLeft.row + 1, topLeft.column + 1);
}

bool LabPathTest::HasPath(const IntMatrix& maze) {
    return U::isPath(maze, std::max(maze.Rows(), maze.Columns()));
}

bool LabPathTest::Solves(const IntMatrix& levelMatrix, const std::vector<IntMatrix>& parts,
                         const std::vector<int>& blocks) {
    IntMatrix maze = ModifyMaze(levelMatrix);
    const int perSide = levelMatrix.Columns() / c_blockSize;
    // Fewer than three columns give perSide 0, which would be a division by zero below.
    if (perSide < 1) return false;
    for (int k : blocks) {
        if (k < 0 || k >= static_cast<int>(parts.size())) continue;
        // With three blocks a side, k = 5 lies in block row 1, block column 2, so its top-left
        // level cell is (3, 6).
        WriteBlock(maze, {c_blockSize * (k / perSide), c_blockSize * (k % perSide)}, Coded(parts[static_cast<size_t>(k)]));
    }
    return HasPath(maze);
}

}  // namespace GameScripts::Labyrinth
