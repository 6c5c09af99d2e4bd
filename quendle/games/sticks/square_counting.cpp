/*
 * Finds complete squares by brute force: CountSquares tries each side length at each horizontal
 * stick place, asks SquareEdges for the sticks involved, and marks them through ILatticeView when
 * all are filled. SticksLattice is a self-contained view that keeps codes, fill flags and marks in
 * parallel row-major vectors. Marks build up over calls, so ClearMarks has to run between counts
 * that should not mix.
 */
#include "quendle/games/sticks/square_counting.h"

#include <algorithm>

#include "quendle/games/sticks/sticks_level.h"

namespace GameScripts::SticksFigures {

// With x = 0, y = 0, n = 2 the loops give top (0,0) (0,1), left (1,0) (3,0), right (1,2) (3,2) and
// bottom (4,0) (4,1). Rows advance by two per unit of side because vertical places lie on the odd
// rows.
std::vector<LatticeCoord> SquareEdges(int x, int y, int n) {
    std::vector<LatticeCoord> edges;
    edges.reserve(static_cast<size_t>(4 * n));
    for (int k = 0; k < n; ++k) edges.push_back({x, y + k});
    for (int k = 0; k < n; ++k) edges.push_back({x + 2 * k + 1, y});
    for (int k = 0; k < n; ++k) edges.push_back({x + 2 * k + 1, y + n});
    for (int k = 0; k < n; ++k) edges.push_back({x + 2 * n, y + k});
    return edges;
}

namespace {

bool IsComplete(const ILatticeView& lattice, const std::vector<LatticeCoord>& edges) {
    for (const LatticeCoord& e : edges) {
        // The whole outline is bounds-checked before IsFilled is called, since SticksLattice
        // computes its flat index unchecked and a column past the end would land in the next row.
        if (e.x < 0 || e.y < 0 || e.x >= lattice.Rows() || e.y >= lattice.Cols()) return false;
    }
    return std::all_of(edges.begin(), edges.end(),
                       [&](const LatticeCoord& e) { return lattice.IsFilled(e.x, e.y); });
}

}  // namespace

SquareCount CountSquares(ILatticeView& lattice) {
    SquareCount count;
    for (int x = 0; x < lattice.Rows(); x += 2) {
        for (int y = 0; y < lattice.Cols(); ++y) {
            for (int n = 1; n <= kLargestCountedSide; ++n) {
                const std::vector<LatticeCoord> edges = SquareEdges(x, y, n);
                if (!IsComplete(lattice, edges)) continue;
                for (const LatticeCoord& e : edges) lattice.MarkPartOfSquare(e.x, e.y);
                ++count.total;
                ++count.bySide[n];
            }
        }
    }
    return count;
}

SticksLattice::SticksLattice(const std::vector<std::vector<int>>& codes)
    : _rows(static_cast<int>(codes.size())), _cols(codes.empty() ? 0 : static_cast<int>(codes[0].size())) {
    _codes.assign(static_cast<size_t>(_rows * _cols), kEmptyCell);
    for (int r = 0; r < _rows; ++r) {
        const auto& row = codes[static_cast<size_t>(r)];
        // Row 0 sets the width: shorter rows keep kEmptyCell in the rest, longer ones are cut.
        for (int c = 0; c < _cols && c < static_cast<int>(row.size()); ++c) _codes[Index(r, c)] = row[static_cast<size_t>(c)];
    }
    _filled.assign(_codes.size(), false);
    _marked.assign(_codes.size(), false);
    for (size_t i = 0; i < _codes.size(); ++i) _filled[i] = _codes[i] == kStickCell;
}

bool SticksLattice::IsHidden(int row, int col) const { return Code(row, col) == kHiddenCell; }

void SticksLattice::ClearMarks() { std::fill(_marked.begin(), _marked.end(), false); }

int SticksLattice::FilledCount() const { return static_cast<int>(std::count(_filled.begin(), _filled.end(), true)); }

int SticksLattice::MarkedCount() const { return static_cast<int>(std::count(_marked.begin(), _marked.end(), true)); }

}  // namespace GameScripts::SticksFigures
