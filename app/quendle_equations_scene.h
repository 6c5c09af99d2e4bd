#pragma once
// The equations scene "GameEquations" and its templates: the grid's digit place, sign and blank
// cells, the fixed result tile, the digit tile and the tutorial arrow.

namespace app {

inline constexpr const char* kEquationsScene = "GameEquations";
inline constexpr const char* kEquationsDigitPlace = "EquationsDigitPlace";
inline constexpr const char* kEquationsEmptyCell = "EquationsEmptyCell";
inline constexpr const char* kEquationsPlus = "EquationsPlus";
inline constexpr const char* kEquationsMinus = "EquationsMinus";
inline constexpr const char* kEquationsMultiply = "EquationsMultiply";
inline constexpr const char* kEquationsDivide = "EquationsDivide";
inline constexpr const char* kEquationsEquals = "EquationsEquals";
inline constexpr const char* kEquationsResultTile = "EquationsResultTile";
inline constexpr const char* kEquationsTile = "EquationsTile";
inline constexpr const char* kEquationsArrow = "EquationsArrow";
// The generator's settings, a configuration asset.
inline constexpr const char* kEquationsRandomLevelSO = "Equations/EquationsRandomLevelSO";

void RegisterEquationsScene();

}  // namespace app
