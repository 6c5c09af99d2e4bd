#pragma once
// A rectangular matrix addressed (row, column), row 0 first, stored row by row.

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace GameScripts {

// (row, column) of a cell.
struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

template <class T>
class Matrix {
    static_assert(!std::is_same_v<T, bool>, "use Matrix<char> for flags");

public:
    Matrix() = default;
    Matrix(int rows, int columns, T filler = T{})
        : _rows(rows > 0 && columns > 0 ? rows : 0),
          _columns(rows > 0 && columns > 0 ? columns : 0),
          _cells(static_cast<size_t>(_rows) * static_cast<size_t>(_columns), filler) {}
    // Rows of equal length; ragged rows give an empty matrix (check with Empty()).
    Matrix(std::initializer_list<std::initializer_list<T>> rows) {
        size_t width = rows.size() ? rows.begin()->size() : 0;
        for (const auto& row : rows)
            if (row.size() != width) return;
        if (width == 0) return;
        _rows = static_cast<int>(rows.size());
        _columns = static_cast<int>(width);
        for (const auto& row : rows) _cells.insert(_cells.end(), row.begin(), row.end());
    }

    int Rows() const { return _rows; }
    int Columns() const { return _columns; }
    bool Empty() const { return _cells.empty(); }
    bool Contains(int row, int column) const { return row >= 0 && row < _rows && column >= 0 && column < _columns; }

    // Checked access: null outside the matrix.
    T* At(int row, int column) { return Contains(row, column) ? &_cells[Index(row, column)] : nullptr; }
    const T* At(int row, int column) const {
        return Contains(row, column) ? &_cells[Index(row, column)] : nullptr;
    }
    // The cell's value, or `fallback` outside the matrix.
    T Get(int row, int column, T fallback = T{}) const {
        const T* v = At(row, column);
        return v ? *v : fallback;
    }
    // False (nothing written) outside the matrix.
    bool Set(int row, int column, T value) {
        T* v = At(row, column);
        if (!v) return false;
        *v = std::move(value);
        return true;
    }

    // Row-major cells.
    const std::vector<T>& Cells() const { return _cells; }
    std::vector<T>& Cells() { return _cells; }

    bool operator==(const Matrix&) const = default;

private:
    size_t Index(int row, int column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(_columns) + static_cast<size_t>(column);
    }

    int _rows = 0;
    int _columns = 0;
    std::vector<T> _cells;
};

using IntMatrix = Matrix<int>;

}  // namespace GameScripts
