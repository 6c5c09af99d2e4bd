#pragma once
// Generated equations levels: a grid of R x C drawn numbers with a sign between every two
// neighbours, each row and column ending in its result; the panel holds the numbers and a few
// extra ones.
//
//   EquationsGenerator generator(settings, LevelTracker::Difficulty());
//   if (generator.Succeeded()) level = generator.Level();
//
// Results must come out whole and not negative, else everything is drawn again, at most
// c_maxAttempts times; a generator that runs out of attempts reports no success and the caller
// falls back to a stored level.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quendle/games/equations/equations_level.h"

namespace GameScripts::Equations {

struct EquationsRandomLevelSO {
    struct DifficultyMatrix {
        int rows = 1;
        int columns = 2;
        // Extra panel tiles that belong nowhere.
        int randomNumbers = 0;
        // Resource path of a shipped level of the same size, used when generation gives up.
        std::string fallbackLevel;
    };
    int minRows = 1, maxRows = 3, minColumns = 2, maxColumns = 3;
    // Numbers are drawn from [minNumber, maxNumber).
    int minNumber = 1, maxNumber = 10;
    int maxRandomNumbers = 3, maxNumbers = 12;
    // Rows 0 to 4: difficulties 1 to 4, then every other difficulty.
    std::vector<DifficultyMatrix> difficultyLevels;

    // The row of a difficulty: difficulty - 1 for 1 to 4, else 4; clamped to the rows there are.
    // A settings asset with no row gives a 1 x 2 grid.
    DifficultyMatrix Row(int difficulty) const;
};
void from_json(const nlohmann::json& j, EquationsRandomLevelSO& settings);

// Largest grid of numbers a generated level may have (its template stays within the level limits).
inline constexpr int kMaxGeneratedSide = (kMaxTemplateSide - 1) / 2;

class EquationsGenerator {
public:
    // Within 1 ms at the largest size; one attempt in three or fewer fails there.
    static constexpr int c_maxAttempts = 24;
    static constexpr const char* c_plus = "+";
    static constexpr const char* c_minus = "-";
    static constexpr const char* c_multiply = "*";
    static constexpr const char* c_divide = "/";
    static constexpr const char* c_equals = "=";

    EquationsGenerator(const EquationsRandomLevelSO& settings, int difficulty);

    // One attempt: numbers, signs, template and results.
    void Generate();
    // The sign between two neighbouring numbers: "/" when first divides by second (never by 0),
    // else "+" or "*" when first < second, else "+", "*" or "-".
    static std::string GetOperationSymbol(int first, int second);
    static std::vector<std::vector<std::string>> GenerateStringMatrix(const std::vector<std::vector<int>>& numbers);
    Template GenerateStrings(const std::vector<std::vector<std::string>>& equations);

    // The last attempt's results are all whole and not negative.
    bool Succeeded() const { return _succeeded; }
    int Attempts() const { return _attempts; }
    const std::vector<std::vector<int>>& Matrix() const { return _matrix; }
    const std::vector<std::vector<std::string>>& EquationsMatrix() const { return _equationsMatrix; }
    const Template& GetTemplate() const { return _template; }
    const std::vector<int>& Digits() const { return _digits; }
    const std::vector<float>& Results() const { return _results; }
    // The level of the last attempt: tiles in drawn order, "LevelType" left empty.
    EquationsLevelJSON Level() const;

private:
    int Draw() const;
    bool ResultsAccepted() const;

    EquationsRandomLevelSO::DifficultyMatrix _row;
    int _minNumber = 1, _maxNumber = 10;
    std::vector<std::vector<int>> _matrix;
    std::vector<std::vector<std::string>> _equationsMatrix;
    Template _template;
    std::vector<int> _digits;
    std::vector<float> _results;
    bool _succeeded = false;
    int _attempts = 0;
};

}  // namespace GameScripts::Equations
