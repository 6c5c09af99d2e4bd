#pragma once
// Counting the complete squares of side 1 to 4 on the doubled lattice of stick places. A square
// is named by its top-left top edge, the horizontal place (x, y): x the lattice row, y the
// column. Squares of side five and more are not counted; levels are authored that way.

#include <vector>

namespace GameScripts::SticksFigures {

struct LatticeCoord {
    int x = 0;  // lattice row
    int y = 0;  // lattice column
    bool operator==(const LatticeCoord&) const = default;
};

inline constexpr int kLargestCountedSide = 4;

// The 4n edges of the square of side n with top-left top edge (x, y): its top, left, right and
// bottom sticks.
std::vector<LatticeCoord> SquareEdges(int x, int y, int n);

// The lattice as the counter sees it.
class ILatticeView {
public:
    virtual ~ILatticeView() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual bool IsFilled(int row, int col) const = 0;
    virtual void MarkPartOfSquare(int row, int col) = 0;
};

struct SquareCount {
    int total = 0;
    int bySide[kLargestCountedSide + 1] = {};
};

// Counts every complete square once (by its top-left top edge, visiting the even rows) and marks
// each edge of each complete square. Marks are never cleared here.
SquareCount CountSquares(ILatticeView& lattice);

// A plain lattice of codes with a filled flag and a mark per cell.
class SticksLattice : public ILatticeView {
public:
    SticksLattice() = default;
    // Filled where the code is a start stick.
    explicit SticksLattice(const std::vector<std::vector<int>>& codes);

    int Rows() const override { return _rows; }
    int Cols() const override { return _cols; }
    bool IsFilled(int row, int col) const override { return _filled[Index(row, col)]; }
    void MarkPartOfSquare(int row, int col) override { _marked[Index(row, col)] = true; }

    int Code(int row, int col) const { return _codes[Index(row, col)]; }
    bool IsHidden(int row, int col) const;
    void SetFilled(int row, int col, bool filled) { _filled[Index(row, col)] = filled; }
    bool IsMarked(int row, int col) const { return _marked[Index(row, col)]; }
    void ClearMarks();
    int FilledCount() const;
    int MarkedCount() const;

private:
    int Index(int row, int col) const { return row * _cols + col; }

    int _rows = 0, _cols = 0;
    std::vector<int> _codes;
    std::vector<bool> _filled, _marked;
};

}  // namespace GameScripts::SticksFigures
