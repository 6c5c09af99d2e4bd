/*
 * Makes labyrinth levels and holds two separate helpers, a depth-first maze carver and a grid
 * graph with shortest distances. LabMazeGeneratorSecond lays random 3 x 3 patterns until two
 * openings on opposite edges are joined, or lays a descending route when its attempts run out. It
 * then keeps the patterns as the level's parts and walls up the matrix except for the two
 * openings. LabyrinthRandomLevelLoader runs this on construction and sizes the place panel from
 * the result. In finished mazes 0 is open and 1 is wall.
 */
#include "quendle/games/labyrinth/labyrinth_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"

namespace GameScripts::Labyrinth {

using U = MatrixAndListUtility;

namespace {

// Open sides of each pattern: right-bottom, top-bottom, left-bottom, top-left, top-right-bottom,
// top-left-bottom, top-right.
constexpr int kRightBottom = 0, kTopBottom = 1, kLeftBottom = 2, kTopLeft = 3, kTopRightBottom = 4, kTopRight = 6;

// Labels the four-neighbour components of open cells (0) that hold one of `starts`; other cells
// keep -1.
std::vector<int> OpenComponents(const IntMatrix& maze, const std::vector<Cell>& starts) {
    // Cells are handled by flat index, row * columns + column, so each start must lie inside the
    // maze. Starts in the same component share one number, because a start that is already
    // labelled is skipped.
    const int columns = maze.Columns();
    const std::vector<int>& cells = maze.Cells();
    std::vector<int> label(cells.size(), -1);
    std::vector<int> stack;
    int next = 0;
    for (const Cell& s : starts) {
        const int start = s.row * columns + s.column;
        if (label[static_cast<size_t>(start)] >= 0 || cells[static_cast<size_t>(start)] != 0) continue;
        label[static_cast<size_t>(start)] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            const int r = c / columns;
            const int col = c % columns;
            const int around[4][2] = {{r - 1, col}, {r, col - 1}, {r + 1, col}, {r, col + 1}};
            for (const auto& a : around) {
                if (!maze.Contains(a[0], a[1])) continue;
                const int n = a[0] * columns + a[1];
                if (label[static_cast<size_t>(n)] >= 0 || cells[static_cast<size_t>(n)] != 0) continue;
                // Labelled when pushed rather than when popped, so a cell reachable from several
                // neighbours enters the stack once.
                label[static_cast<size_t>(n)] = next;
                stack.push_back(n);
            }
        }
        ++next;
    }
    return label;
}

}  // namespace

const std::array<IntMatrix, LabMazeGeneratorSecond::c_patternCount>& LabMazeGeneratorSecond::Patterns() {
    // Built on the first call and shared. Each pattern has an open centre, wall corners and
    // openings only in the middle of its edges, so two neighbouring tiles connect exactly when
    // both facing middles are open. The order must match the index constants above.
    static const std::array<IntMatrix, c_patternCount> patterns = {
        IntMatrix{{1, 1, 1}, {1, 0, 0}, {1, 0, 1}}, IntMatrix{{1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
        IntMatrix{{1, 1, 1}, {0, 0, 1}, {1, 0, 1}}, IntMatrix{{1, 0, 1}, {0, 0, 1}, {1, 1, 1}},
        IntMatrix{{1, 0, 1}, {1, 0, 0}, {1, 0, 1}}, IntMatrix{{1, 0, 1}, {0, 0, 1}, {1, 0, 1}},
        IntMatrix{{1, 0, 1}, {1, 0, 0}, {1, 1, 1}},
    };
    return patterns;
}

// Lays a fixed route down the diagonal, with the filler on the tiles it does not cross. For 3
// tiles per side the route is tiles 0, 1, 4, 5 and 8; it enters at the top of tile 0 and leaves at
// the bottom of tile 8.
std::vector<int> LabMazeGeneratorSecond::StaircaseTiling(int tilesPerSide, int filler) {
    const int m = std::max(tilesPerSide, 1);
    std::vector<int> tiling(static_cast<size_t>(m * m), filler);
    // down into (k, k), right into (k, k + 1), down into (k + 1, k + 1), ...
    for (int k = 0; k + 1 < m; ++k) {
        tiling[static_cast<size_t>(k * m + k)] = kTopRight;
        tiling[static_cast<size_t>(k * m + k + 1)] = kLeftBottom;
    }
    tiling[static_cast<size_t>(m * m - 1)] = kTopBottom;
    return tiling;
}

void LabMazeGeneratorSecond::LayTiling(const std::vector<int>& patternIndexes) {
    const int m = _tilesPerSide;
    for (int k = 0; k < m * m; ++k) {
        const IntMatrix& pattern = Patterns()[static_cast<size_t>(patternIndexes[static_cast<size_t>(k)])];
        // With 3 tiles per side, tile 5 goes to row 3, column 6. The tiles cover the whole matrix,
        // so a new tiling replaces the last one without a reset.
        U::InsertInMatrix(Maze, pattern, 3 * (k / m), 3 * (k % m));
    }
}

// Stores the parts in tiling order, so part k belongs to tile row k / m and column k % m.
void LabMazeGeneratorSecond::KeepParts(const std::vector<int>& patternIndexes) {
    _partsList.clear();
    for (int k : patternIndexes) _partsList.push_back(Patterns()[static_cast<size_t>(k)]);
}

// Lists the openings row by row. FillMazeWithPatterns pairs each entry with the next, so this
// order decides which pairs are tried.
std::vector<Cell> LabMazeGeneratorSecond::GeneratedExits() const {
    std::vector<Cell> exits;
    const int last = Maze.Rows() - 1;
    for (int i = 0; i <= last; ++i) {
        // the ring only: every cell of the first and last rows, the two end cells of the others
        const int step = i == 0 || i == last ? 1 : std::max(last, 1);
        for (int j = 0; j <= last; j += step)
            if (Maze.Get(i, j) == 0) exits.push_back({i, j});
    }
    return exits;
}

// Asks for opposite edges and for a different row and column, so the openings never face each
// other directly. With last = 11, (0, 1) and (11, 7) pass; (0, 1) and (11, 1) share a column, and
// (0, 1) and (4, 11) are not on opposite edges.
bool LabMazeGeneratorSecond::Acceptable(Cell first, Cell second) const {
    const int last = Maze.Rows() - 1;
    if (first.row == second.row || first.column == second.column) return false;
    return (first.row == 0 && second.row == last) || (first.row == last && second.row == 0) ||
           (first.column == 0 && second.column == last) || (first.column == last && second.column == 0);
}

void LabMazeGeneratorSecond::FillMazeWithPatterns() {
    const int m = _tilesPerSide;
    std::vector<int> tiling(static_cast<size_t>(m * m));
    int counter = 0;
    for (_tilings = 1; _tilings <= _maxAttempts; ++_tilings) {
        for (int& k : tiling) k = engine::Random::Range(0, c_patternCount);
        LayTiling(tiling);
        const std::vector<Cell> exits = GeneratedExits();
        const std::vector<int> component = OpenComponents(Maze, exits);
        const int columns = Maze.Columns();
        // Compares neighbours in the list, with the last entry paired with the first, and not
        // every pair. A lone opening is paired with itself and fails Acceptable, since its row is
        // the same.
        for (size_t i = 0; i < exits.size(); ++i) {
            const Cell a = exits[i];
            const Cell b = exits[i + 1 < exits.size() ? i + 1 : 0];
            // Each opening was a start for the labelling and is open, so it has a label, and equal
            // labels mean a path between the two.
            const bool joined = component[static_cast<size_t>(a.row * columns + a.column)] ==
                                component[static_cast<size_t>(b.row * columns + b.column)];
            if (joined && Acceptable(a, b)) {
                enter = a;
                exit = b;
                KeepParts(tiling);
                engine::Log::Info("PATH FOUND");
                engine::Log::Info("COUNTER: " + std::to_string(counter));
                return;
            }
            ++counter;
        }
    }
    // The loop leaves _tilings one past the limit; this sets it back to the number of tilings
    // tried, or 0 for a negative limit.
    _tilings = std::max(_maxAttempts, 0);
    _usedFallback = true;
    // Random tiles fill the board first and the route then overwrites its own. LayDescent has to
    // come before LayTiling and KeepParts, or the route would be missing from the maze and the
    // parts.
    for (int& k : tiling) k = engine::Random::Range(0, c_patternCount);
    LayDescent(tiling);
    LayTiling(tiling);
    KeepParts(tiling);
    engine::Log::Warning(engine::Format(
        "LabMazeGeneratorSecond : no tiling of {0} joined its openings; a descending route is laid", _tilings));
}

// Goes down one tile row at a time, moving at most one column in each. The tile it enters is
// always one with an open top, which joins it to the open bottom of the tile above. It needs at
// least two tiles per side, or the exit could not take another column.
void LabMazeGeneratorSecond::LayDescent(std::vector<int>& tiling) {
    const int m = _tilesPerSide;
    const int start = engine::Random::Range(0, m);
    int column = start;
    for (int row = 0; row < m; ++row) {
        // -1 one tile left, 0 straight down, 1 one tile right
        const int drawn = engine::Random::Range(-1, 2);
        int step = drawn;
        // Tries the drawn step, then its mirror image, then the rest. In the last row, at column 0
        // with start 0 and a draw of 0, going straight down would end under the entrance, so the
        // step becomes 1.
        const int choices[] = {drawn, -drawn, 0, 1, -1};
        for (int c : choices) {
            const bool inside = column + c >= 0 && column + c < m;
            // the exit takes another column than the entrance
            const bool apart = row + 1 < m || column + c != start;
            if (inside && apart) {
                step = c;
                break;
            }
        }
        const size_t at = static_cast<size_t>(row * m + column);
        if (step == 0) {
            tiling[at] = kTopBottom;
        } else if (step == 1) {
            // A sideways step takes two tiles: the route turns in this one and goes down from its
            // neighbour, which is where the next row continues.
            tiling[at] = kTopRight;
            tiling[at + 1] = kLeftBottom;
        } else {
            tiling[at] = kTopLeft;
            tiling[at - 1] = kRightBottom;
        }
        column += step;
    }
    // Both openings are the middle cells of their tiles. With 3 tiles per side, start 0 and a
    // final column of 1, they are (0, 1) and (8, 4).
    enter = {0, 3 * start + 1};
    exit = {3 * m - 1, 3 * column + 1};
}

void LabMazeGeneratorSecond::GenerateMaze() {
    _usedFallback = false;
    _tilings = 0;
    // The upper bound is exclusive, so difficulty 1 draws 3 or 4 tiles per side, a matrix of 9 or
    // 12 cells, before the limits apply.
    _tilesPerSide = std::clamp(engine::Random::Range(_difficulty + 2, _difficulty + 4), c_minTilesPerSide,
                               c_maxTilesPerSide);
    Maze = IntMatrix(3 * _tilesPerSide, 3 * _tilesPerSide, 0);
    FillMazeWithPatterns();
    engine::Log::Info("Init maze: ____________");
    U::PrintMatrix(Maze);
    // Closes the solved maze and leaves only the two openings. The route survives in the patterns
    // that KeepParts stored, so this must come after the search.
    for (int i = 0; i < Maze.Rows(); ++i)
        for (int j = 0; j < Maze.Columns(); ++j)
            if (!(Cell{i, j} == enter) && !(Cell{i, j} == exit)) Maze.Set(i, j, 1);
    engine::Log::Info("Result maze: ____________");
    U::PrintMatrix(Maze);
    Parts = _partsList;
}

LabyrinthLevelJSON LabMazeGeneratorSecond::Level() const {
    LabyrinthLevelJSON level;
    level.levelType = c_labyrinthType;
    level.amountOfPlaces = static_cast<int>(Parts.size());
    level.matrix = Maze;
    level.parts = Parts;
    return level;
}

// Builds a level without searching, from the staircase tiling, so it is known to have a solution.
LabyrinthLevelJSON LabMazeGeneratorSecond::JoiningLevel(int tilesPerSide) {
    LabMazeGeneratorSecond generator(0);
    generator._tilesPerSide = std::clamp(tilesPerSide, 1, c_maxTilesPerSide);
    const int m = generator._tilesPerSide;
    generator.Maze = IntMatrix(3 * m, 3 * m, 1);
    const std::vector<int> tiling = StaircaseTiling(m, kTopRightBottom);
    generator.LayTiling(tiling);
    generator.KeepParts(tiling);
    generator.Maze = IntMatrix(3 * m, 3 * m, 1);
    // These cells are where the staircase starts and ends: with 3 tiles per side, (0, 1) and (8,
    // 7).
    generator.Maze.Set(0, 1, 0);
    generator.Maze.Set(3 * m - 1, 3 * m - 2, 0);
    // Level reads Parts and not _partsList, so the copy has to be made before the call.
    generator.Parts = generator._partsList;
    return generator.Level();
}

// ---- the random loader ----

LabyrinthRandomLevelLoader::LabyrinthRandomLevelLoader(IPLaceSpawner* placeSpawner) {
    // The level is made first because the panel needs its number of places. The panel is
    // initialized only when both it and the config exist.
    _levelJSON = ReadLevel(_levelFolder);
    _amountOfPlaces = _levelJSON.AmountOfPlaces();
    _placeConfigSo = LabyrinthPlaceConfig(c_levelsFolder);
    if (placeSpawner && _placeConfigSo) placeSpawner->Initialize(_placeConfigSo, _amountOfPlaces);
}

// The folder is ignored; each call generates a new level.
LabyrinthLevelJSON LabyrinthRandomLevelLoader::ReadLevel(const std::string&) { return GenerateRandomLevel(); }

LabyrinthLevelJSON LabyrinthRandomLevelLoader::GenerateRandomLevel() {
    LabMazeGeneratorSecond generator(LevelTracker::Difficulty());
    generator.GenerateMaze();
    return generator.Level();
}

// ---- the depth-first generator ----

LabMazeGenerator::LabMazeGenerator(int difficulty)
    : _rand(static_cast<unsigned>(engine::Random::Range(0, std::numeric_limits<int>::max()))),
      _randomSize(static_cast<unsigned>(engine::Random::Range(0, std::numeric_limits<int>::max()))) {
    // Negative difficulty counts as 0. Both bounds are d + 2, so difficulty 1 gives 9 x 9 cells, a
    // multiple of 3 that GenerateParts can cut up fully.
    const int d = std::max(difficulty, 0);
    std::uniform_int_distribution<int> size(d + 2, d + 2);
    _width = 3 * size(_randomSize);
    _height = 3 * size(_randomSize);
    _maze = IntMatrix(_height, _width, 0);
}

// While carving, 1 means carved, the reverse of the finished maze, and cells outside read as 0. Up
// to two carved cells among the eight around are allowed, because turning a corner touches two:
// with (0, 0) and (1, 0) carved, (1, 1) still passes. A third would begin to merge passages.
bool LabMazeGenerator::ValidNextNode(LabRandNode node) const {
    int carved = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (_maze.Get(node.y + dy, node.x + dx, 0) == 1) ++carved;
        }
    return carved <= 2 && _maze.Get(node.y, node.x, 0) != 1;
}

std::vector<LabRandNode> LabMazeGenerator::FindNeighbors(LabRandNode node) const {
    std::vector<LabRandNode> out;
    const LabRandNode around[] = {{node.x, node.y - 1}, {node.x - 1, node.y}, {node.x + 1, node.y}, {node.x, node.y + 1}};
    for (const LabRandNode& n : around)
        if (PointOnGrid(n.x, n.y)) out.push_back(n);
    return out;
}

// The list is taken by value because it is used up here. The last node pushed is the next one
// popped, so the random order picks the direction of the carving.
void LabMazeGenerator::RandomlyAddNodesToStack(std::vector<LabRandNode> nodes) {
    while (!nodes.empty()) {
        std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);
        const size_t i = pick(_rand);
        _stack.push_back(nodes[i]);
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void LabMazeGenerator::GenerateMaze() {
    _stack.push_back({0, 0});
    while (!_stack.empty()) {
        const LabRandNode node = _stack.back();
        _stack.pop_back();
        // Tested when popped, since cells carved after the push may have closed this one off, and
        // the same cell can be on the stack more than once.
        if (!ValidNextNode(node)) continue;
        _maze.Set(node.y, node.x, 1);
        RandomlyAddNodesToStack(FindNeighbors(node));
    }
    // Flips the values to 0 for open and 1 for wall. It must follow the carving, which relies on
    // the reverse meaning, and precede GenerateParts, which copies the cells.
    for (int& v : _maze.Cells()) v = v == 1 ? 0 : 1;
    GenerateParts();
}

void LabMazeGenerator::GenerateParts() {
    Parts.clear();
    // The bound admits only complete tiles: a height of 6 gives rows 0 and 3, and a 6 x 6 maze
    // gives 4 parts, row by row.
    for (int a = 0; a < _height - 2; a += 3)
        for (int b = 0; b < _width - 2; b += 3) {
            IntMatrix tile(3, 3, 0);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) tile.Set(i, j, _maze.Get(a + i, b + j));
            Parts.push_back(std::move(tile));
            engine::Log::Info("PartAdded");
        }
}

std::vector<std::vector<int>> LabMazeGenerator::GetRawMaze() const {
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < _maze.Rows(); ++i) {
        rows.emplace_back();
        for (int j = 0; j < _maze.Columns(); ++j) rows.back().push_back(_maze.Get(i, j));
    }
    return rows;
}

std::vector<std::vector<char>> LabMazeGenerator::GetSymbolicMaze() const {
    std::vector<std::vector<char>> rows;
    for (const std::vector<int>& raw : GetRawMaze()) {
        rows.emplace_back();
        for (int v : raw) rows.back().push_back(v == 1 ? '*' : ' ');
    }
    return rows;
}

void TestLabMazeGen::Start() {
    LabMazeGenerator generator(0);
    generator.GenerateMaze();
    auto join = [](const auto& row) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) line += ' ';
            // A char has to be appended as it is; std::to_string would turn '*' into its numeric
            // code.
            if constexpr (std::is_same_v<std::decay_t<decltype(row[i])>, char>)
                line += row[i];
            else
                line += std::to_string(row[i]);
        }
        return line;
    };
    for (const auto& row : generator.GetRawMaze()) engine::Log::Info(join(row));
    engine::Log::Info("-------------");
    for (const auto& row : generator.GetSymbolicMaze()) engine::Log::Info(join(row));
}

// ---- the grid graph ----

float Graph::Node::DistanceTo(const Node& to) const {
    const float dx = static_cast<float>(x - to.x);
    const float dy = static_cast<float>(y - to.y);
    return std::sqrt(dx * dx + dy * dy);
}

void Graph::GenerateMap() { _tiles = IntMatrix(_width, _height, 1); }

void Graph::GenerateGraph() {
    // Replaces all nodes, so a second call does not add neighbours twice. The neighbour lists
    // point into these vectors, so _graph must not be resized without being rebuilt.
    _graph.assign(static_cast<size_t>(std::max(_width, 0)), std::vector<Node>(static_cast<size_t>(std::max(_height, 0))));
    for (int a = 0; a < _width; ++a)
        for (int i = 0; i < _height; ++i) {
            Node& node = _graph[static_cast<size_t>(a)][static_cast<size_t>(i)];
            node.x = a;
            node.y = i;
        }
    auto at = [this](int a, int i) -> Node* {
        if (a < 0 || i < 0 || a >= _width || i >= _height) return nullptr;
        return &_graph[static_cast<size_t>(a)][static_cast<size_t>(i)];
    };
    for (int a = 0; a < _width; ++a)
        for (int i = 0; i < _height; ++i) {
            Node& node = *at(a, i);
            // Neighbours outside the grid come back as null and are left out, so on a grid of at
            // least 2 x 2 a corner node has two and an inner node four.
            for (Node* n : {at(a - 1, i), at(a + 1, i), at(a, i - 1), at(a, i + 1)})
                if (n) node.neighbours.push_back(n);
        }
}

// Runs Dijkstra's algorithm from (x, y) over the whole graph and leaves the results in _distances.
// GenerateGraph must have run before. The old distances are cleared first, so an early return
// leaves the table empty and not stale.
void Graph::FindPath(int x, int y, int turns, int lenght) {
    _distances.clear();
    if (turns == 0 && lenght == 0) return;
    if (x < 0 || y < 0 || x >= static_cast<int>(_graph.size()) || _graph.empty() ||
        y >= static_cast<int>(_graph[0].size()))
        return;
    const float inf = std::numeric_limits<float>::infinity();
    _distances.assign(_graph.size(), std::vector<float>(_graph[0].size(), inf));
    std::vector<std::vector<const Node*>> previous(_graph.size(), std::vector<const Node*>(_graph[0].size(), nullptr));
    std::vector<const Node*> unvisited;
    for (const auto& column : _graph)
        for (const Node& n : column) unvisited.push_back(&n);
    _distances[static_cast<size_t>(x)][static_cast<size_t>(y)] = 0;
    auto dist = [this](const Node* n) -> float& { return _distances[static_cast<size_t>(n->x)][static_cast<size_t>(n->y)]; };
    while (!unvisited.empty()) {
        // A linear scan finds the nearest unvisited node; on a tie the earlier one is kept.
        auto best = unvisited.begin();
        for (auto it = unvisited.begin(); it != unvisited.end(); ++it)
            if (dist(*it) < dist(*best)) best = it;
        const Node* u = *best;
        unvisited.erase(best);
        for (const Node* v : u->neighbours) {
            // Neighbours are 1 apart, so (2, 1) ends up at 3 from (0, 0). Infinity plus a step is
            // not less than infinity, so a node not yet reached changes nothing.
            const float alt = dist(u) + u->DistanceTo(*v);
            if (alt < dist(v)) {
                dist(v) = alt;
                previous[static_cast<size_t>(v->x)][static_cast<size_t>(v->y)] = u;
            }
        }
    }
}

}  // namespace GameScripts::Labyrinth
