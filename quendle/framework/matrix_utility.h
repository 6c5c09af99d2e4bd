#pragma once
// Small operations on matrices (addressed (row, column), enumerated row by row) and lists, for
// the kinds' loaders, models and generators. Every operation checks its bounds: a cell outside a
// matrix is never read or written, and a pick with nothing to pick from answers "none" instead of
// failing. Random picks use the engine's shared generator, uniform in [0, n).

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/matrix.h"

namespace GameScripts {

class MatrixAndListUtility {
public:
    // The answer of GetRandomEmptyNeighbour when no neighbour is empty.
    static constexpr Cell c_noCell{INT_MAX, INT_MAX};

    static void FillMatrix(IntMatrix& matrix, int filler);
    // Copies part into field with part's (i, j) at (startRow + i, startColumn + j); cells that
    // would land outside the field are skipped. True when the whole part fitted.
    static bool InsertInMatrix(IntMatrix& field, const IntMatrix& part, int startRow, int startColumn);
    static void ReplaceItemsInMatrix(IntMatrix& matrix, int item, int replacePart);
    // Rows and columns each differ by at most 1 (diagonals and the cell itself count).
    static bool CheckIfNeighbours(Cell f, Cell s);
    // For each distinct value in order of first appearance, the number of cells holding it.
    static std::vector<int> GetCountOfDuplicates(const IntMatrix& matrix);
    // A random cell equal to item; none when there is no such cell.
    static std::optional<Cell> GetRandomCoordOfElement(const IntMatrix& matrix, int item);
    // Some cell 1 is joined to some cell 2 through non-zero cells (up, left, down, right), within
    // the n x n corner of the matrix that exists. Logs "YES" or "NO".
    static bool isPath(const IntMatrix& matrix, int n);
    // The depth-first step of isPath from (i, j).
    static bool isPath(const IntMatrix& matrix, int i, int j, Matrix<char>& visited);
    static bool isSafe(int i, int j, const IntMatrix& matrix) { return matrix.Contains(i, j); }
    // A walk from (X, Y) that leaves the M x N board within budget K; cells on the found path are
    // marked INT_MAX.
    static bool FindPath(IntMatrix& board, int X, int Y, int M, int N, int K);
    static bool IsValid(const IntMatrix& board, int i, int j, int K);
    // Writes the rows to the log while s_logMatrices is on.
    static void PrintMatrix(const IntMatrix& matrix);
    static inline bool s_logMatrices = false;

    // A copy framed by one row and column of filler on every side.
    template <class T>
    static Matrix<T> GetGhostBorderMatrix(const Matrix<T>& matrix, T filler) {
        Matrix<T> result(matrix.Rows() + 2, matrix.Columns() + 2, filler);
        for (int i = 0; i < matrix.Rows(); ++i)
            for (int j = 0; j < matrix.Columns(); ++j) result.Set(i + 1, j + 1, matrix.Get(i, j));
        return result;
    }

    // A random orthogonal neighbour (up, left, right, down) equal to empty; c_noCell and false
    // when none is (neighbours outside the matrix never count).
    template <class T>
    static Cell GetRandomEmptyNeighbour(const Matrix<T>& matrix, int row, int column, const T& empty,
                                        bool& hasEmptyNeighbours) {
        const Cell candidates[] = {{row - 1, column}, {row, column - 1}, {row, column + 1}, {row + 1, column}};
        std::vector<Cell> kept;
        for (const Cell& c : candidates)
            if (const T* v = matrix.At(c.row, c.column); v && *v == empty) kept.push_back(c);
        hasEmptyNeighbours = !kept.empty();
        if (kept.empty()) return c_noCell;
        return kept[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kept.size())))];
    }

    // A random cell whose value is none of exceptions; none when every cell is excepted.
    template <class T>
    static std::optional<Cell> GetRandomSpotInMatrix(const Matrix<T>& matrix, const std::vector<T>& exceptions) {
        std::vector<Cell> spots;
        for (int i = 0; i < matrix.Rows(); ++i)
            for (int j = 0; j < matrix.Columns(); ++j) {
                const T& v = *matrix.At(i, j);
                bool excepted = false;
                for (const T& e : exceptions) excepted = excepted || v == e;
                if (!excepted) spots.push_back({i, j});
            }
        if (spots.empty()) return std::nullopt;
        return spots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spots.size())))];
    }

    // A random element; none for an empty list.
    template <class T>
    static std::optional<T> GetRandomItemFromList(const std::vector<T>& list) {
        if (list.empty()) return std::nullopt;
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    // Both hold the same set of values (order and repeats do not matter).
    template <class T>
    static bool CheckIfTwoListsMatch(const std::vector<T>& first, const std::vector<T>& second) {
        return std::set<T>(first.begin(), first.end()) == std::set<T>(second.begin(), second.end());
    }

    // The cells row by row.
    template <class T>
    static const std::vector<T>& ToEnumerable(const Matrix<T>& matrix) {
        return matrix.Cells();
    }

    // None of the eight cells around (row, column) equals the cell's own value or a value to avoid;
    // cells outside the matrix do not count. False for a cell outside the matrix.
    template <class T>
    static bool CheckIfSingle(int row, int column, const Matrix<T>& matrix, const std::vector<T>* valuesToAvoid) {
        const T* own = matrix.At(row, column);
        if (!own) return false;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                if (di == 0 && dj == 0) continue;
                const T* v = matrix.At(row + di, column + dj);
                if (!v) continue;
                if (*v == *own) return false;
                if (valuesToAvoid)
                    for (const T& a : *valuesToAvoid)
                        if (*v == a) return false;
            }
        return true;
    }
};

}  // namespace GameScripts
