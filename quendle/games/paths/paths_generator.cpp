/*
 * Builds a random level by covering the board with one walk and cutting that walk into lines.
 * Generate draws the lengths, FillMatrix grows the walk and looks for an order of lengths that
 * fits, and CutBoardPath takes over when none is found. Both routes end in LayLines, which records
 * the lines and gives their ends in bordered coordinates. Generate then shifts those ends back by
 * one and writes only them into the result. A second run clears the lines and counters of the
 * first.
 */
#include "quendle/games/paths/paths_generator.h"

#include <algorithm>
#include <cstdlib>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"

namespace GameScripts::Paths {

// A cell touches itself and its eight neighbours: (0, 0) and (1, 1) touch, (0, 0) and (0, 2) do
// not.
bool Touching(Cell a, Cell b) { return std::abs(a.row - b.row) <= 1 && std::abs(a.column - b.column) <= 1; }

// _place is the inverse of _cells: Place(_cells[i]) is i, and -1 marks a cell off the walk. Every
// change to _cells must restore this, since Move finds a neighbour's index through it.
BoardWalk::BoardWalk(int rows, int columns, std::vector<Cell> cells)
    : _rows(rows), _columns(columns), _cells(std::move(cells)), _place(static_cast<size_t>(rows * columns), -1) {
    for (size_t i = 0; i < _cells.size(); ++i) Place(_cells[i]) = static_cast<int>(i);
}

void BoardWalk::Reverse(size_t from, size_t to) {
    std::reverse(_cells.begin() + static_cast<std::ptrdiff_t>(from), _cells.begin() + static_cast<std::ptrdiff_t>(to));
    for (size_t i = from; i < to; ++i) Place(_cells[i]) = static_cast<int>(i);
}

bool BoardWalk::Move(bool atBack) {
    const Cell end = atBack ? _cells.back() : _cells.front();
    const Cell around[] = {{end.row - 1, end.column}, {end.row, end.column - 1}, {end.row, end.column + 1}, {end.row + 1, end.column}};
    Cell free[4];
    int options[4];
    int frees = 0, count = 0;
    const int size = static_cast<int>(_cells.size());
    for (const Cell& c : around) {
        if (c.row < 0 || c.row >= _rows || c.column < 0 || c.column >= _columns) continue;
        const int at = Place(c);
        // A neighbour on the walk can be back-bitten, except the one next to the end: the part to
        // reverse would then be the end cell alone, and nothing would change.
        if (at < 0) free[frees++] = c;
        else if (atBack ? at + 2 < size : at > 1) options[count++] = at;  // not the cell next to the end
    }
    if (frees > 0) {
        const Cell next = free[engine::Random::Range(0, frees)];
        if (atBack) {
            Place(next) = size;
            _cells.push_back(next);
        } else {
            _cells.insert(_cells.begin(), next);
            // Inserting at the front shifts every index, so the whole walk is renumbered; a step
            // at the back sets one entry.
            for (size_t i = 0; i < _cells.size(); ++i) Place(_cells[i]) = static_cast<int>(i);
        }
        return true;
    }
    if (count == 0) return false;
    const int at = options[engine::Random::Range(0, count)];
    // With walk A B C D E and back end E beside B (index 1), indexes 2 to 4 are reversed, giving A
    // B E D C with C as the new end. At the front, A beside D (index 3) gives C B A D E.
    if (atBack) Reverse(static_cast<size_t>(at + 1), _cells.size());
    else Reverse(0, static_cast<size_t>(at));
    return true;
}

std::vector<Cell> RandomBoardPath(int rows, int columns, int moves) {
    std::vector<Cell> path;
    if (rows <= 0 || columns <= 0) return path;
    // Even rows run left to right and odd rows right to left, so consecutive cells are edge
    // neighbours, as a walk needs.
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns; ++i) path.push_back({r, r % 2 == 0 ? i : columns - 1 - i});
    if (path.size() < 3) return path;
    BoardWalk walk(rows, columns, std::move(path));
    // The snake already covers the board, so no move finds a free cell and each can only reshape
    // the path.
    for (int m = 0; m < moves; ++m) walk.Move(engine::Random::Range(0, 2) == 0);
    return walk.Cells();
}

namespace {

// Places lines from `at`, one of each remaining length tried at each place, their ends apart.
// values: the distinct lengths; left: how many lines of each are still to place.
bool PlaceLines(const std::vector<Cell>& path, const std::vector<int>& values, std::vector<int>& left, size_t at,
                std::vector<int>& placed, int& tries) {
    if (at == path.size()) return true;
    // The whole search shares tries, so once it is spent every further place fails and the search
    // unwinds. A finished cut is tested for first and costs no try.
    if (--tries < 0) return false;
    for (size_t v = 0; v < values.size(); ++v) {
        const size_t end = at + static_cast<size_t>(values[v]);
        if (left[v] == 0 || end > path.size() || Touching(path[at], path[end - 1])) continue;
        --left[v];
        placed.push_back(values[v]);
        if (PlaceLines(path, values, left, end, placed, tries)) return true;
        // Takes the line back before the next length is tried, so left and placed again describe
        // the path up to `at`.
        ++left[v];
        placed.pop_back();
    }
    return false;
}

}  // namespace

std::vector<size_t> OrderAlongWalk(const std::vector<Cell>& path, const std::vector<int>& lengths, int tries) {
    std::vector<int> values(lengths);
    std::sort(values.begin(), values.end());
    // Equal lengths are merged so that the same cut is not tried twice at one place: {5, 3, 3}
    // becomes values {3, 5} with left {2, 1}.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::vector<int> left(values.size(), 0);
    for (int len : lengths) ++left[static_cast<size_t>(std::lower_bound(values.begin(), values.end(), len) - values.begin())];
    std::vector<int> placed;
    std::vector<size_t> order;
    if (!PlaceLines(path, values, left, 0, placed, tries)) return order;
    // each placed length takes the first line of that length not yet placed
    std::vector<char> taken(lengths.size(), 0);
    // Lengths {5, 3, 3} placed as 3, 5, 3 give the order 1, 0, 2; taken keeps the second 3 from
    // picking index 1 again.
    for (int len : placed)
        for (size_t i = 0; i < lengths.size(); ++i)
            if (!taken[i] && lengths[i] == len) {
                taken[i] = 1;
                order.push_back(i);
                break;
            }
    return order;
}

PathsGenerator::PathsGenerator(int height, int width, int length)
    : _height(std::max(0, height)), _width(std::max(0, width)), _length(length) {}

void PathsGenerator::Generate() {
    IntMatrix matrix(_height, _width, 0);
    _lines.clear();
    _usedFallback = false;
    _attempts = 0;
    std::vector<std::vector<Cell>> startsAndFinishes;
    if (!matrix.Empty()) {
        const std::vector<int> lengths = GetLengths(matrix, _length);
        FillMatrix(matrix, lengths, startsAndFinishes);
    }
    for (size_t i = 0; i < startsAndFinishes.size(); ++i) {
        const auto& sf = startsAndFinishes[i];
        if (sf.size() != 2) continue;
        // The ends come in bordered coordinates, one more than the board's in each direction. The
        // number is the line's index plus one, because 0 is left for cells that are no end.
        matrix.Set(sf[0].row - 1, sf[0].column - 1, static_cast<int>(i + 1));
        matrix.Set(sf[1].row - 1, sf[1].column - 1, static_cast<int>(i + 1));
    }
    engine::Log::Info("Result: ");
    MatrixAndListUtility::PrintMatrix(matrix);
    ResultMatrix = std::move(matrix);
}

std::vector<int> PathsGenerator::GetLengths(const IntMatrix& matrix, int amountOfLines) {
    const int total = matrix.Rows() * matrix.Columns();
    int n = std::max(0, amountOfLines);
    // A line needs 3 cells, so the count drops until all fit: 4 lines on 9 cells become 3. It can
    // reach 0, yet the push after the loop still gives one length, the whole board.
    while (3 * n > total) {
        engine::Log::Info("No room for lines");
        --n;
    }
    std::vector<int> lengths;
    int rest = total;
    for (int k = 0; k + 1 < n; ++k) {
        // the later lines keep 3 cells each, so no length ever falls below 3
        const int bound = std::min(rest + 1 - 2 * amountOfLines + 2 * k, rest - 3 * (n - 1 - k) + 1);
        // Range leaves out its upper bound. For 25 cells and 4 lines the first bound is min(18,
        // 17) = 17, so the length is at most 16 and at least 9 cells stay for the other three.
        const int len = engine::Random::Range(3, bound);
        lengths.push_back(len);
        rest -= len;
    }
    // The last line takes what is left, so the lengths add up to the board; FillMatrix cuts its
    // walk only when they do.
    lengths.push_back(rest);
    std::string text = "l: ";
    for (int len : lengths) text += std::to_string(len) + " ";
    engine::Log::Info(text);
    return lengths;
}

void PathsGenerator::GenerateLine(IntMatrix& ghostBorderMatrix, int length, int representation,
                                  const std::vector<int>& exceptions, std::vector<Cell>& walk) {
    walk.clear();
    // a uniform pick among the cells holding none of the exceptions (the framework's pick, in
    // two passes without a list)
    auto excepted = [&exceptions](int v) { return std::find(exceptions.begin(), exceptions.end(), v) != exceptions.end(); };
    const std::vector<int>& values = ghostBorderMatrix.Cells();
    int free = 0;
    for (int v : values) free += !excepted(v);
    if (free == 0) return;
    int pick = engine::Random::Range(0, free);
    size_t index = 0;
    // pick counts down only on cells that are not excepted, since the first test short-circuits: a
    // pick of 2 stops at the third such cell.
    for (; index < values.size(); ++index)
        if (!excepted(values[index]) && pick-- == 0) break;
    Cell at{static_cast<int>(index) / ghostBorderMatrix.Columns(), static_cast<int>(index) % ghostBorderMatrix.Columns()};
    ghostBorderMatrix.Set(at.row, at.column, representation);
    walk.push_back(at);
    // A step enters only cells holding 0, so the border and lines already laid block it. The first
    // cell is freer: it may hold anything outside exceptions.
    for (int step = 1; step < length; ++step) {
        // up, left, right, down, as the framework's pick, without a list per step
        const Cell around[] = {{at.row - 1, at.column}, {at.row, at.column - 1}, {at.row, at.column + 1}, {at.row + 1, at.column}};
        Cell empty[4];
        int count = 0;
        for (const Cell& c : around)
            if (const int* v = ghostBorderMatrix.At(c.row, c.column); v && *v == 0) empty[count++] = c;
        if (count == 0) break;
        at = empty[engine::Random::Range(0, count)];
        ghostBorderMatrix.Set(at.row, at.column, representation);
        walk.push_back(at);
    }
}

IntMatrix PathsGenerator::FillMatrix(const IntMatrix& matrix, const std::vector<int>& lengths,
                                     std::vector<std::vector<Cell>>& startsAndFinishes) {
    const int rows = matrix.Rows(), columns = matrix.Columns(), cells = rows * columns;
    int sum = 0;
    bool cuttable = cells > 0;
    for (int len : lengths) {
        sum += len;
        cuttable = cuttable && len >= 3;  // a shorter line's ends always touch
    }
    cuttable = cuttable && sum == cells;
    if (cuttable) {
        BoardWalk walk(rows, columns, {{engine::Random::Range(0, rows), engine::Random::Range(0, columns)}});
        // Growth is bounded, at 50 * 25 = 1250 moves for a 5 x 5 board; a walk that still does not
        // cover the board skips the loop below and leads to the fallback.
        for (int m = 0; m < c_growMovesPerCell * cells && !walk.Covers(); ++m) walk.Move(engine::Random::Range(0, 2) == 0);
        const int reshape = std::max(rows, columns);
        while (walk.Covers() && _attempts < c_attemptBudget) {
            // The first attempt cuts the walk as it was grown. Later ones reshape it first, and it
            // still covers the board because a back-bite loses no cell.
            if (_attempts > 0)
                for (int m = 0; m < reshape; ++m) walk.Move(engine::Random::Range(0, 2) == 0);
            ++_attempts;
            const std::vector<Cell>& path = walk.Cells();
            const std::vector<size_t> order = OrderAlongWalk(path, lengths, c_orderTriesPerLine * static_cast<int>(lengths.size()));
            if (!order.empty()) {
                std::vector<std::vector<Cell>> lines(lengths.size());
                auto at = path.begin();
                for (size_t i : order) {
                    // Lines follow one another in the walk's order but are stored under their own
                    // index, so line i has length lengths[i].
                    lines[i].assign(at, at + lengths[i]);
                    at += lengths[i];
                }
                engine::Log::Info(engine::Format("ITERATIONS FOR GEN: {0}", _attempts));
                return LayLines(matrix, std::move(lines), startsAndFinishes);
            }
        }
    }
    // no cut of the walk fitted the lengths: cut a path through every cell by the output rules
    _usedFallback = true;
    engine::Log::Info(engine::Format("ITERATIONS FOR GEN: {0}", _attempts));
    return LayLines(matrix, CutBoardPath(rows, columns, static_cast<int>(lengths.size())), startsAndFinishes);
}

IntMatrix PathsGenerator::LayLines(const IntMatrix& matrix, std::vector<std::vector<Cell>> lines,
                                   std::vector<std::vector<Cell>>& startsAndFinishes) {
    _lines = std::move(lines);
    IntMatrix grid = MatrixAndListUtility::GetGhostBorderMatrix(matrix, c_ghostFiller);
    startsAndFinishes.clear();
    for (size_t i = 0; i < _lines.size(); ++i) {
        for (const Cell& c : _lines[i]) grid.Set(c.row + 1, c.column + 1, static_cast<int>(i + 1));
        const Cell a = _lines[i].front(), b = _lines[i].back();
        startsAndFinishes.push_back({{a.row + 1, a.column + 1}, {b.row + 1, b.column + 1}});
    }
    return grid;
}

std::vector<std::vector<Cell>> PathsGenerator::CutBoardPath(int rows, int columns, int wanted) {
    const std::vector<Cell> path = RandomBoardPath(rows, columns, 2 * rows * columns);
    const int n = static_cast<int>(path.size());
    std::vector<std::vector<Cell>> lines;
    if (n < 2) return lines;
    auto fits = [&path](int from, int to) {  // cells [from, to)
        return to - from >= 3 && !Touching(path[static_cast<size_t>(from)], path[static_cast<size_t>(to - 1)]);
    };
    const int most = std::min(std::max(1, wanted), n / 3);
    // reach[k][j]: the first j cells split into k lines
    std::vector<std::vector<char>> reach(static_cast<size_t>(most + 1), std::vector<char>(static_cast<size_t>(n + 1), 0));
    reach[0][0] = 1;
    for (int k = 1; k <= most; ++k)
        for (int j = 3 * k; j <= n; ++j)
            for (int i = j - 3; i >= 3 * (k - 1) && !reach[static_cast<size_t>(k)][static_cast<size_t>(j)]; --i)
                if (reach[static_cast<size_t>(k - 1)][static_cast<size_t>(i)] && fits(i, j))
                    reach[static_cast<size_t>(k)][static_cast<size_t>(j)] = 1;
    int k = most;
    while (k > 0 && !reach[static_cast<size_t>(k)][static_cast<size_t>(n)]) --k;
    if (k == 0) {
        // a board too small for ends that do not touch: one line through every cell
        lines.push_back(path);
        return lines;
    }
    int j = n;
    std::vector<int> cuts{n};
    for (; k > 0; --k) {
        // options is never empty: reach[k][j] holds, so some i has reach[k - 1][i] and a fitting
        // line up to j. The chosen i becomes the next j, which keeps this true down to k = 0,
        // where only 0 is reachable.
        std::vector<int> options;
        for (int i = 3 * (k - 1); i + 3 <= j; ++i)
            if (reach[static_cast<size_t>(k - 1)][static_cast<size_t>(i)] && fits(i, j)) options.push_back(i);
        j = options[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(options.size())))];
        cuts.push_back(j);
    }
    // The cuts were collected from the end: {9, 3, 0} becomes {0, 3, 9}, giving lines of 3 and 6
    // cells.
    std::reverse(cuts.begin(), cuts.end());
    for (size_t c = 0; c + 1 < cuts.size(); ++c)
        lines.emplace_back(path.begin() + cuts[c], path.begin() + cuts[c + 1]);
    return lines;
}

void PathsRandomLevelLoader::Load() { _levelJSON = ReadLevel("kostyl"); }

// The path is ignored, so the argument Load passes has no effect.
PathsLevelJSON PathsRandomLevelLoader::ReadLevel(const std::string&) { return GenerateRandomLevel(); }

PathsLevelJSON PathsRandomLevelLoader::GenerateRandomLevel() { return GenerateLevel(LevelTracker::Difficulty()); }

PathsLevelJSON PathsRandomLevelLoader::GenerateLevel(int difficulty) {
    // Only the side is clamped. Difficulty 2 gives a 6 x 6 board and asks for 5 lines;
    // level.Lengths keeps the number asked for.
    const int side = std::clamp(difficulty + 4, 1, c_maxBoardSide);
    const int lines = difficulty + 3;
    PathsGenerator generator(side, side, lines);
    generator.Generate();
    PathsLevelJSON level;
    level.Height = side;
    level.Width = side;
    level.Lengths = lines;
    level.Matrix = generator.ResultMatrix;
    return level;
}

}  // namespace GameScripts::Paths
