// The picture puzzle under two fingers: while one finger drags a tile, a second finger sliding
// across other tiles swaps nothing, and every tile ends on a cell of its own.

#include <set>

#include "puzzle_support.h"

namespace {

using namespace puzzle_test;
using Kestrova::Core::Coord;

TEST_F(PuzzleSceneFixture, ASecondFingerSwapsNothingWhileATileIsDragged) {
    LoadLevel(0);
    PuzzleBoardController* board = Board();
    ASSERT_EQ(board->Tiles().size(), 4u);
    // The loaded level is shuffled, so tiles are looked up by the cell they are in now. An empty
    // cell gives -1, which matches no tile.
    auto idAt = [&](const Coord& c) {
        for (const auto& entry : board->Tiles())
            if (entry.data.ParentCell().Coords() == c) return entry.data.Id();
        return -1;
    };
    const Coord a{0, 0}, b{0, 1}, c{1, 0}, d{1, 1};
    const int tileA = idAt(a), tileB = idAt(b), tileC = idAt(c), tileD = idAt(d);

    const engine::Vector2 from = ScreenOfCell(a), to = ScreenOfCell(b);
    engine::testing::Press(host, from, 0);
    // Finger 0 stops halfway, so its drag is still open while finger 1 presses, slides from c to d
    // and lifts.
    for (int i = 1; i <= 5; ++i) engine::testing::MoveTo(host, engine::Vector2::Lerp(from, to, i / 10.0f), 0);
    engine::testing::Press(host, ScreenOfCell(c), 1);
    for (int i = 1; i <= 10; ++i) engine::testing::MoveTo(host, engine::Vector2::Lerp(ScreenOfCell(c), ScreenOfCell(d), i / 10.0f), 1);
    engine::testing::Release(host, 1);
    // The first drag must survive the other finger's release and still finish its own swap.
    for (int i = 6; i <= 10; ++i) engine::testing::MoveTo(host, engine::Vector2::Lerp(from, to, i / 10.0f), 0);
    engine::testing::Release(host, 0);
    Settle();
    host.Step(3);

    EXPECT_EQ(idAt(a), tileB);
    EXPECT_EQ(idAt(b), tileA);
    EXPECT_EQ(idAt(c), tileC) << "finger 1 swapped nothing";
    EXPECT_EQ(idAt(d), tileD);
    // Two tiles sharing a cell would make this set smaller than the tile count, even if each tile
    // were drawn exactly on its cell.
    std::set<int> cells;
    for (const auto& entry : board->Tiles()) {
        cells.insert(entry.data.ParentCell().Id());
        EXPECT_EQ(entry.tile->transform()->position(),
                  Kestrova::Core::BoardData::PositionForCoords(entry.data.ParentCell().Coords()));
    }
    EXPECT_EQ(cells.size(), board->Tiles().size());
}

}  // namespace
