/*
 * Fills, copies, searches and logs integer matrices through the bounds-checked access of Matrix.
 * The two searches differ in what they leave behind: isPath records its visits in a separate
 * matrix and does not change the board, while FindPath writes its marks into the board and takes
 * them back from dead ends.
 */
#include "quendle/framework/matrix_utility.h"

#include <algorithm>
#include <cstdlib>

namespace GameScripts {

void MatrixAndListUtility::FillMatrix(IntMatrix& matrix, int filler) {
    std::fill(matrix.Cells().begin(), matrix.Cells().end(), filler);
}

bool MatrixAndListUtility::InsertInMatrix(IntMatrix& field, const IntMatrix& part, int startRow, int startColumn) {
    bool fitted = true;
    // Set comes before the && so that cells after a misfit are still copied: a 2x2 part at (1, 1)
    // of a 2x2 field writes one cell and gives false.
    for (int i = 0; i < part.Rows(); ++i)
        for (int j = 0; j < part.Columns(); ++j)
            fitted = field.Set(startRow + i, startColumn + j, part.Get(i, j)) && fitted;
    if (!fitted)
        engine::Log::Warning(engine::Format("[Quendle] MatrixAndListUtility : A {0}x{1} part at ({2}, {3}) does not fit "
                                            "a {4}x{5} field; the cells outside were skipped",
                                            part.Rows(), part.Columns(), startRow, startColumn, field.Rows(),
                                            field.Columns()));
    return fitted;
}

void MatrixAndListUtility::ReplaceItemsInMatrix(IntMatrix& matrix, int item, int replacePart) {
    std::replace(matrix.Cells().begin(), matrix.Cells().end(), item, replacePart);
}

bool MatrixAndListUtility::CheckIfNeighbours(Cell f, Cell s) {
    // Widened before subtracting, because c_noCell holds INT_MAX and its distance to a negative
    // row would overflow int.
    return std::abs(static_cast<long long>(f.row) - s.row) <= 1 && std::abs(static_cast<long long>(f.column) - s.column) <= 1;
}

// The two lists grow in step, so a value's position in one is its position in the other: cells 3,
// 5, 3 give {2, 1}.
std::vector<int> MatrixAndListUtility::GetCountOfDuplicates(const IntMatrix& matrix) {
    std::vector<int> values;
    std::vector<int> counts;
    for (int v : matrix.Cells()) {
        auto it = std::find(values.begin(), values.end(), v);
        if (it == values.end()) {
            values.push_back(v);
            counts.push_back(1);
        } else {
            ++counts[static_cast<size_t>(it - values.begin())];
        }
    }
    return counts;
}

std::optional<Cell> MatrixAndListUtility::GetRandomCoordOfElement(const IntMatrix& matrix, int item) {
    std::vector<Cell> cells;
    for (int i = 0; i < matrix.Rows(); ++i)
        for (int j = 0; j < matrix.Columns(); ++j)
            if (matrix.Get(i, j) == item) cells.push_back({i, j});
    if (cells.empty()) return std::nullopt;
    return cells[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cells.size())))];
}

bool MatrixAndListUtility::isPath(const IntMatrix& matrix, int n) {
    const int rows = std::min(n, matrix.Rows());
    const int columns = std::min(n, matrix.Columns());
    // Shared by all starts, so a region already searched without reaching a 2 is not walked again.
    // Its n x n size also keeps the walk inside the corner, since At gives null beyond it.
    Matrix<char> visited(std::max(n, 0), std::max(n, 0), 0);
    bool found = false;
    for (int i = 0; i < rows && !found; ++i)
        for (int j = 0; j < columns && !found; ++j)
            if (matrix.Get(i, j) == 1 && !visited.Get(i, j)) found = isPath(matrix, i, j, visited);
    engine::Log::Info(found ? "YES" : "NO");
    return found;
}

bool MatrixAndListUtility::isPath(const IntMatrix& matrix, int i, int j, Matrix<char>& visited) {
    // An explicit stack keeps large boards from overflowing the call stack.
    std::vector<Cell> stack{{i, j}};
    while (!stack.empty()) {
        Cell c = stack.back();
        stack.pop_back();
        if (!isSafe(c.row, c.column, matrix) || matrix.Get(c.row, c.column) == 0) continue;
        char* seen = visited.At(c.row, c.column);
        if (!seen || *seen) continue;
        *seen = 1;
        if (matrix.Get(c.row, c.column) == 2) return true;
        // Pushed in reverse so that up, left, down, right are tried in that order.
        stack.push_back({c.row, c.column + 1});
        stack.push_back({c.row + 1, c.column});
        stack.push_back({c.row, c.column - 1});
        stack.push_back({c.row - 1, c.column});
    }
    return false;
}

bool MatrixAndListUtility::IsValid(const IntMatrix& board, int i, int j, int K) {
    const int* v = board.At(i, j);
    return v && *v <= K;
}

bool MatrixAndListUtility::FindPath(IntMatrix& board, int X, int Y, int M, int N, int K) {
    // Tested before the cell is read, since a position past the edge has no value to compare; a
    // start outside counts as a walk that has already left.
    if (Y == N || X < 0 || Y < 0 || X == M) return true;
    if (!IsValid(board, X, Y, K)) return false;
    const int a = board.Get(X, Y);
    // The mark exceeds any budget below INT_MAX, so IsValid then keeps the walk from crossing its
    // own path.
    board.Set(X, Y, INT_MAX);
    // Entering a cell spends its value: K = 5 on a cell of 2 leaves 3 for the neighbours.
    const long long budget = static_cast<long long>(K) - a;
    const int next = budget < INT_MIN ? INT_MIN : static_cast<int>(budget);
    if (FindPath(board, X + 1, Y, M, N, next) || FindPath(board, X - 1, Y, M, N, next) ||
        FindPath(board, X, Y + 1, M, N, next) || FindPath(board, X, Y - 1, M, N, next))
        return true;
    // No direction worked, so the value is put back for other routes that may cross this cell.
    board.Set(X, Y, a);
    return false;
}

void MatrixAndListUtility::PrintMatrix(const IntMatrix& matrix) {
    if (!s_logMatrices) return;
    for (int i = 0; i < matrix.Rows(); ++i) {
        std::string line;
        // The separator is skipped before the first column, so a row of 1, 2, 3 is logged as "1 2
        // 3".
        for (int j = 0; j < matrix.Columns(); ++j) line += (j ? " " : "") + std::to_string(matrix.Get(i, j));
        engine::Log::Info(line);
    }
}

}  // namespace GameScripts
