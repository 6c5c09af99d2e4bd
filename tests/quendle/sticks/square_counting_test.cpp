// Counting squares of side 1 to 4 on the doubled lattice, and the marks on their edges.

#include "sticks_support.h"

namespace {

using namespace sticks_test;

// Each case pairs a stick matrix with the squares expected in it, in total and by side length, and
// the parameterised test runs `CountSquares` on it. The tests at the end look at the marks that
// the same call leaves on the lattice. Marks survive a recount, so a caller who wants fresh ones
// must clear them first.
struct CountCase {
    const char* name;
    Matrix matrix;
    int total;
    std::vector<int> bySide;  // sides 1..4
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class SquareCountingTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(SquareCountingTest, CountsEachCompleteSquareOnce) {
    const CountCase& c = GetParam();
    SticksLattice lattice(c.matrix);
    const SquareCount count = CountSquares(lattice);
    EXPECT_EQ(count.total, c.total);
    // The result is indexed by the side itself, from 1, while the expected list starts at 0, hence
    // `n - 1`.
    for (int n = 1; n <= kLargestCountedSide; ++n) EXPECT_EQ(count.bySide[n], c.bySide[static_cast<size_t>(n - 1)]) << "side " << n;
}

// The eight outer sticks stay, so the square of side 2 is complete while each unit square has lost
// two edges.
Matrix HollowTwo() {
    Matrix m = Block(2, 2);
    Set(m, 2, 0, kEmptyCell);  // the inner cross
    Set(m, 2, 1, kEmptyCell);
    Set(m, 1, 1, kEmptyCell);
    Set(m, 3, 1, kEmptyCell);
    return m;
}

// Cell (1, 1) is the right edge of the only square. A hidden cell does not count as a stick, so
// the expected total is 0.
Matrix SquareOnHiddenEdge() {
    Matrix m = Squares(1, 1, {{0, 0}});
    Set(m, 1, 1, kHiddenCell);
    return m;
}

// Three rows of two columns. The square at column 0 has its edges at (0, 0), (2, 0), (1, 0) and
// (1, 1). One starting at column 1 would need (1, 2), which lies outside, so the total is 1.
Matrix LastColumnTopEdge() {
    // a stick on every place of one row pair, the last (hidden) cell of the even rows included
    Matrix m = {{1, 1}, {1, 1}, {1, 1}};
    return m;
}

// A full block of N squares a side holds (N - n + 1) squared squares of side n: for 4 that is 16 +
// 9 + 4 + 1 = 30. The block of 5 gives 25 + 16 + 9 + 4 = 54, its one square of side 5 being left
// out.
INSTANTIATE_TEST_SUITE_P(
    Figures, SquareCountingTest,
    ::testing::Values(CountCase{"single", Squares(1, 1, {{0, 0}}), 1, {1, 0, 0, 0}},
                      CountCase{"sharedSide", Squares(2, 1, {{0, 0}, {0, 1}}), 2, {2, 0, 0, 0}},
                      CountCase{"apartSquares", Squares(3, 1, {{0, 0}, {0, 2}}), 2, {2, 0, 0, 0}},
                      CountCase{"block2", Block(2, 2), 5, {4, 1, 0, 0}},
                      CountCase{"hollowTwoStillCounts", HollowTwo(), 1, {0, 1, 0, 0}},
                      CountCase{"block3", Block(3, 3), 14, {9, 4, 1, 0}},
                      CountCase{"block4", Block(4, 4), 30, {16, 9, 4, 1}},
                      CountCase{"block5NoSideFive", Block(5, 5), 54, {25, 16, 9, 4}},
                      CountCase{"nestedInL", Squares(3, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}), 6, {5, 1, 0, 0}},
                      CountCase{"openSquare", [] { Matrix m = Squares(1, 1, {{0, 0}}); Set(m, 2, 0, kEmptyCell); return m; }(), 0, {0, 0, 0, 0}},
                      CountCase{"hiddenEdge", SquareOnHiddenEdge(), 0, {0, 0, 0, 0}},
                      CountCase{"lastColumnNeverComplete", LastColumnTopEdge(), 1, {1, 0, 0, 0}},
                      CountCase{"singleRow", Matrix{{1, 1, 1}}, 0, {0, 0, 0, 0}},
                      CountCase{"oneCell", Matrix{{1}}, 0, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SquareMarksTest, MarksTheEdgesOfCompleteSquaresOnly) {
    // a square of side 2 without its inner cross, and a loose stick beside it
    Matrix m = HollowTwo();
    m.resize(5);
    // Adds a fourth column, so that the loose stick at (1, 3) has a cell outside the big square.
    for (auto& row : m) row.push_back(kEmptyCell);
    Set(m, 1, 3);
    SticksLattice lattice(m);
    CountSquares(lattice);
    // Four sides of two sticks each.
    EXPECT_EQ(lattice.MarkedCount(), 8);
    EXPECT_FALSE(lattice.IsMarked(1, 3)) << "a loose stick is not part of a square";
    // In a `LatticeCoord` x is the row and y the column.
    for (const LatticeCoord& e : SquareEdges(0, 0, 2)) EXPECT_TRUE(lattice.IsMarked(e.x, e.y));
}

TEST(SquareMarksTest, CountingAgainAddsNoMarksAndKeepsOld) {
    SticksLattice lattice(Squares(2, 1, {{0, 0}, {0, 1}}));
    CountSquares(lattice);
    // (1, 2) is the right edge of the right square; the shared edge at (1, 1) stays, so the left
    // square is still complete.
    lattice.SetFilled(1, 2, false);  // open the right square
    EXPECT_EQ(CountSquares(lattice).total, 1);
    EXPECT_TRUE(lattice.IsMarked(0, 1)) << "marks stay until the caller clears them";
    lattice.ClearMarks();
    CountSquares(lattice);
    EXPECT_FALSE(lattice.IsMarked(0, 1));
    // The four edges of the left square, the shared one included.
    EXPECT_EQ(lattice.MarkedCount(), 4);
}

}  // namespace
