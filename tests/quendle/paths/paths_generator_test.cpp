// The paths generator over many seeds: it always ends, and every level it gives is well formed
// and solvable by the lines it laid.

#include <gtest/gtest.h>

#include <set>

#include "engine/testing/test_host.h"
#include "quendle/framework/matrix_utility.h"
#include "quendle/games/paths/paths_generator.h"

namespace {

using namespace GameScripts::Paths;
using GameScripts::Cell;

// What is wrong with the generated level, or empty: lines cover every cell once, step between
// edge neighbours, hold 3 or more cells with ends that do not touch, and the matrix holds exactly
// their ends, numbered 1, 2, ...
std::string Problem(const PathsGenerator& g, int side) {
    const auto& lines = g.Lines();
    if (lines.empty()) return "no line";
    // One set holds the cells of all the lines, so a failed insert catches a cell used twice by
    // one line as well as one shared by two; both are reported as "crosses another".
    std::set<std::pair<int, int>> seen;
    for (size_t k = 0; k < lines.size(); ++k) {
        const auto& line = lines[k];
        const std::string name = "line " + std::to_string(k + 1);
        // The length check comes first because front() and back() must not be called on an empty
        // line.
        if (line.size() < 3) return name + " is shorter than 3";
        if (Touching(line.front(), line.back())) return name + " has touching ends";
        for (size_t i = 0; i < line.size(); ++i) {
            const Cell c = line[i];
            if (c.row < 0 || c.row >= side || c.column < 0 || c.column >= side) return name + " leaves the board";
            if (!seen.insert({c.row, c.column}).second) return name + " crosses another";
            // A sum of row and column steps equal to 1 admits only edge neighbours: a diagonal
            // step gives 2.
            if (i > 0 && std::abs(c.row - line[i - 1].row) + std::abs(c.column - line[i - 1].column) != 1)
                return name + " jumps";
            // The matrix shows a line only by its ends: the second line with four cells must read
            // 2, 0, 0, 2 along its way. The bounds check above has already run, so Get is asked
            // for cells on the board only.
            const int expected = (i == 0 || i + 1 == line.size()) ? static_cast<int>(k + 1) : 0;
            if (g.ResultMatrix.Get(c.row, c.column) != expected) return name + " disagrees with the matrix";
        }
    }
    // Every cell in the set is distinct and on the board by now, so an equal count means that the
    // whole board is covered.
    if (static_cast<int>(seen.size()) != side * side) return "cells are left over";
    return {};
}

void ExpectWellFormed(const PathsGenerator& g, int side) { EXPECT_EQ(Problem(g, side), ""); }

class PathsGeneratorSeedsTest : public ::testing::TestWithParam<int> {};

TEST_P(PathsGeneratorSeedsTest, AThousandSeedsEachEndWithinTheBoundInAWellFormedSolvableLevelRarelyCutFromABoardPath) {
    engine::testing::TestHost host;
    engine::Log::SetCapture(false);
    const int difficulty = GetParam();
    // Difficulty 1 asks for 4 lines on a 5 x 5 board, difficulty 10 for 13 lines on a 14 x 14 one.
    const int side = difficulty + 4;
    int fallbacks = 0;
    for (int seed = 0; seed < 1000; ++seed) {
        // The stride is larger than any difficulty used, so no two runs of the suite share a
        // state: seed 1 at difficulty 1 starts from 7920. The product stays below eight million
        // and fits an int.
        engine::Random::InitState(static_cast<uint32_t>(seed * 7919 + difficulty));
        PathsGenerator g(side, side, difficulty + 3);
        g.Generate();
        // the board path is cut only once every attempt is spent
        ASSERT_LE(g.Attempts(), PathsGenerator::c_attemptBudget) << "seed " << seed;
        if (g.UsedFallback()) {
            ASSERT_EQ(g.Attempts(), PathsGenerator::c_attemptBudget) << "seed " << seed;
        }
        const std::string problem = Problem(g, side);
        ASSERT_EQ(problem, "") << "seed " << seed;
        // The generator may give fewer lines than it was asked for, but not more.
        ASSERT_LE(static_cast<int>(g.Lines().size()), difficulty + 3);
        fallbacks += g.UsedFallback();
    }
    // The count goes into the test report even when the test passes, so a slow rise below the
    // limit can be seen.
    RecordProperty("fallbacks", fallbacks);
    EXPECT_LE(fallbacks, 20) << "the walk's cut, not the board path, makes nearly every level (at most 2%)";
}

// The end of Range is exclusive: the difficulties are 1 to 10.
INSTANTIATE_TEST_SUITE_P(Difficulties, PathsGeneratorSeedsTest, ::testing::Range(1, 11));

// A path over the whole board, even rows left to right and odd rows right to left, so that
// consecutive cells are edge neighbours also where a row ends: on 3 x 4, (0, 3) is followed by (1,
// 3).
std::vector<Cell> Snake(int rows, int columns) {
    std::vector<Cell> path;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns; ++i) path.push_back({r, r % 2 == 0 ? i : columns - 1 - i});
    return path;
}

// On a 3 x 4 snake the lengths 3, 3, 6 in their own order end the second line where it turns,
// its ends touching; 3, 6, 3 fits. Nothing fits 4, 5 on a 3 x 3 snake.
TEST(PathsGeneratorTest, TheWalksCutOrdersTheLinesSoThatNoEndsTouch) {
    // The order holds indices into the lengths, and an empty one means that none was found. In the
    // first case the second line would run from (0, 3) to (1, 2), which touch at a corner; with
    // the 6 in the middle it runs from (0, 3) to (2, 0). The last case repeats that board with no
    // tries, so even a possible order is not found.
    struct Case {
        int rows, columns;
        std::vector<int> lengths;
        int tries;
        std::vector<size_t> order;
    };
    const Case cases[] = {{3, 4, {3, 3, 6}, 100, {0, 2, 1}},
                          {3, 3, {3, 3, 3}, 100, {0, 1, 2}},
                          {3, 3, {4, 5}, 100, {}},
                          {3, 4, {3, 3, 6}, 0, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(OrderAlongWalk(Snake(c.rows, c.columns), c.lengths, c.tries), c.order)
            << c.rows << " x " << c.columns << ", " << c.lengths.size() << " lines, " << c.tries << " tries";
    }
}

TEST(PathsGeneratorTest, LengthsAreNeverBelowThreeAndFillTheBoard) {
    engine::testing::TestHost host;
    PathsGenerator g(5, 5, 4);
    GameScripts::IntMatrix board(5, 5, 0);
    for (int seed = 0; seed < 2000; ++seed) {
        engine::Random::InitState(static_cast<uint32_t>(seed));
        // The 25 cells hold at most 8 lines of three, so 8 lines leave one cell to spare and a
        // request for 9 must come back as 8.
        for (int lines : {1, 4, 8, 9}) {
            std::vector<int> lengths = g.GetLengths(board, lines);
            int sum = 0;
            for (int len : lengths) {
                ASSERT_GE(len, 3) << "seed " << seed << ", " << lines << " lines";
                sum += len;
            }
            ASSERT_EQ(sum, 25);
            ASSERT_EQ(static_cast<int>(lengths.size()), std::min(lines, 8));
        }
    }
}

TEST(PathsGeneratorTest, TooManyLinesAreCutDownAndTinyBoardsStillGiveALevel) {
    engine::testing::TestHost host;
    PathsGenerator many(3, 3, 7);
    many.Generate();
    // Nine cells have room for three lines of three, so four of the seven asked for are dropped,
    // with a message for each.
    EXPECT_EQ(host.LogCount("No room for lines"), 4u);
    EXPECT_LE(many.Lines().size(), 3u);
    ExpectWellFormed(many, 3);
    PathsGenerator two(2, 2, 2);
    two.Generate();
    // ExpectWellFormed cannot be used here: on a 2 x 2 board any two cells touch, so its rule
    // about the ends cannot be met.
    ASSERT_EQ(two.Lines().size(), 1u) << "four cells that all touch make one line";
    EXPECT_EQ(two.Lines()[0].size(), 4u);
    PathsGenerator none(0, 0, 3);
    none.Generate();
    EXPECT_TRUE(none.ResultMatrix.Empty());
}

// A derived generator's steps take part in the generation, which runs after construction.
TEST(PathsGeneratorTest, ADerivedGeneratorsStepsAreUsed) {
    engine::testing::TestHost host;
    // A virtual call from the base constructor would not reach this override, so the count shows
    // that the lengths are asked for in Generate. The three lengths fill the 3 x 3 board, whatever
    // number of lines was requested.
    struct Fixed : PathsGenerator {
        using PathsGenerator::PathsGenerator;
        std::vector<int> GetLengths(const GameScripts::IntMatrix&, int) override {
            ++asked;
            return {3, 3, 3};
        }
        int asked = 0;
    };
    Fixed g(3, 3, 5);
    g.Generate();
    EXPECT_EQ(g.asked, 1);
    ExpectWellFormed(g, 3);
}

TEST(PathsGeneratorTest, TheRandomLoaderSizesTheBoardByTheLevelNumber) {
    engine::testing::TestHost host;
    for (int d : {1, 2, 7}) {
        PathsLevelJSON level = PathsRandomLevelLoader::GenerateLevel(d);
        EXPECT_EQ(level.Matrix.Rows(), d + 4);
        EXPECT_EQ(level.Height, d + 4);
        EXPECT_EQ(level.Lengths, d + 3);
        EXPECT_TRUE(UnpairedEnds(level.Matrix).empty());
        EXPECT_TRUE(level.LevelType().empty());
    }
    // Level 60 would need a side of 64, so the side stops at the largest allowed.
    EXPECT_EQ(PathsRandomLevelLoader::GenerateLevel(60).Matrix.Rows(), c_maxBoardSide);
}

}  // namespace
