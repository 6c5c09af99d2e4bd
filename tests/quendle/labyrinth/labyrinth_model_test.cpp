// The labyrinth's level record and its refusals, the tile data, and the path test.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/framework/level_json.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"
#include "quendle/games/labyrinth/labyrinth_level.h"
#include "quendle/games/labyrinth/labyrinth_model.h"
#include "tests/quendle/labyrinth/labyrinth_support.h"

namespace {

using namespace GameScripts;
using namespace GameScripts::Labyrinth;
using labyrinth_test::kCorridor;
using labyrinth_test::Rows;
using labyrinth_test::WallsWith;

// Gives an empty optional when the text does not decode. The error text is dropped, as the callers
// only ask whether a level came out.
std::optional<LabyrinthLevelJSON> Decode(const std::string& text) {
    std::string error;
    return DecodeLevelText<LabyrinthLevelJSON>(text, "test", &error);
}

TEST(LabyrinthLevelTest, ReadsItsKeysAlsoInAnotherLetterCase) {
    auto level = Decode(R"({"LevelType": "Labyrinth", "AmountOfPlaces": 1,
        "Matrix": [[1,0,1],[1,1,1],[1,0,1]], "PARTS": [[[1,0,1],[1,0,1],[1,0,1]], [[1,1,1],[1,1,1],[1,1,1]]]})");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelType, "Labyrinth");
    EXPECT_EQ(level->amountOfPlaces, 1);
    EXPECT_EQ(level->matrix, Rows({"#.#", "###", "#.#"}));
    // Asserted, since the next line indexes into the list.
    ASSERT_EQ(level->parts.size(), 2u);
    EXPECT_EQ(level->parts[0], kCorridor);
    EXPECT_EQ(level->Validate(), "") << "more tiles than places play with the first ones";
}

TEST(LabyrinthLevelTest, ATileThatIsNoMatrixIsAShapeError) {
    // Three ways for parts to have the wrong shape: its entries are rows of numbers instead of
    // matrices, it is a plain number, or the key is absent.
    EXPECT_FALSE(Decode(R"({"amountOfPlaces": 1, "matrix": [[1]], "parts": [[1, 0, 1]]})"));
    EXPECT_FALSE(Decode(R"({"amountOfPlaces": 1, "matrix": [[1]], "parts": 3})"));
    EXPECT_FALSE(Decode(R"({"amountOfPlaces": 1, "matrix": [[1]]})"));
}

// One level that must be refused. The reason is a fragment looked up in the text of Validate(),
// not the whole message.
struct RefusalCase {
    const char* name;
    IntMatrix matrix;
    int places;
    int tiles;
    const char* reason;
    // GoogleTest finds this friend through the argument's type and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class LabyrinthRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Each bad level is refused with its reason; the loader logs it and plays the fallback instead.
TEST_P(LabyrinthRefusalTest, IsRefusedWithALogLineAndTheFallbackPlays) {
    engine::testing::TestHost host;
    LabyrinthLevelJSON level;
    level.matrix = GetParam().matrix;
    level.amountOfPlaces = GetParam().places;
    // All tiles are the same corridor, because these refusals turn on the number of tiles and not
    // on their walls.
    level.parts.assign(static_cast<size_t>(GetParam().tiles), kCorridor);
    EXPECT_NE(level.Validate().find(GetParam().reason), std::string::npos) << level.Validate();

    LabyrinthLevelLoader loader;
    const LabyrinthLevelJSON played = loader.Accept(level, "Levels/Labyrinth/1/levelJSON");
    EXPECT_TRUE(host.LogContains(std::string("LabyrinthLevelLoader : Levels/Labyrinth/1/levelJSON is refused: ") +
                                 level.Validate()));
    EXPECT_EQ(played.Validate(), "");
    // Comparing with the fallback's matrix shows that the bad level was replaced whole and not
    // repaired.
    EXPECT_EQ(played.matrix, loader.FallbackLevel().matrix);
}

// Some cases break more than one rule, and the expected reason then fixes which check speaks
// first: the 6 by 9 matrix has no opening either, yet it must be refused for its shape. A side of
// 33 is a multiple of 3, so only the size limit can stop it. A side of 6 holds 2 by 2 blocks,
// which is where the limit of 4 places comes from.
INSTANTIATE_TEST_SUITE_P(
    BadLevels, LabyrinthRefusalTest,
    ::testing::Values(
        RefusalCase{"notSquare", IntMatrix(6, 9, 1), 1, 1, "not square"},
        RefusalCase{"sideNoMultipleOf3", WallsWith(4, {{0, 1}, {3, 2}}), 1, 1, "no multiple of 3"},
        RefusalCase{"tooLarge", WallsWith(33, {{0, 1}, {32, 4}}), 1, 1, "above"},
        RefusalCase{"oneOpening", WallsWith(6, {{0, 1}}), 4, 4, "1 open cells"},
        RefusalCase{"threeOpenings", WallsWith(6, {{0, 1}, {5, 4}, {2, 0}}), 4, 4, "3 open cells"},
        RefusalCase{"bothOnTheTop", WallsWith(6, {{0, 1}, {0, 4}}), 4, 4, "same side"},
        RefusalCase{"adjacentOnTheLeft", WallsWith(6, {{2, 0}, {3, 0}}), 4, 4, "same side"},
        RefusalCase{"anInnerOpenCell", WallsWith(6, {{0, 1}, {2, 2}}), 4, 4, "inside the maze"},
        RefusalCase{"aCellOfTwo", [] {
            // The openings and counts here are valid on their own, so the single 2 is the only
            // thing left to refuse.
            IntMatrix m = WallsWith(6, {{0, 1}, {5, 4}});
            m.Set(3, 3, 2);
            return m;
        }(), 4, 4, "other than 0 and 1"},
        RefusalCase{"morePlacesThanBlocks", WallsWith(6, {{0, 1}, {5, 4}}), 5, 5, "outside 1 to 4"},
        RefusalCase{"fewerTilesThanPlaces", WallsWith(6, {{0, 1}, {5, 4}}), 4, 3, "3 tiles for 4 places"},
        RefusalCase{"noPlaces", WallsWith(6, {{0, 1}, {5, 4}}), 0, 0, "outside 1 to 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabyrinthLevelTest, OpeningsOnACornerCountOnBothOfItsSides) {
    LabyrinthLevelJSON level;
    level.amountOfPlaces = 4;
    level.parts.assign(4, kCorridor);
    level.matrix = WallsWith(6, {{0, 0}, {0, 4}});  // the corner is also on the left side
    // Both openings lie in the top row, like the refused pair (0, 1) and (0, 4). The corner (0, 0)
    // may also count as a left opening, which gives the two different sides the rule asks for.
    EXPECT_EQ(level.Validate(), "");
    level.matrix = WallsWith(6, {{0, 1}, {5, 4}});
    EXPECT_EQ(level.Validate(), "");
}

TEST(LabyrinthLevelTest, AMissingOrBrokenLevelFileGivesTheJoiningFallback) {
    engine::testing::TestHost host;
    LabyrinthLevelLoader loader;
    const LabyrinthLevelJSON level = loader.ReadLevel(std::string("Levels/Labyrinth/9999/levelJSON"));
    EXPECT_TRUE(host.LogContains("No level text at Levels/Labyrinth/9999/levelJSON"));
    EXPECT_EQ(level.Validate(), "");
    // The fallback has 3 blocks per side, hence the 9 block indices below.
    EXPECT_EQ(level.BlocksPerSide(), 3);
    std::vector<int> all(9);
    for (int k = 0; k < 9; ++k) all[static_cast<size_t>(k)] = k;
    EXPECT_TRUE(LabPathTest::Solves(level.matrix, level.parts, all));
    // The fallback is a puzzle as well: its openings do not join until tiles are laid.
    EXPECT_FALSE(LabPathTest::Solves(level.matrix, level.parts, {}));
}

// ---- the tile data ----

TEST(LabDataTest, KeepsTheFlatPatternAndItsOwnRecodedCopy) {
    // In these drawings '#' stands for a wall, stored as 1, and '.' for an open cell, stored as 0.
    const IntMatrix tile = Rows({"###", "#..", "#.#"});
    LabModelBuilder first;
    auto a = first.SetRepresentation(tile).SetMatrixRepresentation(tile).Build();
    LabModelBuilder second;
    auto b = second.SetRepresentation(tile).SetMatrixRepresentation(tile).Build();
    // The flat copy runs row by row and keeps the level's coding, with 1 for a wall.
    EXPECT_EQ(a->Representation, (std::vector<int>{1, 1, 1, 1, 0, 0, 1, 0, 1}));
    // The matrix copy uses the path test's coding instead: a wall 1 becomes 0, and an open 0
    // becomes 3.
    EXPECT_EQ(a->MatrixRepresentation, (IntMatrix{{0, 0, 0}, {0, 3, 3}, {0, 3, 0}}));
    // Writes to one record only. The second record and the source tile must both stay as they
    // were, or a tile in play could alter another one.
    a->MatrixRepresentation.Set(1, 1, 0);
    EXPECT_EQ(b->MatrixRepresentation.Get(1, 1), 3) << "records built from one tile share nothing";
    EXPECT_EQ(tile, Rows({"###", "#..", "#.#"})) << "the level's tile is never written";
}

// ---- the path test ----

TEST(LabyrinthPathTest, MarksMoveOutOntoTheRing) {
    // The 6 by 6 matrix gains a ring one cell wide, so the cell (r, c) moves to (r + 1, c + 1) and
    // its mark goes one step further out. The opening (0, 1) becomes (1, 2) with its mark at (0,
    // 2); (5, 4) becomes (6, 5) with its mark at (7, 5). Everything inside the ring is closed
    // until tiles are written.
    const IntMatrix maze = LabPathTest::ModifyMaze(WallsWith(6, {{0, 1}, {5, 4}}));
    IntMatrix expected(8, 8, 0);
    expected.Set(0, 2, c_startMark);
    expected.Set(7, 5, c_endMark);
    EXPECT_EQ(maze, expected);
    // a bottom-left corner opening leaves its mark straight below it; a left one beside it
    const IntMatrix corner = LabPathTest::ModifyMaze(WallsWith(6, {{2, 0}, {5, 0}}));
    EXPECT_EQ(corner.Get(3, 0), c_startMark);
    EXPECT_EQ(corner.Get(7, 1), c_endMark);
    // The cell of the opening itself stays closed; only a tile laid there can connect it to the
    // mark.
    EXPECT_EQ(corner.Get(6, 1), c_closed);
}

// A field with some tiles laid on it and whether the exits are then joined. Blocks that are not
// listed stay closed.
struct PathCase {
    const char* name;
    IntMatrix matrix;
    // (block index, tile)
    std::vector<std::pair<int, IntMatrix>> tiles;
    // Whether a path from the start mark to an end mark is expected.
    bool path;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class LabyrinthPathTableTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(LabyrinthPathTableTest, JoinsTheStartToAnEndOnlyThroughOpenTileCells) {
    IntMatrix maze = LabPathTest::ModifyMaze(GetParam().matrix);
    const int perSide = GetParam().matrix.Columns() / 3;
    // Block indices run row by row. With 2 blocks per side, block 3 starts at {3, 3}, counted
    // without the ring, so its cells are 4 to 6 in the ringed maze. Coded() turns the tile's walls
    // and openings into the maze's values first.
    for (const auto& [block, tile] : GetParam().tiles)
        LabPathTest::WriteBlock(maze, {3 * (block / perSide), 3 * (block % perSide)}, LabPathTest::Coded(tile));
    EXPECT_EQ(LabPathTest::HasPath(maze), GetParam().path);
}

const IntMatrix kTopRight = Rows({"#.#", "#..", "###"});   // top, right
const IntMatrix kLeftDown = Rows({"###", "..#", "#.#"});   // left, bottom

// The joined path runs from the start (0, 2) through (1, 2), (2, 2) and (2, 3) in block 0, (2, 4),
// (2, 5) and (3, 5) in block 1, then down column 5 through block 3 to the end (7, 5). Taking block
// 1 away stops it at (2, 3). Adjacent openings have touching marks at (3, 0) and (4, 0), so they
// need no tile, while a single opening leaves no end mark to reach.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabyrinthPathTableTest,
    ::testing::Values(
        // two straight corridors down the left column end above a wall of the ring
        PathCase{"twoCorridors", WallsWith(6, {{0, 1}, {5, 4}}), {{0, kCorridor}, {2, kCorridor}}, false},
        PathCase{"aJoinedPath", WallsWith(6, {{0, 1}, {5, 4}}), {{0, kTopRight}, {1, kLeftDown}, {3, kCorridor}}, true},
        PathCase{"theJoinedPathBroken", WallsWith(6, {{0, 1}, {5, 4}}), {{0, kTopRight}, {3, kCorridor}}, false},
        PathCase{"adjacentOpenings", WallsWith(6, {{2, 0}, {3, 0}}), {}, true},
        PathCase{"aSingleOpening", WallsWith(6, {{0, 1}}), {{0, kCorridor}, {2, kCorridor}}, false},
        PathCase{"noTileAtAll", WallsWith(6, {{0, 1}, {5, 4}}), {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabyrinthPathTest, ALongWindingPathIsFoundWithoutDeepRecursion) {
    // the largest field filled with a serpentine of corridors: the search walks every open cell
    const int m = c_maxBlocksPerSide;
    IntMatrix maze(3 * m + 2, 3 * m + 2, 0);
    // Odd rows are open along their whole length, and single cells link them at alternating ends:
    // row 1 to row 3 at the right, row 3 to row 5 at the left, and so on.
    for (int r = 1; r <= 3 * m; ++r)
        for (int c = 1; c <= 3 * m; ++c)
            if (r % 2 == 1 || (r % 4 == 2 && c == 3 * m) || (r % 4 == 0 && c == 1)) maze.Set(r, c, c_openTileCell);
    maze.Set(0, 1, c_startMark);
    maze.Set(3 * m + 1, 3 * m, c_endMark);
    // The end mark hangs below this cell. When 3 * m is even, the pattern may have left it closed,
    // so it is opened explicitly.
    maze.Set(3 * m, 3 * m, c_openTileCell);
    EXPECT_TRUE(LabPathTest::HasPath(maze));
    // The end's only way in is closed, along with the cell above it, so the search has to exhaust
    // the serpentine and still report no path.
    maze.Set(3 * m, 3 * m, c_closed);
    maze.Set(3 * m - 1, 3 * m, c_closed);
    EXPECT_FALSE(LabPathTest::HasPath(maze));
}

TEST(LabyrinthPathTest, ANonSquareMatrixIsScannedOverItsRealRowsAndColumns) {
    // a wide matrix whose only start lies beyond the row count in the columns
    IntMatrix wide(3, 12, 0);
    // Column 10 lies past the row count of 3, so a scan that took its column limit from the rows
    // would miss the start. The marks touch, so no tile is needed and only the scan is tested.
    wide.Set(1, 10, c_startMark);
    wide.Set(1, 11, c_endMark);
    EXPECT_TRUE(LabPathTest::HasPath(wide));
    IntMatrix tall(12, 3, 0);
    // The same with the axes swapped: row 10 lies past the column count of 3.
    tall.Set(10, 1, c_startMark);
    tall.Set(11, 1, c_endMark);
    EXPECT_TRUE(LabPathTest::HasPath(tall));
}

}  // namespace
