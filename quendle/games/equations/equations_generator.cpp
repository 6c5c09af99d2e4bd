/*
 * Makes a random level by drawing a grid of numbers, putting operators between neighbours and
 * computing each row's and column's result. The constructor does all the work: it limits the size,
 * then repeats Generate until ResultsAccepted agrees or the attempts run out. Generate passes the
 * numbers through GenerateStringMatrix and GenerateStrings, which hides them behind "X" and adds
 * the results. Level then packs the last attempt, whether or not it was accepted.
 */
#include "quendle/games/equations/equations_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "quendle/framework/level_json.h"
#include "quendle/games/equations/equations_rules.h"

namespace GameScripts::Equations {

// Difficulties 1 to 4 pick rows 0 to 3 and any other value picks row 4, limited to the last row
// present. With three rows, difficulty 4 asks for index 3 and gets 2.
EquationsRandomLevelSO::DifficultyMatrix EquationsRandomLevelSO::Row(int difficulty) const {
    if (difficultyLevels.empty()) return {};
    const int wanted = difficulty >= 1 && difficulty <= 4 ? difficulty - 1 : 4;
    return difficultyLevels[static_cast<size_t>(std::min(wanted, static_cast<int>(difficultyLevels.size()) - 1))];
}

void from_json(const nlohmann::json& j, EquationsRandomLevelSO& settings) {
    LevelJsonReader reader(j, "EquationsRandomLevelSO");
    reader.Optional("minRows", settings.minRows);
    reader.Optional("maxRows", settings.maxRows);
    reader.Optional("minColumns", settings.minColumns);
    reader.Optional("maxColumns", settings.maxColumns);
    reader.Optional("minNumber", settings.minNumber);
    reader.Optional("maxNumber", settings.maxNumber);
    reader.Optional("maxRandomNumbers", settings.maxRandomNumbers);
    reader.Optional("maxNumbers", settings.maxNumbers);
    // Emptied first so that reading into a used object replaces its rows instead of adding to
    // them.
    settings.difficultyLevels.clear();
    const nlohmann::json* list = reader.Find("difficultyLevels");
    if (!list || !list->is_array()) return;
    for (const nlohmann::json& item : *list) {
        EquationsRandomLevelSO::DifficultyMatrix row;
        LevelJsonReader rowReader = reader.Child("difficultyLevels", item);
        rowReader.Require("rows", row.rows);
        rowReader.Require("columns", row.columns);
        rowReader.Optional("randomNumbers", row.randomNumbers);
        rowReader.Optional("fallbackLevel", row.fallbackLevel);
        settings.difficultyLevels.push_back(row);
    }
}

EquationsGenerator::EquationsGenerator(const EquationsRandomLevelSO& settings, int difficulty)
    : _row(settings.Row(difficulty)), _minNumber(settings.minNumber), _maxNumber(settings.maxNumber) {
    // The order matters: rows are fixed first, columns get what the tile limit leaves per row, and
    // spare numbers get the remainder. The total therefore stays within kMaxTiles.
    _row.rows = std::clamp(_row.rows, 1, kMaxGeneratedSide);
    _row.columns = std::clamp(_row.columns, 1, std::min(kMaxGeneratedSide, kMaxTiles / _row.rows));
    _row.randomNumbers = std::clamp(_row.randomNumbers, 0, kMaxTiles - _row.rows * _row.columns);
    while (!_succeeded && _attempts < c_maxAttempts) {
        ++_attempts;
        Generate();
        _succeeded = ResultsAccepted();
    }
    if (!_succeeded)
        engine::Log::Warning(engine::Format("[Quendle] EquationsGenerator : no whole results after {0} attempts",
                                            _attempts));
}

int EquationsGenerator::Draw() const { return engine::Random::Range(_minNumber, _maxNumber); }

// Turns down fractions, negatives and values that aren't finite. Numbers 12, 6, 3 become 12/6/3,
// about 0.67, and 9-7-5 gives -3; both cause a new attempt.
bool EquationsGenerator::ResultsAccepted() const {
    for (float r : _results) {
        if (!std::isfinite(r) || std::fmod(r, 1.0f) != 0 || r < 0) return false;
    }
    return true;
}

void EquationsGenerator::Generate() {
    // The results are appended to later on, so leftovers of a rejected attempt would spoil the
    // next check.
    _template.clear();
    _digits.clear();
    _results.clear();
    _matrix.assign(static_cast<size_t>(_row.rows), std::vector<int>(static_cast<size_t>(_row.columns)));
    for (auto& row : _matrix) {
        for (int& n : row) {
            n = Draw();
            _digits.push_back(n);
        }
    }
    // Spares follow the grid's own numbers, which stand first in row order.
    for (int i = 0; i < _row.randomNumbers; ++i) _digits.push_back(Draw());
    _equationsMatrix = GenerateStringMatrix(_matrix);
    _template = GenerateStrings(_equationsMatrix);
}

// Divides whenever that comes out whole, so 6 and 3 always give a division. For 4 and 6 minus is
// ruled out, as the pair would go below zero; 6 and 4 may get plus, minus or times. The zero test
// must come first, as the remainder by zero is undefined.
std::string EquationsGenerator::GetOperationSymbol(int first, int second) {
    if (second != 0 && first % second == 0) return c_divide;
    if (first < second) return engine::Random::Range(1, 3) == 2 ? c_multiply : c_plus;
    const int draw = engine::Random::Range(1, 4);
    return draw == 3 ? c_minus : (draw == 2 ? c_multiply : c_plus);
}

std::vector<std::vector<std::string>> EquationsGenerator::GenerateStringMatrix(const std::vector<std::vector<int>>& n) {
    const size_t rows = n.size(), cols = rows ? n[0].size() : 0;
    if (rows == 0 || cols == 0) return {};
    // Numbers sit at even row and column, operators between them, and cells odd in both stay
    // blank. A 2 by 2 grid becomes 3 by 3.
    std::vector<std::vector<std::string>> e(2 * rows - 1, std::vector<std::string>(2 * cols - 1, " "));
    for (size_t k = 0; k < rows; ++k) {
        for (size_t m = 0; m < cols; ++m) {
            e[2 * k][2 * m] = std::to_string(n[k][m]);
            if (m + 1 < cols) e[2 * k][2 * m + 1] = GetOperationSymbol(n[k][m], n[k][m + 1]);
            if (k + 1 < rows) e[2 * k + 1][2 * m] = GetOperationSymbol(n[k][m], n[k + 1][m]);
        }
    }
    return e;
}

namespace {

float Evaluate(const std::string& text) {
    std::optional<float> value = EvaluateEquation(text);
    // NaN marks a text that has no value, which makes ResultsAccepted refuse the attempt.
    return value ? *value : std::nanf("");
}

std::string ResultText(float r) {
    // The finite test precedes the cast because converting NaN or infinity to an integer is
    // undefined.
    return std::isfinite(r) && std::fabs(r) < 2e9f ? std::to_string(static_cast<long long>(r)) : "0";
}

}  // namespace

// Adds two columns and two rows for the equals signs and results, so 3 by 3 cells become 5 by 5.
// The row 6, /, 3 turns into X, /, X, =, 2.
Template EquationsGenerator::GenerateStrings(const std::vector<std::vector<std::string>>& e) {
    Template out;
    if (e.empty()) return out;
    const size_t cols = e[0].size();
    for (size_t r = 0; r < e.size(); ++r) {
        std::vector<std::string> row;
        if (r % 2 == 0) {
            std::string text;
            for (const std::string& cell : e[r]) text += cell;
            const float value = Evaluate(text);
            _results.push_back(value);
            for (size_t c = 0; c < cols; ++c) row.push_back(c % 2 == 0 ? "X" : e[r][c]);
            row.push_back(c_equals);
            row.push_back(ResultText(value));
        } else {
            row = e[r];
            row.push_back(" ");
            row.push_back(" ");
        }
        out.push_back(std::move(row));
    }
    std::vector<std::string> equals;
    // For three columns this gives two pairs, and the blank after the loop brings the row to five
    // cells like the others.
    for (size_t c = 0; c < (cols + 1) / 2; ++c) {
        equals.push_back(c_equals);
        equals.push_back(" ");
    }
    equals.push_back(" ");
    out.push_back(std::move(equals));
    std::vector<std::string> results;
    // Steps by two to skip the columns that hold only row operators and blanks.
    for (size_t c = 0; c < cols; c += 2) {
        std::string text;
        for (const auto& row : e) text += row[c];
        const float value = Evaluate(text);
        _results.push_back(value);
        results.push_back(ResultText(value));
        results.push_back(" ");
    }
    results.push_back(" ");
    out.push_back(std::move(results));
    return out;
}

EquationsLevelJSON EquationsGenerator::Level() const {
    EquationsLevelJSON level;
    level.templ = _template;
    level.digits = _digits;
    level.topLeftNumber = _matrix.empty() || _matrix[0].empty() ? 0 : _matrix[0][0];
    // Counts the spare numbers too, so it can exceed the number of "X" cells.
    level.amountOfPlaces = static_cast<int>(_digits.size());
    return level;
}

}  // namespace GameScripts::Equations
