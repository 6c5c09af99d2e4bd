#pragma once
// Helpers of the equations tests: the shipped levels and their stored solutions.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "quendle/games/equations/equations_level.h"

namespace equations_test {

using namespace GameScripts::Equations;

inline const std::filesystem::path kShipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "Equations";
inline constexpr const char* kLevelFile = "levelJSON.json";

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int ShippedCount() {
    int n = 0;
    while (std::filesystem::exists(kShipped / std::to_string(n + 1) / kLevelFile)) ++n;
    return n;
}

inline std::optional<EquationsLevelJSON> ShippedLevel(int number, std::string* error = nullptr) {
    return DecodeEquationsLevel(ReadFile(kShipped / std::to_string(number) / kLevelFile), error);
}

// The level of one row or a grid, from its template rows.
inline EquationsLevelJSON Level(Template templ, std::vector<int> digits, int topLeft = 0) {
    EquationsLevelJSON level;
    level.levelType = "Equations";
    level.templ = std::move(templ);
    level.digits = std::move(digits);
    level.amountOfPlaces = static_cast<int>(level.digits.size());
    level.topLeftNumber = topLeft;
    return level;
}

}  // namespace equations_test
