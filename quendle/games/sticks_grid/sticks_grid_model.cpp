/*
 * Turns a matrix of cell markers into edges and countable shapes, judges levels and searches for a
 * solution, all without the scene. GridEdges fixes the order of the edges, and StickGridGraph
 * numbers them by it; fill flags, shapes and solver moves all speak in those numbers. ReadFrom
 * fills a level and lets Validate judge it, which builds a graph to see whether a start stick
 * results. SolveSticksGrid tries moves on plain flag vectors and leaves the verdict to IsClean.
 */
#include "quendle/games/sticks_grid/sticks_grid_model.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace GameScripts::SticksFigures {

namespace {

// The bit test gives 1 for negative odd rows too, where a remainder would give -1. Upward walks
// may leave the grid through row 0, and their columns stay consistent out there.
int Parity(int row) { return row & 1; }

}  // namespace

// The column changes just on steps out of odd rows, as these lie to the right: (0,2) leads to
// (1,2), but (1,2) leads to (2,3). Steps down-left are the reverse, (0,2) to (1,1) and (1,2) to
// (2,2).
GridPoint HexDownRight(GridPoint p) { return {p.row + 1, p.col + Parity(p.row)}; }
GridPoint HexDownLeft(GridPoint p) { return {p.row + 1, p.col - 1 + Parity(p.row)}; }
GridPoint HexUpRight(GridPoint p) { return {p.row - 1, p.col + Parity(p.row)}; }
GridPoint HexUpLeft(GridPoint p) { return {p.row - 1, p.col - 1 + Parity(p.row)}; }

bool IsGridCell(const CellMatrix& m, GridPoint p) {
    if (p.row < 0 || p.row >= static_cast<int>(m.size())) return false;
    const auto& row = m[static_cast<size_t>(p.row)];
    if (p.col < 0 || p.col >= static_cast<int>(row.size())) return false;
    return row[static_cast<size_t>(p.col)] != kNoGridCell;
}

bool StartsWithStick(StickGridShape shape, int markerA, int markerB) {
    // A 5 beats a 1 on the hexagonal grid, so the pair 1 and 5 starts empty there. On squares 5 is
    // an ordinary cell, and the same pair starts with a stick.
    if (shape == StickGridShape::Hex && (markerA == kNoStartSticksCell || markerB == kNoStartSticksCell)) return false;
    return markerA == kStartSticksCell || markerB == kStartSticksCell;
}

std::vector<GridEdge> GridEdges(StickGridShape shape, const CellMatrix& m) {
    std::vector<GridEdge> edges;
    const int rows = static_cast<int>(m.size());
    const int cols = rows == 0 ? 0 : static_cast<int>(m[0].size());
    // Both ends must be cells. As the walks below go just right and down, each boundary is met
    // from one side and added once.
    auto add = [&](GridPoint a, GridPoint b, GridEdgeDirection d) {
        if (IsGridCell(m, a) && IsGridCell(m, b)) edges.push_back({a, b, d});
    };
    auto each = [&](const std::function<void(GridPoint)>& f) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) f({r, c});
        }
    };
    if (shape == StickGridShape::Squares) {
        each([&](GridPoint p) { add(p, {p.row + 1, p.col}, GridEdgeDirection::Vertical); });
        each([&](GridPoint p) { add(p, {p.row, p.col + 1}, GridEdgeDirection::Horizontal); });
    } else {
        each([&](GridPoint p) { add(p, {p.row, p.col + 1}, GridEdgeDirection::Horizontal); });
        each([&](GridPoint p) { add(p, HexDownRight(p), GridEdgeDirection::DownRight); });
        each([&](GridPoint p) { add(p, HexDownLeft(p), GridEdgeDirection::DownLeft); });
    }
    return edges;
}

std::vector<GridLine> SquareSides(GridPoint corner, int d) {
    // Each side holds d + 1 points, so corners appear in two sides while no edge appears twice.
    // Nothing is checked against the grid here; callers drop shapes that reach outside it.
    std::vector<GridLine> sides(4);
    for (int k = 0; k <= d; ++k) {
        sides[0].push_back({corner.row, corner.col + k});
        sides[1].push_back({corner.row + d, corner.col + k});
        sides[2].push_back({corner.row + k, corner.col});
        sides[3].push_back({corner.row + k, corner.col + d});
    }
    return sides;
}

std::vector<GridLine> TriangleSides(GridPoint start, int d, bool pointsDown) {
    std::vector<GridLine> sides(3);
    // The slanted lines start at both ends of the horizontal one and meet after d steps. Pointing
    // down from (0,0) with d = 2, the left goes (0,0), (1,0), (2,1) and the right (0,2), (1,1),
    // (2,1).
    GridPoint left = start, right = {start.row, start.col + d};
    for (int k = 0; k <= d; ++k) sides[0].push_back({start.row, start.col + k});
    sides[1].push_back(left);
    sides[2].push_back(right);
    for (int k = 0; k < d; ++k) {
        left = pointsDown ? HexDownRight(left) : HexUpRight(left);
        right = pointsDown ? HexDownLeft(right) : HexUpLeft(right);
        sides[1].push_back(left);
        sides[2].push_back(right);
    }
    return sides;
}

StickGridGraph::StickGridGraph(StickGridShape shape, const CellMatrix& m)
    : _rows(static_cast<int>(m.size())), _cols(m.empty() ? 0 : static_cast<int>(m[0].size())) {
    _edges = GridEdges(shape, m);
    for (size_t i = 0; i < _edges.size(); ++i) {
        const GridEdge& e = _edges[i];
        _index[Key(e.a, e.b)] = static_cast<int>(i);
        const int ma = m[static_cast<size_t>(e.a.row)][static_cast<size_t>(e.a.col)];
        const int mb = m[static_cast<size_t>(e.b.row)][static_cast<size_t>(e.b.col)];
        _startSticks.push_back(StartsWithStick(shape, ma, mb));
    }
    // One missing edge drops the whole shape, so what is stored is complete: 4d edges for a
    // square, 3d for a triangle.
    auto addShape = [&](const std::vector<GridLine>& sides) {
        std::vector<int> shapeEdges;
        for (const GridLine& line : sides) {
            for (size_t k = 1; k < line.size(); ++k) {
                const int e = EdgeIndex(line[k - 1], line[k]);
                if (e < 0) return;
                shapeEdges.push_back(e);
            }
        }
        _shapes.push_back(std::move(shapeEdges));
    };
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            for (int d = 1; d <= kLargestGridShapeSide; ++d) {
                if (shape == StickGridShape::Squares) {
                    addShape(SquareSides({r, c}, d));
                } else {
                    addShape(TriangleSides({r, c}, d, true));
                    addShape(TriangleSides({r, c}, d, false));
                }
            }
        }
    }
}

// Ordering the two cell numbers makes the key the same from either end. The numbers are unique
// just inside the grid: with 4 columns, (0,4) and (1,0) would both be 4, hence the range check in
// EdgeIndex.
std::pair<int, int> StickGridGraph::Key(GridPoint a, GridPoint b) const {
    const int ia = a.row * _cols + a.col, ib = b.row * _cols + b.col;
    return {std::min(ia, ib), std::max(ia, ib)};
}

int StickGridGraph::EdgeIndex(GridPoint a, GridPoint b) const {
    if (a.row < 0 || b.row < 0 || a.col < 0 || b.col < 0 || a.row >= _rows || b.row >= _rows || a.col >= _cols ||
        b.col >= _cols) {
        return -1;
    }
    auto it = _index.find(Key(a, b));
    return it == _index.end() ? -1 : it->second;
}

// Needs one flag per edge in `filled`, and in `marked` when given, which is added to and never
// cleared. Overlapping shapes count separately: a full square of side 2 with its inner sticks
// gives four small and one large, 5.
int StickGridGraph::Count(const std::vector<bool>& filled, std::vector<bool>* marked) const {
    int count = 0;
    for (const auto& shape : _shapes) {
        if (!std::all_of(shape.begin(), shape.end(), [&](int e) { return filled[static_cast<size_t>(e)]; })) continue;
        ++count;
        if (marked) {
            for (int e : shape) (*marked)[static_cast<size_t>(e)] = true;
        }
    }
    return count;
}

bool StickGridGraph::IsClean(const std::vector<bool>& filled, int target) const {
    std::vector<bool> marked(filled.size(), false);
    if (Count(filled, &marked) != target) return false;
    for (size_t e = 0; e < filled.size(); ++e) {
        if (filled[e] && !marked[e]) return false;
    }
    return true;
}

std::string SticksGridLevelJSON::Validate() const {
    if (grid != "Squares" && grid != "Hex") return "grid \"" + grid + "\" is neither Squares nor Hex";
    if (matrix.empty() || matrix[0].empty()) return "the level has no Matrix";
    // Columns are taken from the first row throughout, so the other rows have to match it before a
    // graph is built.
    for (size_t r = 1; r < matrix.size(); ++r) {
        if (matrix[r].size() != matrix[0].size()) return "row " + std::to_string(r) + " of Matrix is ragged";
    }
    if (turns < 1) return "a level needs at least one move, turns is " + std::to_string(turns);
    if (targetCount < 0) return "targetCount must not be negative";
    const StickGridGraph graph(Shape(), matrix);
    const std::vector<bool> start = graph.StartSticks();
    if (std::find(start.begin(), start.end(), true) == start.end()) return "the level has no start stick";
    return {};
}

std::vector<bool> StickGridGraph::StartSticks() const { return _startSticks; }

void SticksGridLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("LevelType", levelType);
    reader.Require("Grid", grid);
    reader.Require("TargetCount", targetCount);
    reader.Require("Turns", turns);
    reader.Require("Matrix", matrix);
    // Values from a failed read are not validated, so the reader keeps its own error.
    if (!reader.ok()) return;
    const std::string problem = Validate();
    if (!problem.empty()) reader.Fail("Matrix", problem);
}

namespace {

// Calls `visit` with every choice of k of the n indices, in order; stops when it returns false.
bool EachChoice(int n, int k, const std::function<bool(const std::vector<int>&)>& visit) {
    std::vector<int> pick(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) pick[static_cast<size_t>(i)] = i;
    // With too few indices there is no choice to visit, and true tells the caller that nothing
    // stopped the search.
    if (k > n) return true;
    while (true) {
        if (!visit(pick)) return false;
        // Finds the last position that can still grow. For n = 5, k = 3 and the pick 0,3,4, the 4
        // and the 3 are at their limits, so 0 becomes 1 and the rest restart behind it: 1,2,3.
        int i = k - 1;
        while (i >= 0 && pick[static_cast<size_t>(i)] == n - k + i) --i;
        if (i < 0) return true;
        ++pick[static_cast<size_t>(i)];
        for (int j = i + 1; j < k; ++j) pick[static_cast<size_t>(j)] = pick[static_cast<size_t>(j - 1)] + 1;
    }
}

}  // namespace

std::optional<std::vector<GridMove>> SolveSticksGrid(const SticksGridLevelJSON& level, long long maxTries) {
    if (!level.Validate().empty()) return std::nullopt;
    const StickGridGraph graph(level.Shape(), level.matrix);
    const std::vector<bool> start = graph.StartSticks();
    std::vector<int> sticks, free;
    // Targets are places empty at the start, so a stick never lands where another was just lifted.
    for (size_t e = 0; e < start.size(); ++e) (start[e] ? sticks : free).push_back(static_cast<int>(e));
    const int k = level.turns;
    std::optional<std::vector<GridMove>> answer;
    long long tries = 0;
    // The inner search returns false on a win and on running out of tries, and either ends the
    // outer one too. Just a win sets `answer`, which tells the two apart.
    EachChoice(static_cast<int>(sticks.size()), k, [&](const std::vector<int>& lifted) {
        std::vector<bool> filled = start;
        for (int i : lifted) filled[static_cast<size_t>(sticks[static_cast<size_t>(i)])] = false;
        return EachChoice(static_cast<int>(free.size()), k, [&](const std::vector<int>& laid) {
            if (++tries > maxTries) return false;
            for (int i : laid) filled[static_cast<size_t>(free[static_cast<size_t>(i)])] = true;
            const bool won = graph.IsClean(filled, level.targetCount);
            if (won) {
                std::vector<GridMove> moves;
                // Which lifted stick goes to which place doesn't matter to the final figure, so
                // they are paired by position.
                for (size_t j = 0; j < lifted.size(); ++j) {
                    moves.push_back({sticks[static_cast<size_t>(lifted[j])], free[static_cast<size_t>(laid[j])]});
                }
                answer = std::move(moves);
            }
            // Undoes the laid sticks so that the next choice starts from the same figure with just
            // the lifted ones gone.
            for (int i : laid) filled[static_cast<size_t>(free[static_cast<size_t>(i)])] = false;
            return !won;
        });
    });
    return answer;
}

}  // namespace GameScripts::SticksFigures
