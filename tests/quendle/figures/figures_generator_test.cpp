// The figures random generator over many seeds and difficulties: every level well formed and
// coverable by its own figures, the hole code apart from every figure number, the budgets bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/testing/test_host.h"
#include "quendle/games/figures/figures_generator.h"
#include "quendle/framework/level_routing.h"

namespace {

using namespace GameScripts::Figures;
using GameScripts::IntMatrix;

// Flood fill over the squares of a pattern, moving up, down, left and right but not diagonally.
// The pattern is in one piece when the fill from the first square reaches as many squares as there
// are. A pattern without squares counts as not connected, which also keeps the start from reading
// an empty set.
bool Connected(const IntMatrix& part) {
    const auto squares = PatternSquares(part);
    if (squares.empty()) return false;
    std::set<std::pair<int, int>> all, seen;
    for (auto s : squares) all.insert({s.row, s.column});
    std::vector<std::pair<int, int>> todo{*all.begin()};
    seen.insert(*all.begin());
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        // A neighbour is pushed only when the insert into seen is new, so each square is handled
        // once and the loop ends.
        for (auto n : {std::pair{r - 1, c}, std::pair{r + 1, c}, std::pair{r, c - 1}, std::pair{r, c + 1}})
            if (all.count(n) && seen.insert(n).second) todo.push_back(n);
    }
    return seen.size() == all.size();
}

TEST(FiguresGeneratorTest, EveryGeneratedLevelIsWellFormedAndCoveredByItsFigures) {
    engine::testing::TestHost host;
    for (int difficulty = 1; difficulty <= 12; ++difficulty)
        for (int seed = 0; seed < 12; ++seed) {
            SCOPED_TRACE("difficulty " + std::to_string(difficulty) + " seed " + std::to_string(seed));
            // Difficulty stays below 97, so each pair of difficulty and seed starts the random
            // numbers from a different value, and a failing trace can be replayed alone.
            engine::Random::InitState(seed * 97 + difficulty);
            const FiguresLevelJSON level = FiguresRandomLevelLoader::GenerateRandomLevel(difficulty);
            EXPECT_EQ(level.Validate(), "");
            EXPECT_EQ(level.amountOfPlaces, static_cast<int>(level.Parts.size()));
            EXPECT_EQ(level.amountOfPlaces, 2 + difficulty) << "every figure asked for, the ninth and later too";
            EXPECT_GE(level.Template.Rows(), 3 + difficulty);
            EXPECT_LE(level.Template.Rows(), 4 + difficulty);
            // The board serves as the judge of the cut. Place refuses a piece that meets a covered
            // cell or leaves the template, so placing each figure shows that none overlap, and
            // Covered at the end shows that no cell was left over.
            FiguresBoard board(level.Template);
            for (size_t i = 0; i < level.Parts.size(); ++i) {
                const IntMatrix& part = level.Parts[i];
                const auto squares = PatternSquares(part);
                EXPECT_GE(squares.size(), 1u);
                EXPECT_LE(squares.size(), 6u);
                EXPECT_TRUE(Connected(part)) << "figure " << i;
                // each figure back on the cells it was cut from
                int firstRow = -1, firstColumn = -1;
                // Finds the first filled cell row by row, the square by which Place positions a
                // piece. The part is as large as the template, so its own indexes serve as board
                // coordinates. The break leaves only the inner loop; the firstRow test ends the
                // outer one.
                for (int r = 0; r < part.Rows() && firstRow < 0; ++r)
                    for (int c = 0; c < part.Columns(); ++c)
                        if (part.Get(r, c) != 0) {
                            firstRow = r;
                            firstColumn = c;
                            break;
                        }
                EXPECT_TRUE(board.Place(static_cast<int>(i), part, firstRow, firstColumn)) << "figure " << i;
            }
            EXPECT_TRUE(board.Covered());
        }
}

// Three figures on a 12 x 12 board run out of room to grow well before the space is used up.
// Staying strictly under the growth budget shows that the loop ended by itself and was not cut off
// by the limit.
TEST(FiguresGeneratorTest, TheGrowthStopsWhenNothingCanGrowLongBeforeItsBudgets) {
    engine::testing::TestHost host;
    engine::Random::InitState(5);
    FiguresGeneratorSecond generator(12, 12, 3);
    EXPECT_LT(generator.growthPasses(), FiguresGeneratorSecond::c_growthBudget);
    EXPECT_LE(generator.outerPasses(), 2);
    EXPECT_EQ(generator.Parts.size(), 3u);
}

TEST(FiguresGeneratorTest, AFigureCellIsSingleOnlyWhenItsFigureHasNoOtherCell) {
    engine::testing::TestHost host;
    int singles = 0, others = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        // more figures than cells can hold at six: some stay at their seed
        FiguresGeneratorSecond generator(3, 3, 8);
        const IntMatrix& t = generator.Template;
        for (int r = 0; r < t.Rows(); ++r)
            for (int c = 0; c < t.Columns(); ++c) {
                const int v = t.Get(r, c);
                // Zero and negative values belong to no figure, so the question of being single
                // does not arise for them.
                if (v <= 0) continue;
                const bool alone = std::count(t.Cells().begin(), t.Cells().end(), v) == 1;
                (alone ? singles : others) += 1;
                // CheckIfSingle takes coordinates shifted by one from the template's: template
                // cell (0, 0) is asked for as (1, 1).
                EXPECT_EQ(generator.CheckIfSingle(r + 1, c + 1), alone) << seed << ": " << r << ", " << c;
            }
    }
    // Both kinds must turn up over the 40 seeds; otherwise the comparison above could pass without
    // ever testing one of the two answers.
    EXPECT_GT(singles, 0);
    EXPECT_GT(others, 0);
}

// Read row by row, the matrix meets 2 first, then 1, then 3, and zero is left out. The part for 1
// keeps the 3 x 3 size, with ones at flat indexes 3 and 4, the first two cells of the middle row.
TEST(FiguresGeneratorTest, PartsFollowTheFirstAppearanceOfEachFigureAndTheNoiseStaysInRange) {
    const IntMatrix m{{0, 2, 2}, {1, 1, 0}, {3, 0, 0}};
    EXPECT_EQ(FiguresGeneratorSecond::GetAllUniqueValues(m), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(FiguresGeneratorSecond::CreatePart(m, 1).Cells(), (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0, 0}));
    for (float x = -3; x < 40; x += 0.37f)
        for (float y = -3; y < 40; y += 0.41f) {
            // The steps of 0.37 and 0.41 mostly land between whole numbers, and the ranges start
            // below zero, so negative coordinates are sampled too. A NaN would also fail, since
            // both comparisons are false for it.
            const float v = PerlinNoise(x, y);
            ASSERT_TRUE(v >= 0 && v <= 1) << x << ", " << y;
        }
}

// The loader takes its difficulty from the static LevelTracker while it is constructed, so the
// difficulty must be set first. Difficulty 6 gives 2 + 6 = 8 places. The resets on both sides keep
// that shared state from leaking between tests.
TEST(FiguresRandomLevelLoaderTest, GeneratesForTheLevelNumberAndLaysOutThePanelOfLevelOne) {
    engine::testing::TestHost host;
    GameScripts::LevelTracker::Reset();
    GameScripts::LevelTracker::SetDifficulty(6);
    FiguresRandomLevelLoader loader(nullptr);
    EXPECT_EQ(loader.LevelJSON().amountOfPlaces, 8);
    EXPECT_EQ(loader.AmountOfPlaces(), 8);
    EXPECT_TRUE(loader.placeConfig()) << "the panel settings of figures level 1, else the default";
    GameScripts::LevelTracker::Reset();
}

}  // namespace

#include "quendle/games/figures/figures_band_generator.h"

namespace {

using namespace GameScripts::Figures;
using GameScripts::IntMatrix;

TEST(FiguresBandGeneratorTest, CutsTheNoiseIntoBandsThatCoverTheTemplateOnce) {
    engine::testing::TestHost host;
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        FiguresGenerator generator(5, 4);
        // The constructor takes width before height, while the matrix has rows first: (5, 4) gives
        // 4 rows of 5. These are assertions because the loops below use fixed bounds.
        ASSERT_EQ(generator.Template().Rows(), 4);
        ASSERT_EQ(generator.Template().Columns(), 5);
        // Adds up all parts cell by cell. A sum of 2 would reveal an overlap and a 0 on a template
        // cell a gap, so one comparison checks both.
        IntMatrix covered(4, 5);
        for (const IntMatrix& part : generator.Parts())
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 5; ++c) covered.Set(r, c, covered.Get(r, c) + part.Get(r, c));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(covered.Get(r, c), generator.Template().Get(r, c) != 0 ? 1 : 0) << r << ", " << c;
    }
}

// The 4 at (1, 1) has neighbours 1, 3, 2 and 5, and the 5 below it has 4, 3 and 6, so both become
// 0. The 9 at (1, 3) has no equal neighbour inside the matrix, but it touches the edge, where the
// frame counts as 9, so it stays.
TEST(FiguresBandGeneratorTest, ALoneDigitIsDroppedButNotADigitNextToItsOwnOrToTheFrameAsNine) {
    const IntMatrix m{{1, 1, 2, 2}, {3, 4, 2, 9}, {3, 5, 6, 6}};
    const IntMatrix expected{{1, 1, 2, 2}, {3, 0, 2, 9}, {3, 0, 6, 6}};
    EXPECT_EQ(FiguresGenerator::RemoveSingles(m).Cells(), expected.Cells());
}

}  // namespace
