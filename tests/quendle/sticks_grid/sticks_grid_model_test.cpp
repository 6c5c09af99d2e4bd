// The plain model of the cell-based matchstick figures: which boundaries start with sticks, the
// squares and triangles counted on full figures, the clean-figure rule, the level record's
// fallbacks, and the shipped levels regenerated and each one proven winnable.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"
#include "quendle/games/sticks_grid/sticks_grid_model.h"
#include "tests/quendle/sticks/sticks_support.h"

namespace {

using namespace GameScripts::SticksFigures;

// Counts the shapes closed by the start sticks alone, before any move.
int StartCount(StickGridShape shape, const CellMatrix& m) {
    const StickGridGraph graph(shape, m);
    return graph.Count(graph.StartSticks());
}

struct CountCase {
    const char* name;
    StickGridShape shape;
    CellMatrix matrix;
    int count;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class SticksGridCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(SticksGridCountTest, CountsEveryShapeOfSideOneToThreeOnce) {
    EXPECT_EQ(StartCount(GetParam().shape, GetParam().matrix), GetParam().count);
}

// Cells are the corners of the figure and sticks join neighbouring cells, so n × n cells make a
// block of n - 1 squares a side. Three by three cells give 4 squares of side 1 and 1 of side 2,
// together 5; five by five give 16 + 9 + 4 = 29, as the square of side 4 is not counted.
const CellMatrix kFull3{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
const CellMatrix kFull4(4, std::vector<int>(4, 1));
const CellMatrix kFull5(5, std::vector<int>(5, 1));
// Hexagonal rows shifted right in turn: a triangle of side 2 and one of side 3, every cell a stick
// corner.
const CellMatrix kTriangle2{{1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
// Odd rows sit half a cell to the right, so the rows of 4, 3, 2 and 1 cells centre over each
// other: the lone cell in column 1 of the last row stands at 1.5, midway along the first row. The
// 9 triangles of side 1, 3 of side 2 and 1 of side 3 make 13.
const CellMatrix kTriangle3{{1, 1, 1, 1}, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Figures, SticksGridCountTest,
    ::testing::Values(CountCase{"block2x2", StickGridShape::Squares, kFull3, 5},
                      CountCase{"block3x3", StickGridShape::Squares, kFull4, 14},
                      CountCase{"block4x4NoSideFour", StickGridShape::Squares, kFull5, 16 + 9 + 4},
                      CountCase{"plainCellsHaveNoSticks", StickGridShape::Squares, {{3, 3}, {3, 3}}, 0},
                      CountCase{"rhombus", StickGridShape::Hex, {{1, 1}, {1, 1}}, 2},
                      CountCase{"triangleSide2", StickGridShape::Hex, kTriangle2, 5},
                      CountCase{"triangleSide3", StickGridShape::Hex, kTriangle3, 13},
                      // the middle cell keeps start sticks off its boundaries: the two triangles on the left stay
                      CountCase{"suppressedCentre", StickGridShape::Hex, {{1, 1, 1}, {1, 5, 1}, {1, 1, 1}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SticksGridEdges, StartSticksFollowTheMarkersAndNoCellTakesNoBoundary) {
    struct Case {
        StickGridShape shape;
        int a, b;
        bool stick;
    };
    // The same pair of markers can differ by grid: 1 beside 5 starts with a stick on squares but
    // not on the hexagonal grid.
    const Case cases[] = {{StickGridShape::Squares, 1, 3, true},  {StickGridShape::Squares, 3, 3, false},
                          {StickGridShape::Squares, 1, 5, true},  {StickGridShape::Hex, 1, 5, false},
                          {StickGridShape::Hex, 1, 3, true},      {StickGridShape::Hex, 7, 3, false}};
    for (const Case& c : cases) EXPECT_EQ(StartsWithStick(c.shape, c.a, c.b), c.stick) << c.a << " " << c.b;
    // a cell of marker 0 is no cell: the row of three has only the one boundary on the left
    EXPECT_EQ(GridEdges(StickGridShape::Squares, {{1, 1, 0}}).size(), 1u);
    // on the hexagonal grid every inner cell has six neighbours
    const StickGridGraph hex(StickGridShape::Hex, kFull5);
    int aroundCentre = 0;
    // A boundary may name the centre cell at either end, so both are checked. Six also shows that
    // no boundary is listed twice, once from each side.
    for (const GridEdge& e : hex.Edges()) aroundCentre += (e.a == GridPoint{2, 2} || e.b == GridPoint{2, 2}) ? 1 : 0;
    EXPECT_EQ(aroundCentre, 6);
}

TEST(SticksGridClean, AFigureIsCleanOnlyWithTheTargetCountAndNoStickOffAShape) {
    // The start sticks lie between a 1 and a 3 and close no square. The count of 0 thus equals the
    // target, and the figure is refused only because its sticks belong to no shape.
    const StickGridGraph graph(StickGridShape::Squares, {{1, 3, 1}, {3, 3, 3}});
    std::vector<bool> filled = graph.StartSticks();
    EXPECT_FALSE(graph.IsClean(filled, 0)) << "two loose sticks";
    std::vector<bool> square(graph.Edges().size(), false);
    // Filling just the edges of one listed shape leaves no loose stick, so the next two checks
    // differ in the target count alone.
    for (int e : graph.Shapes().front()) square[static_cast<size_t>(e)] = true;
    EXPECT_TRUE(graph.IsClean(square, 1));
    EXPECT_FALSE(graph.IsClean(square, 2));
}

TEST(SticksGridLevel, ABadLevelIsAShapeErrorSoTheLoaderFallsBack) {
    engine::testing::TestHost host;
    // One broken rule each: an unknown grid name, rows of unequal length, no start stick, no
    // moves, and no matrix at all.
    const char* bad[] = {
        R"({"Grid": "Circles", "TargetCount": 1, "Turns": 1, "Matrix": [[1, 1]]})",
        R"({"Grid": "Squares", "TargetCount": 1, "Turns": 1, "Matrix": [[1, 1], [1]]})",
        R"({"Grid": "Squares", "TargetCount": 1, "Turns": 1, "Matrix": [[3, 3], [3, 3]]})",
        R"({"Grid": "Hex", "TargetCount": 1, "Turns": 0, "Matrix": [[1, 1]]})",
        R"({"Grid": "Hex", "TargetCount": 1, "Turns": 1})",
    };
    for (const char* text : bad) {
        SticksGridLevelJSON level;
        EXPECT_FALSE(GameScripts::ReadLevelText(text, "test", level)) << text;
        // A refused text must not leave a half-read record behind, or the caller would fall back
        // with parts of the bad level in it.
        EXPECT_TRUE(level.matrix.empty()) << "the record is left as it was";
    }
}

const std::filesystem::path kShipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "SticksGrid";

TEST(SticksGridLevels, TheScriptRewritesTheShippedLevels) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    // The script writes into the host's data directory, so the shipped files are only read. The
    // minimum of 6 matters because the comparison runs over the folders written: a script that
    // wrote none would otherwise pass.
    EXPECT_GE(sticks_test::ExpectScriptRewrites("sticks_grid_levels.py", host.dataDir() / "grid", kShipped), 6);
}

TEST(SticksGridLevels, EveryShippedLevelIsWonByItsMovesAndNotBeforeThem) {
    engine::testing::TestHost host;
    int n = 0, squares = 0, hex = 0;
    // Levels are numbered from 1 without gaps; the walk ends at the first number that has no level
    // file.
    while (std::filesystem::exists(kShipped / std::to_string(n + 1) / "levelJSON.json")) {
        ++n;
        SCOPED_TRACE(n);
        GameScripts::AbstractLevelLoader<SticksGridLevelJSON> loader;
        const SticksGridLevelJSON level = loader.ReadLevel("Levels/SticksGrid/" + std::to_string(n) + "/levelJSON");
        ASSERT_TRUE(level.Validate().empty()) << level.Validate();
        (level.Shape() == StickGridShape::Hex ? hex : squares)++;
        const StickGridGraph graph(level.Shape(), level.matrix);
        EXPECT_FALSE(graph.IsClean(graph.StartSticks(), level.targetCount)) << "the start is no answer";
        auto moves = SolveSticksGrid(level);
        ASSERT_TRUE(moves);
        // The solution must use the whole budget, so a level that the solver finishes in fewer
        // moves than its turns fails here.
        ASSERT_EQ(static_cast<int>(moves->size()), level.turns);
        std::vector<bool> filled = graph.StartSticks();
        // The moves are replayed on a plain list of filled edges. Each must lift a stick that is
        // there and lay it on an empty edge, so the number of sticks stays the same and the final
        // check judges a figure reached by legal moves.
        for (const GridMove& m : *moves) {
            ASSERT_TRUE(filled[static_cast<size_t>(m.from)]);
            ASSERT_FALSE(filled[static_cast<size_t>(m.to)]);
            filled[static_cast<size_t>(m.from)] = false;
            filled[static_cast<size_t>(m.to)] = true;
        }
        EXPECT_TRUE(graph.IsClean(filled, level.targetCount));
    }
    // These minimums also catch a wrong assets path, with which the loop would end at once and
    // check nothing.
    EXPECT_GE(squares, 3);
    EXPECT_GE(hex, 3);
}

}  // namespace
