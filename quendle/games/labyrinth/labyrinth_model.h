#pragma once
// The tile's data and the path test.
//
// A tile keeps its pattern twice: flat, row by row (1 wall, 0 open), for drawing, and as a 3 x 3
// matrix coded for the path test (open 3, wall 0). The path-test matrix is the level's maze with
// one ring of cells around it: the first opening of the level (row by row) becomes the start mark
// 1 and the other the end mark 2, both moved out onto the ring; every other cell is 0 until a
// tile is laid on its block. The level is won when open tile cells join the start to an end.

#include <memory>
#include <vector>

#include "quendle/framework/item_contracts.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/matrix.h"

namespace GameScripts::Labyrinth {

// Codes of the path-test matrix.
inline constexpr int c_closed = 0;
inline constexpr int c_startMark = 1;
inline constexpr int c_endMark = 2;
inline constexpr int c_openTileCell = 3;

struct LabData : IItemData {
    // Keeps its own copy of matrix, recoded: 0 becomes 3, then 1 becomes 0.
    LabData(IItemPlace* defaultPlace, std::vector<int> representation, const IntMatrix& matrix);

    engine::InterfaceRef<IItemPlace> DefaultPlace;
    std::vector<int> Representation;
    IntMatrix MatrixRepresentation;
};

class LabModelBuilder : public AbstractModelBuilder<LabData, LabModelBuilder> {
public:
    LabModelBuilder& SetDefaultPlace(IItemPlace* place);
    // The tile flattened row by row.
    LabModelBuilder& SetRepresentation(const IntMatrix& tile);
    // Kept by reference until Build; the tile must outlive the builder.
    LabModelBuilder& SetMatrixRepresentation(const IntMatrix& tile);
    std::shared_ptr<LabData> Build() override;

private:
    IItemPlace* _defaultPlace = nullptr;
    std::vector<int> _representation;
    const IntMatrix* _matrixRepresentation = nullptr;
};

class LabPathTest {
public:
    // The path-test matrix of a level matrix (1 wall, 0 open): (R + 2) x (C + 2) cells, the marks
    // on the ring next to their openings. The level matrix is not changed.
    static IntMatrix ModifyMaze(const IntMatrix& levelMatrix);
    // Writes a block's 3 x 3 cells with the block's top-left level cell at topLeft.
    static void WriteBlock(IntMatrix& maze, Cell topLeft, const IntMatrix& block);
    // A start mark is joined to an end mark through non-zero cells, searched over the matrix's
    // real rows and columns.
    static bool HasPath(const IntMatrix& maze);
    // The path test of a level with tile k laid on block k for every k in `blocks`.
    static bool Solves(const IntMatrix& levelMatrix, const std::vector<IntMatrix>& parts, const std::vector<int>& blocks);
    // Tile recoded for the path test.
    static IntMatrix Coded(const IntMatrix& tile);
};

}  // namespace GameScripts::Labyrinth
