// The expression solver: precedence, associativity, unary minus, constants, the variable, and
// every text that has no value.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

#include "quendle/framework/expression_solver.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

using GameScripts::GRES_Solver;

// Feeds short texts to the expression solver and checks either the number it gives or that it
// gives none. This helper goes through the usual order of text, preparation and value, with a new
// solver each time so no state carries over. Later tests call the solver directly to look at its
// evaluation calls and its variable.
std::optional<float> Solve(const std::string& text) {
    GRES_Solver solver;
    solver.SetExpression(text);
    solver.Prepare();
    return solver.Value();
}

TEST(ExpressionSolver, EvaluatesWellFormedExpressions) {
    struct Case {
        const char* text;
        float value;
    };
    // The table fixes the binding order: 2^3^2 is 2^9 = 512, grouped from the right; 2^3%2 is 8%2
    // = 0; and 2*3%2 is 2*1 = 2, so % binds tighter than *.
    const Case cases[] = {
        {"", 0},           {"   ", 0},          {"2+3*4", 14},        {"(2+3)*4", 20},     {"8/4/2", 1},
        {"2^3^2", 512},    {"2^3%2", 0},        {"2*3%2", 2},         {"7%3", 1},          {"-7%3", -1},
        {"-5", -5},        {"-(2+3)", -5},      {"2*-3", -6},         {"2--3", 5},         {"(-4)*2", -8},
        {"3*-(1+1)", -6},  {"2*-((1+1)+1)", -6}, {"12i", 12},         {"1.5*2", 3},        {"1e3", 1000},
        {"pi", 3.1415927f}, {"PI", 3.1415927f}, {"Pi", 3.1415927f}, {"e*2", 5.4365635f}, {" 10 - 4 - 3 ", 3},
        {"12+34-5*6/3", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<float> v = Solve(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_FLOAT_EQ(*v, c.value);
    }
}

TEST(ExpressionSolver, MalformedTextAndDivisionByZeroHaveNoValue) {
    // Empty brackets have no value although empty text is 0, 1e+3 has none although 1e3 is 1000,
    // and 9^99 is beyond the range of a float.
    for (const char* text : {"1/0", "0/0", "5%0", "2pi", "X+1", "4=4", "1,5", "1 2", "5+", "*", "(2+3", "2+3)", "()",
                             "1..2", "#", "9^99", "-", "1e+3"}) {
        SCOPED_TRACE(text);
        GRES_Solver solver(text);
        solver.Prepare();
        EXPECT_FALSE(solver.Value().has_value());
        EXPECT_TRUE(std::isnan(solver.Evaluate()));
        EXPECT_TRUE(std::isnan(solver.LastEvaluation()));
    }
}

TEST(ExpressionSolver, NumbersReadTheSameUnderAnyLocale) {
    // The full stop stays the only separator under a decimal comma.
    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.Active());
    // The fallback of -1 makes a missing value fail the comparison instead of reading an empty
    // optional.
    EXPECT_FLOAT_EQ(Solve("1.5*2").value_or(-1), 3);
    EXPECT_FLOAT_EQ(Solve("0.25+2.5").value_or(-1), 2.75f);
    EXPECT_FALSE(Solve("1,5*2").has_value());
}

TEST(ExpressionSolver, TheVariableChangesWithoutNewPreparation) {
    GRES_Solver solver("$*2+$x");
    EXPECT_TRUE(std::isnan(solver.LastEvaluation()));
    solver.Prepare();
    solver.SetVariable(3);
    // Both $ and $x read the variable: 3*2+3 = 9, then -1*2-1 = -3.
    EXPECT_FLOAT_EQ(solver.Evaluate(), 9);
    solver.SetVariable(-1);
    EXPECT_FLOAT_EQ(solver.Evaluate(), -3);
    EXPECT_FLOAT_EQ(solver.LastEvaluation(), -3);
    // No Prepare call here: Evaluate alone must still give -4*2 = -8.
    GRES_Solver negated("-$*2");
    negated.SetVariable(4);
    EXPECT_FLOAT_EQ(negated.Evaluate(), -8);
}

}  // namespace
