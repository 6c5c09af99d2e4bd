// Matrix and list helpers: their results, and that nothing reads or writes outside a matrix.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/framework/matrix_utility.h"

namespace {

using GameScripts::Cell;
using GameScripts::IntMatrix;
using GameScripts::Matrix;
using U = GameScripts::MatrixAndListUtility;

// Two cells are neighbours when neither row nor column differs by more than one, which makes a
// cell its own neighbour.
TEST(MatrixHelpers, NeighboursCountDiagonalsAndTheCellItself) {
    struct Case {
        Cell f, s;
        bool neighbours;
    };
    // The last pair guards the subtraction: INT_MIN minus INT_MAX does not fit an int, and wrapped
    // to 32 bits it would give 1, which looks like a neighbour.
    const Case cases[] = {{{2, 3}, {2, 3}, true},  {{2, 3}, {3, 4}, true},   {{2, 3}, {1, 2}, true},
                          {{2, 3}, {4, 3}, false}, {{2, 3}, {2, 5}, false},  {{INT_MIN, 0}, {INT_MAX, 0}, false}};
    for (const Case& c : cases) EXPECT_EQ(U::CheckIfNeighbours(c.f, c.s), c.neighbours);
}

TEST(MatrixHelpers, GhostBorderFillAndReplace) {
    IntMatrix one{{5}};
    // The border adds one row or column on each side, so 1 by 1 becomes 3 by 3. An empty matrix
    // becomes 2 by 2, all border.
    EXPECT_EQ(U::GetGhostBorderMatrix(one, 9), (IntMatrix{{9, 9, 9}, {9, 5, 9}, {9, 9, 9}}));
    EXPECT_EQ(U::GetGhostBorderMatrix(IntMatrix(), 9), (IntMatrix{{9, 9}, {9, 9}}));
    IntMatrix m{{1, 2}, {2, 3}};
    // Replacing and filling both change the matrix passed in.
    U::ReplaceItemsInMatrix(m, 2, 7);
    EXPECT_EQ(m, (IntMatrix{{1, 7}, {7, 3}}));
    U::FillMatrix(m, 0);
    EXPECT_EQ(m, (IntMatrix{{0, 0}, {0, 0}}));
}

TEST(MatrixHelpers, InsertSkipsWhatWouldFallOutside) {
    IntMatrix field(3, 3, 0);
    EXPECT_TRUE(U::InsertInMatrix(field, IntMatrix{{1, 2}, {3, 4}}, 1, 1));
    EXPECT_EQ(field, (IntMatrix{{0, 0, 0}, {0, 1, 2}, {0, 3, 4}}));
    IntMatrix clipped(2, 2, 0);
    // With the corner at row 1, column -1, the 1 falls left of the matrix and the 3 and 4 below
    // it; only the 2 lands, at row 1, column 0. False therefore means that something was cut off,
    // not that nothing was written.
    EXPECT_FALSE(U::InsertInMatrix(clipped, IntMatrix{{1, 2}, {3, 4}}, 1, -1));
    EXPECT_EQ(clipped, (IntMatrix{{0, 0}, {2, 0}}));
    EXPECT_FALSE(U::InsertInMatrix(clipped, IntMatrix{{8}}, 100, 100));
}

// The result holds counts without their values: 3 is met first and occurs once, then 1 occurs
// three times, giving {1, 3}. A 2 by 3 matrix of fours gives the single count 6.
TEST(MatrixHelpers, CountsOfDuplicatesInOrderOfFirstAppearance) {
    EXPECT_EQ(U::GetCountOfDuplicates(IntMatrix{{3, 1}, {1, 1}}), (std::vector<int>{1, 3}));
    EXPECT_EQ(U::GetCountOfDuplicates(IntMatrix(2, 3, 4)), (std::vector<int>{6}));
    EXPECT_TRUE(U::GetCountOfDuplicates(IntMatrix()).empty());
}

TEST(MatrixHelpers, PathSearchJoinsOnesToTwosWithinTheMatrix) {
    engine::testing::TestHost host;
    struct Case {
        IntMatrix m;
        int n;
        bool path;
    };
    // In the first case the ones lead down from the corner, along the middle row and up to the 2.
    // The second takes away the middle of that row, so the 2 is cut off.
    const Case cases[] = {
        {{{1, 0, 2}, {1, 1, 1}, {0, 0, 0}}, 3, true},
        {{{1, 0, 2}, {1, 0, 0}, {0, 0, 0}}, 3, false},
        {{{2, 1}}, 2, true},                        // n beyond the rows: only cells that exist
        {{{1, 1, 1, 1, 1, 1, 1, 1, 2}}, 9, true},   // a long single row
        {{{1, 0}, {0, 2}}, 2, false},               // diagonals do not join
        {IntMatrix(), 3, false},
    };
    for (const Case& c : cases) {
        // The answer is also logged, and a "YES" left from an earlier case would satisfy the check
        // below.
        host.ClearLog();
        EXPECT_EQ(U::isPath(c.m, c.n), c.path);
        EXPECT_TRUE(host.LogContains(c.path ? "YES" : "NO"));
    }
}

TEST(MatrixHelpers, RandomPicksStayOnCandidatesAndAnswerNoneWithoutOne) {
    engine::testing::TestHost host;
    IntMatrix m{{9, 9, 9}, {9, 0, 1}, {9, 0, 9}};
    // Picks are random, so one round could be right by luck; twenty make a wrong candidate likely
    // to show.
    for (int k = 0; k < 20; ++k) {
        bool found = false;
        // Of the four cells beside the centre only the one below holds 0. The centre holds 0 too,
        // but is never the answer.
        Cell c = U::GetRandomEmptyNeighbour(m, 1, 1, 0, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(c, (Cell{2, 1}));
        std::optional<Cell> spot = U::GetRandomSpotInMatrix(m, std::vector<int>{9});
        ASSERT_TRUE(spot);
        EXPECT_NE(m.Get(spot->row, spot->column), 9);
        std::optional<Cell> one = U::GetRandomCoordOfElement(m, 1);
        ASSERT_TRUE(one);
        EXPECT_EQ(*one, (Cell{1, 2}));
    }
    // Only a diagonal neighbour is empty.
    bool found = true;
    EXPECT_EQ(U::GetRandomEmptyNeighbour(IntMatrix{{0, 9}, {9, 9}}, 1, 1, 0, found), U::c_noCell);
    EXPECT_FALSE(found);
    // A corner cell of a matrix without a border: outside neighbours never count.
    EXPECT_EQ(U::GetRandomEmptyNeighbour(IntMatrix{{5}}, 0, 0, 0, found), U::c_noCell);
    EXPECT_EQ(U::GetRandomEmptyNeighbour(IntMatrix{{5}}, -7, 40, 0, found), U::c_noCell);
    // Nine, zero and one are all the values in the matrix, so no cell is left to pick.
    EXPECT_FALSE(U::GetRandomSpotInMatrix(m, std::vector<int>{9, 0, 1}));
    EXPECT_FALSE(U::GetRandomCoordOfElement(m, 4));
    EXPECT_FALSE(U::GetRandomItemFromList(std::vector<int>{}));
    EXPECT_EQ(U::GetRandomItemFromList(std::vector<int>{6}), 6);
}

TEST(MatrixHelpers, ListsMatchAsSets) {
    EXPECT_TRUE(U::CheckIfTwoListsMatch<int>({}, {}));
    // Order and repeats do not count: 1, 2, 2 matches 2, 1.
    EXPECT_TRUE(U::CheckIfTwoListsMatch<int>({1, 2, 2}, {2, 1}));
    EXPECT_FALSE(U::CheckIfTwoListsMatch<int>({1, 2}, {1, 3}));
}

TEST(MatrixHelpers, SingleCellsAndBudgetedWalksKeepInside) {
    IntMatrix m{{1, 2, 3}, {4, 5, 6}, {7, 8, 1}};
    // The centre's 5 occurs nowhere else. With 8 on the avoid list the same cell fails, since an 8
    // lies directly below it. A cell outside the matrix is not single.
    EXPECT_TRUE(U::CheckIfSingle<int>(1, 1, m, nullptr));
    std::vector<int> avoid{8};
    EXPECT_FALSE(U::CheckIfSingle(1, 1, m, &avoid));
    EXPECT_FALSE(U::CheckIfSingle<int>(5, 5, m, nullptr));
    // The other 1 is in the opposite corner, too far away to count.
    EXPECT_TRUE(U::CheckIfSingle<int>(0, 0, m, nullptr));
    IntMatrix board{{1, 9}, {9, 9}};
    EXPECT_TRUE(U::FindPath(board, 0, 0, 2, 2, 2));
    IntMatrix walled{{1, 9}, {9, 9}};
    // Differs from the walk above only in its start, which holds 9 instead of 1. A walk that fails
    // has to leave the board as it was.
    EXPECT_FALSE(U::FindPath(walled, 0, 1, 2, 2, 2));
    EXPECT_EQ(walled, (IntMatrix{{1, 9}, {9, 9}}));
}

// Outside the matrix, At answers null, Set answers false and writes nothing, and Get returns its
// third argument. With two rows, row 2 is the first one outside.
TEST(MatrixHelpers, CheckedAccessNeverLeavesTheMatrix) {
    IntMatrix m(2, 3, 0);
    EXPECT_EQ(m.At(2, 0), nullptr);
    EXPECT_EQ(m.At(0, -1), nullptr);
    EXPECT_FALSE(m.Set(-1, 0, 5));
    EXPECT_EQ(m.Get(9, 9, -4), -4);
    // Rows of unequal length or a negative size give an empty matrix instead of a partly filled
    // one.
    EXPECT_TRUE((Matrix<int>{{1, 2}, {3}}).Empty());
    EXPECT_TRUE(IntMatrix(-2, 3).Empty());
}

}  // namespace
