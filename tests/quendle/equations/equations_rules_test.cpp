// The equation rules: each operator, precedence, multi-digit numbers, division by zero and
// fractions, the rows and columns that count as equations, and whole solutions.

#include <gtest/gtest.h>

#include "equations_support.h"
#include "quendle/games/equations/equations_rules.h"
#include "quendle/games/equations/equations_solver.h"

namespace {

using namespace equations_test;

// One row of the table below. The values replace the X marks of the text from left to right, and
// holds says whether the filled expression is expected to equal the result. GoogleTest finds
// PrintTo through the argument's type, so a failing case is named like "X+X = 5".
struct CheckCase {
    const char* text;
    std::vector<int> values;
    int result;
    bool holds;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.text << " = " << c.result; }
};

class EquationCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(EquationCheckTest, FilledAndEvaluatedByTheExpressionSolver) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(EquationHolds(c.text, c.values, c.result), c.holds) << FillEquation(c.text, c.values);
}

// Each wrong result is one that a likely mistake would give. 7/2 is 3.5, so 3 would pass if the
// division truncated and 4 if it rounded up. 1+5/0 would give 1 if dividing by zero counted as 0.
// 100-9*11 is 1 only when the product comes first; from left to right it would be 1001.
INSTANTIATE_TEST_SUITE_P(
    Operators, EquationCheckTest,
    ::testing::Values(CheckCase{"X+X", {2, 3}, 5, true}, CheckCase{"X+X", {2, 3}, 6, false},
                      CheckCase{"X-X", {9, 4}, 5, true}, CheckCase{"X-X", {4, 9}, -5, true},
                      CheckCase{"X*X", {6, 7}, 42, true}, CheckCase{"X/X", {8, 2}, 4, true},
                      // precedence: 2+3*4 is 14, not 20
                      CheckCase{"X+X*X", {2, 3, 4}, 14, true}, CheckCase{"X+X*X", {2, 3, 4}, 20, false},
                      CheckCase{"X-X/X", {9, 6, 3}, 7, true},
                      // a division that does not come out whole matches no whole result
                      CheckCase{"X/X", {7, 2}, 3, false}, CheckCase{"X/X", {7, 2}, 4, false},
                      // division by zero is never right, whatever the result
                      CheckCase{"X/X", {7, 0}, 0, false}, CheckCase{"X/X", {0, 0}, 0, false},
                      CheckCase{"X+X/X", {1, 5, 0}, 1, false},
                      // multi-digit tiles and results
                      CheckCase{"X*X", {12, 11}, 132, true}, CheckCase{"X+X", {10, 25}, 35, true},
                      CheckCase{"X-X*X", {100, 9, 11}, 1, true}));

// Filling depends on this: each value takes the leftmost X still there, so X*X-X becomes 3*X-X,
// then 3*10-X, then 3*10-4. A text with no X left comes back unchanged.
TEST(EquationRulesTest, ReplaceFirstChangesOnlyTheFirstOccurrence) {
    EXPECT_EQ(ReplaceFirst("X+X", "X", "12"), "12+X");
    EXPECT_EQ(ReplaceFirst("1+2", "X", "3"), "1+2");
    EXPECT_EQ(FillEquation("X*X-X", {3, 10, 4}), "3*10-4");
}

TEST(EquationRulesTest, RowsAndColumnsEndingInANumberAreEquationsHorizontalFirst) {
    const Template grid = {{"X", "+", "X", "=", "7"},
                           {"+", " ", "*", " ", " "},
                           {"X", "-", "X", "=", "1"},
                           {"=", " ", "=", " ", " "},
                           {"9", " ", "12", " ", " "}};
    // Rows 0 and 2 and columns 0 and 2 qualify. Column 4 holds 7 and 1 but ends in a blank, so it
    // is no equation.
    const auto equations = FindEquations(grid);
    ASSERT_EQ(equations.size(), 4u);
    EXPECT_FALSE(equations[0].vertical);
    EXPECT_EQ(equations[0].text, "X+X");
    EXPECT_EQ(equations[0].resultValue, 7);
    EXPECT_EQ(equations[1].text, "X-X");
    EXPECT_TRUE(equations[2].vertical);
    EXPECT_EQ(equations[2].text, "X+X") << "blank cells and = add nothing";
    EXPECT_EQ(equations[2].resultValue, 9);
    EXPECT_EQ(equations[3].text, "X*X");
    EXPECT_EQ(equations[3].result, (GridPos{4, 2}));
    EXPECT_EQ(equations[3].digits, (std::vector<GridPos>{{0, 2}, {2, 2}}));
    // 4+3=7, 5-4=1, 4+5=9, 3*4=12
    EXPECT_TRUE(SolutionHolds(grid, {4, 3, 5, 4}, {4, 3, 5, 4}));
    // The first row still holds, since 3+4 is 7. The first column refuses this order, because 3+5
    // is not 9.
    EXPECT_FALSE(SolutionHolds(grid, {4, 3, 5, 4}, {3, 4, 5, 4}));
    // The second argument is the supply of tiles and the third the solution in reading order. This
    // solution needs two 4s and the supply has one.
    EXPECT_FALSE(SolutionHolds(grid, {4, 3, 5, 5}, {4, 3, 5, 4})) << "only the tiles there are";
    // The 8 must stay unused. The top left place has to be 4, as 3 would need a 6 below it, and
    // that fixes the other three, so exactly one answer is right.
    auto solved = SolveEquationsLevel(Level(grid, {5, 4, 4, 3, 8}));
    ASSERT_TRUE(solved);
    EXPECT_EQ(*solved, (std::vector<int>{4, 3, 5, 4}));
    EXPECT_FALSE(SolveEquationsLevel(Level(grid, {1, 1, 1, 1})));
}

// Every column here is a single cell, and the last one is the number 8. A column test that looked
// just at the final cell would take it for an equation.
TEST(EquationRulesTest, AOneRowTemplateHasNoColumnEquations) {
    const Template row = {{"X", "*", "X", "=", "8"}};
    const auto equations = FindEquations(row);
    ASSERT_EQ(equations.size(), 1u);
    EXPECT_FALSE(equations[0].vertical);
}

}  // namespace
