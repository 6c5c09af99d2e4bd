#pragma once
// The drawing kinds' scenes and their templates: "GamePaths" (pairs of ends joined by lines) with
// the cell, the line segment and the tutorial arrow, and "GamePathsSingle" (one path through
// every cell) with its own cell.

#include "engine/core/math.h"

namespace app {

inline constexpr const char* kPathsScene = "GamePaths";
inline constexpr const char* kPathsCell = "PathsCell";
inline constexpr const char* kPathsLine = "PathsLine";
inline constexpr const char* kPathsArrow = "PathsArrow";
inline constexpr const char* kPathsSingleScene = "GamePathsSingle";
inline constexpr const char* kPathsSingleCell = "PathsSingleCell";
// The paths tutorial traces the first line of level 1: its first end in the tutorial order
// (column by column from the left, each from the top), then one step per cell (y up).
inline constexpr int kPathsTutorialFirstPoint = 6;
inline constexpr engine::Vector2 kPathsTutorialSteps[] = {{0, -1}, {0, -1}, {1, 0}};

void RegisterPathsScenes();

}  // namespace app
