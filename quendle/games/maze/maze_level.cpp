/*
 * Turns a level's JSON into a checked maze and supplies the grid geometry for it. Loading fetches
 * the asset and passes it to the reader, which checks in stages: fields and ranges, then start and
 * exit, then walls, then the path between them. Each stage relies on the ones before it, because
 * it indexes the grid with values they have accepted. Rows count downwards while y points up, so
 * conversions between cells and points flip the vertical axis.
 */
#include "quendle/games/maze/maze_level.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "quendle/framework/level_json.h"

namespace GameScripts::Maze {

// For size 3, cell (2, 2) gives x = -0.5 + 2.5 / 3 = 0.333 and y = 0.5 - 2.5 / 3 = -0.333.
engine::Vector2 MazeLayout::CenterOf(Cell c) const {
    const float s = CellSize();
    return {-0.5f + s * (static_cast<float>(c.column) + 0.5f), 0.5f - s * (static_cast<float>(c.row) + 0.5f)};
}

// For size 3 the point (0.4, -0.4) gives 2.7 on both axes, so cell (2, 2). A point on the right
// edge gives column 3, which the clamp brings back to 2.
Cell MazeLayout::CellAt(engine::Vector2 local) const {
    const float n = static_cast<float>(size);
    const int column = static_cast<int>(std::floor((local.x + 0.5f) * n));
    const int row = static_cast<int>(std::floor((0.5f - local.y) * n));
    return {std::clamp(row, 0, size - 1), std::clamp(column, 0, size - 1)};
}

bool MazeLayout::Contains(engine::Vector2 local) const {
    // Half the outer wall lies inside the unit square: size 3 and wall 0.2 give 0.467. A point
    // exactly on the inner face does not count as inside.
    const float inner = 0.5f - wall * CellSize() * 0.5f;
    return std::fabs(local.x) < inner && std::fabs(local.y) < inner;
}

float MazeLayout::Extent() const {
    return OuterHalf() * std::sqrt(2.0f);
}

// The result may lie outside the grid; callers test it with Inside before indexing.
Cell Step(Cell c, int side) {
    switch (side) {
        case kTop: return {c.row - 1, c.column};
        case kRight: return {c.row, c.column + 1};
        case kBottom: return {c.row + 1, c.column};
        default: return {c.row, c.column - 1};
    }
}

// A wall between two cells is stored in both, and this names the same wall as seen from the other
// one.
int Opposite(int side) {
    switch (side) {
        case kTop: return kBottom;
        case kRight: return kLeft;
        case kBottom: return kTop;
        default: return kRight;
    }
}

namespace {

constexpr int kSides[] = {kTop, kRight, kBottom, kLeft};

bool OnBorderSide(const MazeLayout& l, Cell c, int side) { return !l.Inside(Step(c, side)); }

}  // namespace

// Breadth-first search outwards from the exit, so the first number a cell gets is its shortest. In
// the header's sample layout the exit cell (2, 2) gets 1 and the start (1, 1), at the far end of
// the winding corridor, gets 9.
std::vector<int> StepsToExit(const MazeLayout& layout) {
    const int n = layout.size;
    std::vector<int> steps(static_cast<size_t>(n * n), -1);
    if (!layout.Inside(layout.exit)) return steps;
    std::deque<Cell> queue{layout.exit};
    steps[static_cast<size_t>(layout.exit.row * n + layout.exit.column)] = 1;
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        const int here = steps[static_cast<size_t>(c.row * n + c.column)];
        for (int side : kSides) {
            const Cell next = Step(c, side);
            if ((layout.WallsAt(c) & side) || !layout.Inside(next)) continue;
            int& there = steps[static_cast<size_t>(next.row * n + next.column)];
            // -1 also marks a cell as unvisited; numbering it on queueing keeps it from being
            // queued twice.
            if (there >= 0) continue;
            there = here + 1;
            queue.push_back(next);
        }
    }
    return steps;
}

std::optional<MazeSO> ReadMazeSO(const nlohmann::json& json, const std::string& context) {
    LevelJsonReader reader(json, context);
    MazeSO so;
    reader.Require("mazePrefab", so.mazePrefab.name);
    reader.Require("ballPrefab", so.ballPrefab.name);
    reader.Require("linePrefab", so.linePrefab.name);
    const nlohmann::json* layoutJson = reader.Find("layout");
    if (!layoutJson) {
        reader.Fail("layout", "is missing");
        return std::nullopt;
    }
    LevelJsonReader lr = reader.Child("layout", *layoutJson);
    MazeLayout& l = so.layout;
    std::vector<int> start, exit;
    IntMatrix cells;
    lr.Require("size", l.size);
    lr.Require("wall", l.wall);
    lr.Require("ballRadius", l.ballRadius);
    lr.Require("start", start);
    lr.Require("exit", exit);
    lr.Require("cells", cells);
    if (lr.ok()) {
        if (l.size < kMinMazeSize || l.size > kMaxMazeSize) lr.Fail("size", "is out of range");
        if (!(l.wall > 0.0f && l.wall < 0.5f)) lr.Fail("wall", "is out of range");
        // A failed size check does not end this stage, so max keeps a size of 0 from dividing. For
        // size 3 and wall 0.2 a corridor is 0.267 wide, and radius 0.093 needs 0.186.
        if (!(l.ballRadius > 0.0f && 2 * l.ballRadius < (1.0f - l.wall) / static_cast<float>(std::max(l.size, 1))))
            lr.Fail("ballRadius", "does not fit a corridor");
        if (start.size() != 2) lr.Fail("start", "is not a row and a column");
        if (exit.size() != 3) lr.Fail("exit", "is not a row, a column and a side");
    }
    if (lr.ok()) {
        l.start = {start[0], start[1]};
        l.exit = {exit[0], exit[1]};
        l.exitSide = exit[2];
        if (cells.Rows() != l.size || cells.Columns() != l.size) {
            lr.Fail("cells", "is not size x size");
        } else {
            l.cells = cells.Cells();
        }
        if (lr.ok() && !l.Inside(l.start)) lr.Fail("start", "is outside the grid");
        // The search in kSides admits exactly one wall bit, so a combination such as 3 is refused
        // before Step sees it.
        if (lr.ok() && (!l.Inside(l.exit) || std::find(std::begin(kSides), std::end(kSides), l.exitSide) == std::end(kSides) ||
            !OnBorderSide(l, l.exit, l.exitSide)))
            lr.Fail("exit", "is not an outward side of a border cell");
    }
    if (lr.ok()) {
        for (int r = 0; r < l.size && lr.ok(); ++r) {
            for (int c = 0; c < l.size && lr.ok(); ++c) {
                const Cell cell{r, c};
                const int walls = l.WallsAt(cell);
                if (walls < 0 || walls > kAllWalls) {
                    lr.Fail("cells", "holds a value that is no set of walls");
                    break;
                }
                for (int side : kSides) {
                    const Cell next = Step(cell, side);
                    const bool wall = walls & side;
                    if (l.Inside(next)) {
                        if (wall != static_cast<bool>(l.WallsAt(next) & Opposite(side))) lr.Fail("cells", "has walls that neighbours disagree on");
                    } else if (wall == (cell == l.exit && side == l.exitSide)) {
                        // An outer side must have a wall unless it is the exit's, which must have
                        // none; equality of the two flags means one of these is broken.
                        lr.Fail("cells", "has an outer wall open but for the exit, or the exit closed");
                    }
                }
            }
        }
        // Run last, because the search indexes cells and trusts the wall bits checked above.
        if (lr.ok() && StepsToExit(l)[static_cast<size_t>(l.start.row * l.size + l.start.column)] < 0)
            lr.Fail("start", "is not joined to the exit");
    }
    // The layout was checked on the child reader, so its outcome has to be merged before reader
    // decides.
    reader.Merge(lr);
    if (!reader.ok()) return std::nullopt;
    return so;
}

std::string MazeSOPath(int level) { return "Levels/Maze/" + std::to_string(level) + "/MazeSO"; }

std::optional<MazeSO> LoadMazeSO(const std::string& path) {
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    if (!json) {
        engine::Log::Error(engine::Format("MazeGameController : No maze asset at {0}", path));
        return std::nullopt;
    }
    return ReadMazeSO(*json, path);
}

}  // namespace GameScripts::Maze
