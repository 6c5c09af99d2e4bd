/*
 * Pins down how a board numbers its cells and how cell coordinates and world points turn into each
 * other. A Coord is row first, then column, while a position has the column as x and the row as y,
 * so the pairs swap places between the two. The checks are plain calculations and need no engine
 * host.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pollund/core/board_data.h"

using Kestrova::Core::BoardData;
using Kestrova::Core::CellSide;
using Kestrova::Core::Coord;
using engine::Vector3;

// An id is column * rows + row. With 3 rows, 7 = 2 * 3 + 1 is row 1 of column 2, at position (2,
// 1). A negative side gives a board without cells.
TEST(BoardDataTest, IdsRunUpEachColumnAndMatchTheListIndex) {
    BoardData board(Coord(3, 4));
    ASSERT_EQ(board.Cells().size(), 12u);
    for (size_t i = 0; i < board.Cells().size(); ++i) {
        const auto& cell = board.Cells()[i];
        EXPECT_EQ(cell.Id(), static_cast<int>(i));
        EXPECT_EQ(cell.Id(), cell.Coords().col * 3 + cell.Coords().row);
    }
    const auto& seven = board.Cells()[7];
    EXPECT_EQ(seven.Coords(), Coord(1, 2));
    EXPECT_EQ(BoardData::PositionForCoords(seven.Coords()), (Vector3{2, 1, 0}));
    EXPECT_EQ(board.Cells()[5].Coords(), Coord(2, 1));
    EXPECT_EQ(board.BoardSize(), Coord(3, 4));
    EXPECT_TRUE(BoardData(Coord(-1, 4)).Cells().empty());
}

TEST(BoardDataTest, SidesAreTheMidpointsOfTheUnitCell) {
    const BoardData board(Coord(3, 4));
    const auto& sides = board.Cells()[7].SidePositions();
    EXPECT_EQ(sides.at(CellSide::Left), (Vector3{1.5f, 1, 0}));
    EXPECT_EQ(sides.at(CellSide::Top), (Vector3{2, 1.5f, 0}));
    EXPECT_EQ(sides.at(CellSide::Right), (Vector3{2.5f, 1, 0}));
    EXPECT_EQ(sides.at(CellSide::Bottom), (Vector3{2, 0.5f, 0}));
}

TEST(BoardDataTest, WorldPointsMapToTheCellUnderThem) {
    struct Case {
        engine::Vector2 world;
        float cell;
        Coord expected;
    };
    const Case cases[] = {
        {{2.49f, -0.5f}, 1, Coord(0, 2)},
        {{2.5f, -0.51f}, 1, Coord(-1, 3)},
        {{0, 0}, 1, Coord(0, 0)},
        {{-0.51f, 0.49f}, 1, Coord(0, -1)},
        {{3.1f, 4.9f}, 2, Coord(2, 2)},
        // Beyond the int range, or no number: clamped, off every board.
        {{3e9f, -3e9f}, 1, Coord(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())},
        {{-INFINITY, INFINITY}, 1, Coord(std::numeric_limits<int>::max(), std::numeric_limits<int>::min())},
        {{NAN, 1}, 1, Coord(1, std::numeric_limits<int>::min())},
        {{1e30f, 0}, 1e-30f, Coord(0, std::numeric_limits<int>::max())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
        EXPECT_EQ(BoardData::CoordFromWorldPosition(c.world, c.cell), c.expected);
    }
    // The step is cell size plus gap: x = 3 * (1 + 0.25) = 3.75 and y = 2 * (0.5 + 0.25) = 1.5.
    EXPECT_EQ(BoardData::PositionForCoordsCorrectedBySizeAndDistanceBetweenCells(Coord(2, 3), {1, 0.5f}, 0.25f),
              (Vector3{3.75f, 1.5f, 0}));
}
