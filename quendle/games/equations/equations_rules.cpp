/*
 * Reads equations out of a template and judges tile values against them. Scan turns one row or
 * column into a shape, FillEquation puts numbers into its text, and EquationHolds evaluates that
 * text and compares it with the fixed result. SolutionHolds joins these steps for a whole grid,
 * after checking that the tiles can supply the values. Everything here works on its arguments
 * alone and keeps no state between calls.
 */
#include "quendle/games/equations/equations_rules.h"

#include <algorithm>
#include <map>

#include "quendle/framework/expression_solver.h"
#include "quendle/games/equations/equations_level.h"

namespace GameScripts::Equations {

namespace {

std::optional<TemplateCell> CellAt(const Template& templ, int row, int col) {
    if (row < 0 || row >= static_cast<int>(templ.size())) return std::nullopt;
    const auto& cells = templ[static_cast<size_t>(row)];
    if (col < 0 || col >= static_cast<int>(cells.size())) return std::nullopt;
    return ReadToken(cells[static_cast<size_t>(col)]);
}

// One equation along a line of cells ending in its result, or none when the last is no number.
std::optional<EquationShape> Scan(const Template& templ, const std::vector<GridPos>& line, bool vertical) {
    if (line.empty()) return std::nullopt;
    std::optional<TemplateCell> last = CellAt(templ, line.back().row, line.back().col);
    if (!last || last->kind != CellKind::Number) return std::nullopt;
    EquationShape shape;
    shape.vertical = vertical;
    shape.result = line.back();
    shape.resultValue = last->number;
    // Stops before the last cell, which is the result. For "X", "+", "X", "=", "5" this gives the
    // text "X+X", two digit positions and a resultValue of 5.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        std::optional<TemplateCell> cell = CellAt(templ, line[i].row, line[i].col);
        // a token of no meaning adds its own text, which no equation reads as a number
        const std::string text = cell ? cell->text : templ[static_cast<size_t>(line[i].row)][static_cast<size_t>(line[i].col)];
        if (cell && cell->kind == CellKind::Digit) shape.digits.push_back(line[i]);
        if (text != "=") shape.text += text;
    }
    return shape;
}

}  // namespace

std::vector<EquationShape> FindEquations(const Template& templ) {
    std::vector<EquationShape> out;
    const int rows = static_cast<int>(templ.size());
    const int cols = rows > 0 ? static_cast<int>(templ[0].size()) : 0;
    for (int r = 0; r < rows; ++r) {
        std::vector<GridPos> line;
        for (int c = 0; c < static_cast<int>(templ[static_cast<size_t>(r)].size()); ++c) line.push_back({r, c});
        if (auto shape = Scan(templ, line, false)) out.push_back(std::move(*shape));
    }
    // In a single row each column would be one cell, and the result cell "5" would pass Scan as an
    // equation with an empty left side.
    if (rows < 2) return out;
    for (int c = 0; c < cols; ++c) {
        std::vector<GridPos> line;
        for (int r = 0; r < rows && c < static_cast<int>(templ[static_cast<size_t>(r)].size()); ++r) line.push_back({r, c});
        // A row too short for this column ended the line early. Its last cell is then not the
        // bottom of the grid and must not be taken for a result.
        if (static_cast<int>(line.size()) < rows) continue;
        if (auto shape = Scan(templ, line, true)) out.push_back(std::move(*shape));
    }
    return out;
}

std::string ReplaceFirst(const std::string& text, const std::string& search, const std::string& replace) {
    // An empty search string would be found at position 0 and put the replacement in front of the
    // text, so it counts as no match.
    const size_t at = search.empty() ? std::string::npos : text.find(search);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + replace + text.substr(at + search.size());
}

std::string FillEquation(const std::string& text, const std::vector<int>& values) {
    std::string filled = text;
    // Decimal digits contain no "X", so each pass hits the next open place: "X+X*X" with 2, 3, 4
    // becomes "2+X*X", "2+3*X", "2+3*4". Surplus values change nothing, and missing ones leave an
    // "X" in the text.
    for (int value : values) filled = ReplaceFirst(filled, "X", std::to_string(value));
    return filled;
}

std::optional<float> EvaluateEquation(const std::string& filledText) {
    GRES_Solver solver;
    solver.SetExpression(filledText);
    solver.Prepare();
    return solver.Value();
}

bool EquationHolds(const std::string& text, const std::vector<int>& values, int result) {
    std::optional<float> value = EvaluateEquation(FillEquation(text, values));
    // There is no rounding tolerance: a value of 3.5 is not right for a result of 3.
    return value && *value == static_cast<float>(result);
}

std::vector<GridPos> DigitPlaces(const Template& templ) {
    std::vector<GridPos> out;
    for (int r = 0; r < static_cast<int>(templ.size()); ++r)
        for (int c = 0; c < static_cast<int>(templ[static_cast<size_t>(r)].size()); ++c)
            if (templ[static_cast<size_t>(r)][static_cast<size_t>(c)] == "X") out.push_back({r, c});
    return out;
}

bool SolutionHolds(const Template& templ, const std::vector<int>& tiles, const std::vector<int>& values) {
    const std::vector<GridPos> places = DigitPlaces(templ);
    if (values.size() != places.size()) return false;
    // Counts the tiles by value. With tiles 2, 2, 3 the values 2, 3, 3 fail at the second 3, whose
    // count drops to -1; a value that is on no tile starts at 0 and fails at once.
    std::map<int, int> left;
    for (int tile : tiles) ++left[tile];
    for (int value : values)
        if (--left[value] < 0) return false;
    for (const EquationShape& equation : FindEquations(templ)) {
        std::vector<int> filled;
        for (const GridPos& pos : equation.digits) {
            // Finds the digit's position in reading order, which is also its index in values. A
            // cell where a row and a column cross thus gives both equations the same number.
            const size_t index = static_cast<size_t>(std::find(places.begin(), places.end(), pos) - places.begin());
            filled.push_back(values[index]);
        }
        if (!EquationHolds(equation.text, filled, equation.resultValue)) return false;
    }
    return true;
}

}  // namespace GameScripts::Equations
