#pragma once
// The rotating maze's level asset "Levels/Maze/<n>/MazeSO": the three templates the controller
// creates (maze, ball, bottom line) and the maze's layout, a square grid of cells on the unit
// square the maze art spans.
//
//   {"mazePrefab": "MazeBoard", "ballPrefab": "MazeBall", "linePrefab": "MazeBotLine",
//    "layout": {"size": 3, "wall": 0.2, "ballRadius": 0.093, "start": [1, 1], "exit": [2, 2, 4],
//               "cells": [[9, 5, 3], [10, 13, 6], [12, 5, 3]]}}
//
// A cell's walls are bits (kTop, kRight, kBottom, kLeft); row 0 is the top row. The outer wall is
// closed except on the exit cell's outward side.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "quendle/framework/matrix.h"

namespace GameScripts::Maze {

inline constexpr int kTop = 1, kRight = 2, kBottom = 4, kLeft = 8;
inline constexpr int kAllWalls = kTop | kRight | kBottom | kLeft;
inline constexpr int kMinMazeSize = 2, kMaxMazeSize = 16;

struct MazeLayout {
    int size = 0;
    // Wall thickness as a share of a cell.
    float wall = 0.2f;
    // In the maze's units (the art is the unit square).
    float ballRadius = 0.1f;
    Cell start;
    Cell exit;
    int exitSide = kBottom;
    // size x size wall bits, row-major.
    std::vector<int> cells;

    int WallsAt(Cell c) const { return cells[static_cast<size_t>(c.row * size + c.column)]; }
    bool Inside(Cell c) const { return c.row >= 0 && c.column >= 0 && c.row < size && c.column < size; }
    float CellSize() const { return 1.0f / static_cast<float>(size); }
    // Centre of a cell in the maze's units, (0, 0) the maze's centre.
    engine::Vector2 CenterOf(Cell c) const;
    // The cell under a point in the maze's units, clamped into the grid.
    Cell CellAt(engine::Vector2 local) const;
    // True when the point lies inside the outer wall's inner edge.
    bool Contains(engine::Vector2 local) const;
    // Half the side of the outer wall's outer edge.
    float OuterHalf() const { return 0.5f + wall * CellSize() * 0.5f; }
    // Farthest reach of the art from the centre (a corner of the outer wall's outer edge).
    float Extent() const;
};

// The neighbour across `side` (one of the wall bits).
Cell Step(Cell c, int side);
int Opposite(int side);

// Corridor steps from each cell to the exit (the way out counting as one); -1 for cells that
// cannot reach it. Row-major.
std::vector<int> StepsToExit(const MazeLayout& layout);

struct MazeSO {
    engine::Template mazePrefab;
    engine::Template ballPrefab;
    engine::Template linePrefab;
    MazeLayout layout;
};

// Reads a MazeSO strictly: template names present, the size within bounds, the walls of
// neighbouring cells agreeing, the outer wall closed but for the exit, start and exit inside and
// the start joined to the exit. Errors are logged with `context`; nullopt then.
std::optional<MazeSO> ReadMazeSO(const nlohmann::json& json, const std::string& context);

// "Levels/Maze/" + level + "/MazeSO".
std::string MazeSOPath(int level);
// The asset at the path; nullopt (logged) when it is missing or does not read.
std::optional<MazeSO> LoadMazeSO(const std::string& path);

}  // namespace GameScripts::Maze
