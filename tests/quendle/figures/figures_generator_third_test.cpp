// The figures generator made of the paths generator's lines, over many sizes and seeds: the board
// ringed by uncovered cells, every board cell in exactly one figure, each figure one line of
// orthogonal neighbours, the ninth and later lines kept, boards too small for a line and empty
// boards handled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/testing/test_host.h"
#include "quendle/games/figures/figures_generator_third.h"
#include "quendle/games/figures/figures_level.h"

namespace {

using namespace GameScripts::Figures;
using GameScripts::IntMatrix;

// Board size in cells without the surrounding ring, width first. The length is the number of
// figures asked for, which the generator may adjust to the size of the board.
struct Size {
    int width, height, length;
};

TEST(FiguresGeneratorThirdTest, EveryBoardCellLiesInExactlyOneFigureAndEachFigureIsALine) {
    engine::testing::TestHost host;
    // 6 x 6 and 8 x 8 with ten and more lines: the ninth line holds the frame's code
    const Size sizes[] = {{4, 4, 1}, {3, 3, 5}, {5, 4, 3}, {6, 6, 10}, {8, 8, 12}, {7, 3, 2}, {3, 1, 1}, {9, 6, 4}};
    for (const Size& s : sizes)
        for (int seed = 0; seed < 25; ++seed) {
            SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height) + ", " + std::to_string(s.length) +
                         " figures, seed " + std::to_string(seed));
            engine::Random::InitState(static_cast<uint32_t>(seed * 131 + s.width));
            FiguresGeneratorThird generator(s.width, s.height, s.length);
            const IntMatrix& t = generator.Template;
            // The ring adds one row or column on each side. The lines are stored in coordinates
            // without it, so every lookup of a line's cell in the template below adds 1 to both
            // indexes.
            ASSERT_EQ(t.Rows(), s.height + 2);
            ASSERT_EQ(t.Columns(), s.width + 2);
            EXPECT_LE(generator.Attempts(), GameScripts::Paths::PathsGenerator::c_attemptBudget);
            const auto& lines = generator.Lines();
            ASSERT_EQ(generator.Parts.size(), lines.size());
            EXPECT_GE(lines.size(), 1u);
            // The number asked for is only a wish. For 3 x 3 and 5 the limit is LineCount(9, 5) =
            // 3, and fewer lines are accepted as long as there is at least one.
            EXPECT_LE(static_cast<int>(lines.size()), FiguresGeneratorThird::LineCount(s.width * s.height, s.length));

            // The sum of all parts must be 1 inside the ring and 0 on it. That rules out overlaps,
            // gaps and figures that reach into the ring in one pass.
            IntMatrix covered(t.Rows(), t.Columns());
            for (const IntMatrix& part : generator.Parts)
                for (int r = 0; r < t.Rows(); ++r)
                    for (int c = 0; c < t.Columns(); ++c) covered.Set(r, c, covered.Get(r, c) + part.Get(r, c));
            for (int r = 0; r < t.Rows(); ++r)
                for (int c = 0; c < t.Columns(); ++c) {
                    const bool inside = r > 0 && c > 0 && r <= s.height && c <= s.width;
                    ASSERT_EQ(t.Get(r, c) != 0, inside) << r << ", " << c;
                    ASSERT_EQ(covered.Get(r, c), inside ? 1 : 0) << r << ", " << c;
                }
            // each figure is its line: the cells of one number, each next to the one before
            for (size_t k = 0; k < lines.size(); ++k) {
                // The number is read from the line's first cell rather than worked out from k, so
                // the check holds whatever number a line was given.
                const int number = t.Get(lines[k].front().row + 1, lines[k].front().column + 1);
                for (size_t i = 0; i < lines[k].size(); ++i) {
                    const GameScripts::Cell at = lines[k][i];
                    EXPECT_EQ(t.Get(at.row + 1, at.column + 1), number) << "line " << k;
                    if (i > 0) {
                        const GameScripts::Cell before = lines[k][i - 1];
                        // The row and column distances add up to 1 only for orthogonal neighbours.
                        // A diagonal step would give 2 and a repeated cell 0.
                        EXPECT_EQ(std::abs(at.row - before.row) + std::abs(at.column - before.column), 1) << "line " << k;
                    }
                }
            }
            // Validate compares the parts with the number of places, so all three fields are
            // filled from the same generator result. An empty string means that nothing was
            // objected to.
            FiguresLevelJSON level;
            level.Template = t;
            level.Parts = generator.Parts;
            level.amountOfPlaces = static_cast<int>(generator.Parts.size());
            EXPECT_EQ(level.Validate(), "");
            FiguresBoard board(t);
            for (size_t i = 0; i < generator.Parts.size(); ++i) {
                const IntMatrix& part = generator.Parts[i];
                bool placed = false;
                // Tries the filled cells in reading order as the position of the piece's first
                // square. Both loops test placed, so a figure is laid down once and the search
                // stops there.
                for (int r = 0; r < part.Rows() && !placed; ++r)
                    for (int c = 0; c < part.Columns() && !placed; ++c)
                        if (part.Get(r, c) != 0) placed = board.Place(static_cast<int>(i), part, r, c);
                EXPECT_TRUE(placed) << "figure " << i;
            }
            EXPECT_TRUE(board.Covered());
        }
}

// The amount is held between cells / 6 rounded up and cells / 3 rounded down. 16 cells allow 3 to
// 5, so 1 becomes 3; 12 allow 2 to 4, so 9 becomes 4; 36 allow 6 to 12, so 10 stays. For 2 cells
// the upper limit is 0 and wins over the lower one, which leaves no line at all. A negative amount
// is raised like any other that is too small.
TEST(FiguresGeneratorThirdTest, TheLineCountKeepsAFigureBetweenThreeAndSixCellsOnAverage) {
    struct Case {
        int cells, amount, lines;
    };
    for (const Case& c : {Case{16, 1, 3}, {9, 5, 3}, {36, 10, 10}, {60, 2, 10}, {12, 9, 4}, {3, 0, 1}, {2, 4, 0}, {0, 3, 0},
                          {20, -4, 4}}) {
        EXPECT_EQ(FiguresGeneratorThird::LineCount(c.cells, c.amount), c.lines) << c.cells << " cells, " << c.amount;
    }
}

// One or two cells give a line count of 0, yet the board still has to be playable, so the whole
// board becomes the single figure.
TEST(FiguresGeneratorThirdTest, ABoardTooSmallForALineIsOneFigure) {
    engine::testing::TestHost host;
    for (const Size& s : {Size{1, 1, 3}, Size{2, 1, 1}, Size{1, 2, 1}}) {
        FiguresGeneratorThird generator(s.width, s.height, s.length);
        ASSERT_EQ(generator.Parts.size(), 1u) << s.width << " x " << s.height;
        // Equal cell lists mean that the part has the template's full size, ring included, and
        // that the figure's number in the template is 1, the value parts are filled with.
        EXPECT_EQ(generator.Parts[0].Cells(), generator.Template.Cells());
        int cells = 0;
        for (int v : generator.Template.Cells()) cells += v != 0;
        EXPECT_EQ(cells, s.width * s.height);
    }
}

TEST(FiguresGeneratorThirdTest, AnEmptyBoardHasNoFigure) {
    engine::testing::TestHost host;
    for (const Size& s : {Size{0, 4, 2}, Size{3, 0, 2}, Size{-2, -1, 1}}) {
        FiguresGeneratorThird generator(s.width, s.height, s.length);
        EXPECT_TRUE(generator.Parts.empty());
        // Negative sizes count as 0, so a height of -1 still leaves the 2 rows of the ring, all of
        // them uncovered.
        EXPECT_EQ(generator.Template.Rows(), std::max(0, s.height) + 2);
        for (int v : generator.Template.Cells()) EXPECT_EQ(v, 0);
    }
}

}  // namespace
