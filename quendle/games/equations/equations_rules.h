#pragma once
// The rules of a cross-number grid, apart from any scene: which rows and columns are equations,
// how an equation's text is filled with the tiles' values, and when it is right. The scene's
// Equation checks itself with these same functions.
//
//   auto equations = FindEquations(level.templ);
//   EquationHolds("X+X*X", {2, 3, 4}, 14);   // true: 2+3*4 with operator precedence
//   EquationHolds("X/X", {7, 0}, 0);         // false: division by zero is never right

#include <optional>
#include <string>
#include <vector>

namespace GameScripts::Equations {

using Template = std::vector<std::vector<std::string>>;

struct GridPos {
    int row = 0;
    int col = 0;
    friend bool operator==(const GridPos&, const GridPos&) = default;
};

struct EquationShape {
    bool vertical = false;
    // The digit places of the left side, in reading order.
    std::vector<GridPos> digits;
    GridPos result;
    // The left side: each cell's text joined, "=" removed, "X" for each digit place.
    std::string text;
    // The fixed result; 0 when the result cell is no number.
    int resultValue = 0;
};

// Every row whose last cell is a fixed number, then (for more than one row) every such column;
// each in grid order. Rows shorter than the first are read as far as they go.
std::vector<EquationShape> FindEquations(const Template& templ);

// The text with its first occurrence of `search` replaced; unchanged when there is none.
std::string ReplaceFirst(const std::string& text, const std::string& search, const std::string& replace);
// The left side with each "X" in turn replaced by the next value in decimal.
std::string FillEquation(const std::string& text, const std::vector<int>& values);
// The filled left side evaluated with the expression solver equals the result exactly; never for
// a text with no value (division by zero, a missing operand).
bool EquationHolds(const std::string& text, const std::vector<int>& values, int result);
// The value of a filled left side; none when it has none.
std::optional<float> EvaluateEquation(const std::string& filledText);

// The digit places of the template, row by row; a solution gives one value per place in this
// order.
std::vector<GridPos> DigitPlaces(const Template& templ);
// The values drawn from the tiles (each tile used at most once), one per digit place, make every
// equation right.
bool SolutionHolds(const Template& templ, const std::vector<int>& tiles, const std::vector<int>& values);

}  // namespace GameScripts::Equations
