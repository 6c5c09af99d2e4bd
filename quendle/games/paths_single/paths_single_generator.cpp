/*
 * Builds a single-path board by walking randomly over an empty grid and painting the visited cells
 * into a copy that has a one-cell ring around it. The loader turns a difficulty into a board side
 * and a path length, runs one generator and copies its matrix into a level record. Walks use board
 * coordinates, while the matrix and the stored path are shifted by one row and column for the
 * ring. Path, attempt count and fallback flag are reset at each fill, so they describe the latest
 * one.
 */
#include "quendle/games/paths_single/paths_single_generator.h"

#include <algorithm>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"
#include "quendle/games/paths/paths_generator.h"

namespace GameScripts::PathsSingle {

PathsSingleGenerator::PathsSingleGenerator(int height, int width, int length)
    : _height(std::max(0, height)), _width(std::max(0, width)), _length(length) {}

void PathsSingleGenerator::Generate() { ResultMatrix = FillMatrix(IntMatrix(_height, _width, 0), _length); }

IntMatrix PathsSingleGenerator::FillMatrix(const IntMatrix& matrix, int length) {
    _path.clear();
    _usedFallback = false;
    _attempts = 0;
    IntMatrix m = MatrixAndListUtility::GetGhostBorderMatrix(matrix, c_ghostFiller);
    std::optional<Cell> spot = MatrixAndListUtility::GetRandomSpotInMatrix(m, std::vector<int>{c_ghostFiller});
    // Without a start cell the path stays empty, so this must return before _path.front() is read
    // at the end.
    if (!spot) {
        MatrixAndListUtility::ReplaceItemsInMatrix(m, c_ghostFiller, 0);
        return m;
    }
    const Cell start = *spot;
    m.Set(start.row, start.column, 1);
    const IntMatrix temp = m;
    engine::Log::Info("Temp: _______________");
    _path = {start};
    // The target counts steps, not cells: length 23 gives 21, so a walk of 22 cells is enough,
    // though each walk aims for 23. A length of 2 or less skips the walks and leaves just the
    // start.
    const int target = length - 2;
    if (target >= 1) {
        const Cell onBoard{start.row - 1, start.column - 1};
        bool reached = false;
        while (!reached && _attempts < c_attemptBudget) {
            Paths::BoardWalk walk(matrix.Rows(), matrix.Columns(), {onBoard});
            // Back-bites use up moves without adding a cell, hence the separate cap: 92 moves for
            // length 23.
            for (int move = 0; move < c_movesPerCell * length && static_cast<int>(walk.Cells().size()) < length; ++move)
                if (!walk.Move(true)) break;
            ++_attempts;
            reached = static_cast<int>(walk.Cells().size()) - 1 >= target;
            _path.clear();
            for (const Cell& c : walk.Cells()) _path.push_back({c.row + 1, c.column + 1});
        }
        m = temp;
        for (const Cell& c : _path) m.Set(c.row, c.column, 1);
        if (!reached) {
            // the walks fell short within the budget: the first cells of a path through the board
            _usedFallback = true;
            const std::vector<Cell> board = Paths::RandomBoardPath(matrix.Rows(), matrix.Columns(),
                                                                   2 * matrix.Rows() * matrix.Columns());
            // The fallback path has its own first cell, so the matrix is rebuilt to drop the walk
            // and start painted before.
            m = MatrixAndListUtility::GetGhostBorderMatrix(matrix, c_ghostFiller);
            _path.clear();
            for (size_t i = 0; i < board.size() && static_cast<int>(i) < length; ++i) {
                const Cell c{board[i].row + 1, board[i].column + 1};
                m.Set(c.row, c.column, 1);
                _path.push_back(c);
            }
        }
    }
    engine::Log::Info(engine::Format("Filled counter: {0}", _attempts));
    MatrixAndListUtility::ReplaceItemsInMatrix(m, c_ghostFiller, 0);
    m.Set(_path.front().row, _path.front().column, c_startValue);
    return m;
}

void PathsSingleRandomLevelLoader::Load() { _levelJSON = ReadLevel("kostyl"); }

Paths::PathsLevelJSON PathsSingleRandomLevelLoader::ReadLevel(const std::string&) { return GenerateRandomLevel(); }

Paths::PathsLevelJSON PathsSingleRandomLevelLoader::GenerateRandomLevel() {
    return GenerateLevel(LevelTracker::Difficulty());
}

Paths::PathsLevelJSON PathsSingleRandomLevelLoader::GenerateLevel(int difficulty) {
    // Difficulty 1 gives side 5 and length 25 - 2 = 23. The upper limit leaves two cells of the
    // side for the ring.
    const int n = std::clamp(difficulty + 4, 1, Paths::c_maxBoardSide - 2);
    const int length = n * n - n / 2;
    engine::Log::Info(engine::Format("Length: {0}", length));
    PathsSingleGenerator generator(n, n, length);
    generator.Generate();
    Paths::PathsLevelJSON level;
    level.Height = n;
    level.Width = n;
    level.Lengths = length;
    level.Matrix = generator.ResultMatrix;
    return level;
}

}  // namespace GameScripts::PathsSingle
