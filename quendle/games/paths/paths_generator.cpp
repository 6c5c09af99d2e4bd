#include "quendle/games/paths/paths_generator.h"

#include <algorithm>
#include <cstdlib>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"

namespace GameScripts::Paths {

bool Touching(Cell a, Cell b) { return std::abs(a.row - b.row) <= 1 && std::abs(a.column - b.column) <= 1; }

std::vector<Cell> RandomBoardPath(int rows, int columns, int moves) {
    std::vector<Cell> path;
    if (rows <= 0 || columns <= 0) return path;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns; ++i) path.push_back({r, r % 2 == 0 ? i : columns - 1 - i});
    const int n = static_cast<int>(path.size());
    if (n < 3) return path;
    // index[row * columns + column]: the cell's place on the path
    std::vector<int> index(static_cast<size_t>(n));
    auto place = [&](int i) { index[static_cast<size_t>(path[static_cast<size_t>(i)].row * columns + path[static_cast<size_t>(i)].column)] = i; };
    for (int i = 0; i < n; ++i) place(i);
    const int dr[] = {-1, 0, 0, 1}, dc[] = {0, -1, 1, 0};
    for (int m = 0; m < moves; ++m) {
        // back-bite at one end: join it to a neighbour on the path and reverse the part between
        const bool atBack = engine::Random::Range(0, 2) == 0;
        const Cell end = atBack ? path.back() : path.front();
        const Cell next = atBack ? path[static_cast<size_t>(n - 2)] : path[1];
        int options[4];
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            const int r = end.row + dr[d], c = end.column + dc[d];
            if (r < 0 || r >= rows || c < 0 || c >= columns || (r == next.row && c == next.column)) continue;
            options[count++] = index[static_cast<size_t>(r * columns + c)];
        }
        if (count == 0) continue;
        const int at = options[engine::Random::Range(0, count)];
        const int from = atBack ? at + 1 : 0, to = atBack ? n : at;
        std::reverse(path.begin() + from, path.begin() + to);
        for (int i = from; i < to; ++i) place(i);
    }
    return path;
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
    while (3 * n > total) {
        engine::Log::Info("No room for lines");
        --n;
    }
    std::vector<int> lengths;
    int rest = total;
    for (int k = 0; k + 1 < n; ++k) {
        // the later lines keep 3 cells each, so no length ever falls below 3
        const int bound = std::min(rest + 1 - 2 * amountOfLines + 2 * k, rest - 3 * (n - 1 - k) + 1);
        const int len = engine::Random::Range(3, bound);
        lengths.push_back(len);
        rest -= len;
    }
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
    for (; index < values.size(); ++index)
        if (!excepted(values[index]) && pick-- == 0) break;
    Cell at{static_cast<int>(index) / ghostBorderMatrix.Columns(), static_cast<int>(index) % ghostBorderMatrix.Columns()};
    ghostBorderMatrix.Set(at.row, at.column, representation);
    walk.push_back(at);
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
    const int cells = matrix.Rows() * matrix.Columns();
    int budget = c_walkStepBudget;
    std::vector<std::vector<Cell>> walks(lengths.size());
    while (budget > 0) {
        IntMatrix grid = MatrixAndListUtility::GetGhostBorderMatrix(matrix, c_ghostFiller);
        startsAndFinishes.clear();
        std::vector<int> exceptions{c_ghostFiller};
        bool neighbours = false;
        for (size_t i = 0; i < lengths.size(); ++i) {
            const int number = static_cast<int>(i + 1);
            GenerateLine(grid, lengths[i], number, exceptions, walks[i]);
            // a walk stuck short of its length leaves cells uncovered: the attempt is lost
            if (walks[i].size() != static_cast<size_t>(lengths[i])) {
                neighbours = true;
                break;
            }
            startsAndFinishes.push_back({walks[i].front(), walks[i].back()});
            neighbours = neighbours || Touching(walks[i].front(), walks[i].back());
            exceptions.push_back(number);
        }
        ++_attempts;
        int steps = 0;
        for (const auto& walk : walks) steps += static_cast<int>(walk.size());
        budget -= std::max(1, std::min(steps, cells));
        const bool covered = std::find(grid.Cells().begin(), grid.Cells().end(), 0) == grid.Cells().end();
        if (!neighbours && covered) {
            engine::Log::Info(engine::Format("ITERATIONS FOR GEN: {0}", _attempts));
            _lines.clear();
            for (const auto& walk : walks) {
                std::vector<Cell> line;
                for (const Cell& c : walk) line.push_back({c.row - 1, c.column - 1});
                _lines.push_back(std::move(line));
            }
            return grid;
        }
    }
    // the walks did not cover the board within the budget: cut a path through every cell
    _usedFallback = true;
    engine::Log::Info(engine::Format("ITERATIONS FOR GEN: {0}", _attempts));
    _lines = CutBoardPath(matrix.Rows(), matrix.Columns(), static_cast<int>(lengths.size()));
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
        std::vector<int> options;
        for (int i = 3 * (k - 1); i + 3 <= j; ++i)
            if (reach[static_cast<size_t>(k - 1)][static_cast<size_t>(i)] && fits(i, j)) options.push_back(i);
        j = options[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(options.size())))];
        cuts.push_back(j);
    }
    std::reverse(cuts.begin(), cuts.end());
    for (size_t c = 0; c + 1 < cuts.size(); ++c)
        lines.emplace_back(path.begin() + cuts[c], path.begin() + cuts[c + 1]);
    return lines;
}

void PathsRandomLevelLoader::Load() { _levelJSON = ReadLevel("kostyl"); }

PathsLevelJSON PathsRandomLevelLoader::ReadLevel(const std::string&) { return GenerateRandomLevel(); }

PathsLevelJSON PathsRandomLevelLoader::GenerateRandomLevel() { return GenerateLevel(LevelTracker::Difficulty()); }

PathsLevelJSON PathsRandomLevelLoader::GenerateLevel(int difficulty) {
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
