#pragma once
// The scene "GameSticksGrid" of the cell-based matchstick figures and its templates: square and
// hexagonal cells and their boundary places. No catalogue kind routes here; the scene opens on its
// own (--scene GameSticksGrid) and plays "Levels/SticksGrid/" + the level number.

namespace app {

inline constexpr const char* kSticksGridScene = "GameSticksGrid";
inline constexpr const char* kSticksGridSquareCell = "SticksGridSquareCell";
inline constexpr const char* kSticksGridHexCell = "SticksGridHexCell";
inline constexpr const char* kSticksGridHorizontalPlace = "SticksGridHorizontalPlace";
inline constexpr const char* kSticksGridVerticalPlace = "SticksGridVerticalPlace";
inline constexpr const char* kSticksGridHexHorizontalPlace = "SticksGridHexHorizontalPlace";
inline constexpr const char* kSticksGridSlantPlace = "SticksGridSlantPlace";

void RegisterSticksGridScene();

}  // namespace app
