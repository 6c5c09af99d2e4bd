#pragma once
// The cell-based matchstick figures: a matrix of cells, square tiles or hexagonal ones, with a
// stick place on the boundary between every two neighbouring cells. A stick joins the middles of
// its two cells, so the cells are the corners of the figure: on the square grid the sticks draw
// squares, on the hexagonal grid (rows shifted by half a cell in turn) they draw triangles.
//
// Cell markers: 0 no cell, any other value a cell; 1 its boundaries start with sticks; on the
// hexagonal grid 5 keeps start sticks off its boundaries.
//
// This file holds the plain model: the neighbour walks, the edges in the order the place
// spawners make them, the shapes as the counters walk them, the level record and a solver.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::SticksFigures {

enum class StickGridShape { Squares = 0, Hex = 1 };

inline constexpr int kNoGridCell = 0;
inline constexpr int kStartSticksCell = 1;
inline constexpr int kNoStartSticksCell = 5;
// Squares and triangles of side 1 to 3 are counted.
inline constexpr int kLargestGridShapeSide = 3;

struct GridPoint {
    int row = 0;
    int col = 0;
    bool operator==(const GridPoint&) const = default;
};

// Steps on the hexagonal grid, whose odd rows lie half a cell to the right.
GridPoint HexDownRight(GridPoint p);
GridPoint HexDownLeft(GridPoint p);
GridPoint HexUpRight(GridPoint p);
GridPoint HexUpLeft(GridPoint p);

enum class GridEdgeDirection { Horizontal, Vertical, DownRight, DownLeft };

struct GridEdge {
    GridPoint a, b;
    GridEdgeDirection direction = GridEdgeDirection::Horizontal;
};

// A rectangular matrix of markers.
using CellMatrix = std::vector<std::vector<int>>;

bool IsGridCell(const CellMatrix& m, GridPoint p);
// Every boundary between two neighbouring cells, in the order the place spawners make them:
// squares vertical then horizontal, hexagons horizontal, then down-right, then down-left.
std::vector<GridEdge> GridEdges(StickGridShape shape, const CellMatrix& m);
// Whether the boundary between cells of these markers starts with a stick.
bool StartsWithStick(StickGridShape shape, int markerA, int markerB);

// The sides of a shape, each a line of cells from one corner to the next.
using GridLine = std::vector<GridPoint>;
// The square of side d whose top-left corner is `corner`: top, bottom, left and right.
std::vector<GridLine> SquareSides(GridPoint corner, int d);
// The triangle of side d on the horizontal line from `start` d cells to the right, pointing down
// (its third corner d rows below) or up: the horizontal line, then the two slanted ones.
std::vector<GridLine> TriangleSides(GridPoint start, int d, bool pointsDown);

// The edges of the grid with the shapes over them, for counting without the scene.
class StickGridGraph {
public:
    StickGridGraph(StickGridShape shape, const CellMatrix& m);

    const std::vector<GridEdge>& Edges() const { return _edges; }
    // Each countable shape as the indices of its edges; shapes leaving the cells are dropped.
    const std::vector<std::vector<int>>& Shapes() const { return _shapes; }
    // The index of the edge joining a and b, or -1.
    int EdgeIndex(GridPoint a, GridPoint b) const;
    // Filled edges at the start.
    std::vector<bool> StartSticks() const;

    // The complete shapes; `marked` (when given) gets every edge of one.
    int Count(const std::vector<bool>& filled, std::vector<bool>* marked = nullptr) const;
    // Exactly `target` shapes and no filled edge off them.
    bool IsClean(const std::vector<bool>& filled, int target) const;

private:
    int _rows = 0, _cols = 0;
    std::pair<int, int> Key(GridPoint a, GridPoint b) const;

    std::vector<GridEdge> _edges;
    std::map<std::pair<int, int>, int> _index;
    std::vector<bool> _startSticks;
    std::vector<std::vector<int>> _shapes;
};

struct SticksGridLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return 0; }
    void SetAmountOfPlaces(int) override {}
    // A shape error, or a level Validate turns down, is recorded on the reader.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    // "Squares" or "Hex".
    std::string grid;
    int targetCount = 0;
    int turns = 0;
    CellMatrix matrix;

    StickGridShape Shape() const { return grid == "Hex" ? StickGridShape::Hex : StickGridShape::Squares; }
    int Rows() const { return static_cast<int>(matrix.size()); }
    int Cols() const { return matrix.empty() ? 0 : static_cast<int>(matrix[0].size()); }
    // What is wrong with the level, or empty: an unknown grid, a missing or ragged matrix, no
    // start stick, no move or a negative target.
    std::string Validate() const;
};

// One stick moved from the edge `from` to the edge `to` (indices of StickGridGraph::Edges()).
struct GridMove {
    int from = 0;
    int to = 0;
};

// Lifts `turns` start sticks onto as many empty places so the figure holds exactly the target
// count of shapes with no loose stick; nullopt when no such play exists or the search would pass
// `maxTries` figures.
std::optional<std::vector<GridMove>> SolveSticksGrid(const SticksGridLevelJSON& level, long long maxTries = 20000000);

}  // namespace GameScripts::SticksFigures
