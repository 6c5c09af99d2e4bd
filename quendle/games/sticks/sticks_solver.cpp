#include "quendle/games/sticks/sticks_solver.h"

#include <algorithm>
#include <bitset>

#include "quendle/games/sticks/square_counting.h"

namespace GameScripts::SticksFigures {

namespace {

using Mask = std::bitset<kSolverMaxCells>;

// The figures a level can end in: the start sticks minus `leave` of them plus `fill` empty
// places, each square of side 1 to 4 as the mask of its edges (built from SquareEdges, as the
// counter checks them).
class Search {
public:
    Search(const SticksFiguresLevelJSON& level, SticksSolverStats* stats) : _level(level), _stats(stats) {
        _rows = level.Rows();
        _cols = level.Cols();
        for (int r = 0; r < _rows; ++r) {
            for (int c = 0; c < _cols; ++c) {
                const int code = level.matrixInSquares[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (code == kStickCell) {
                    _start.set(Index(r, c));
                    _startCells.push_back(Index(r, c));
                } else if (code != kHiddenCell) {
                    _empty.set(Index(r, c));
                }
            }
        }
        for (int x = 0; x < _rows; x += 2) {
            for (int y = 0; y < _cols; ++y) {
                for (int n = 1; n <= kLargestCountedSide; ++n) {
                    Mask m;
                    bool inside = true;
                    for (const LatticeCoord& e : SquareEdges(x, y, n)) {
                        if (e.x >= _rows || e.y >= _cols) {
                            inside = false;
                            break;
                        }
                        m.set(Index(e.x, e.y));
                    }
                    if (inside && (m & ~(_start | _empty)).none()) _squares.push_back(m);
                }
            }
        }
    }

    std::optional<std::vector<StickMove>> Run() {
        const int kept = _level.HasPanel() ? _level.amountOfFilledPlaces : 0;
        if (!_level.HasPanel() && _level.amountOfFilledPlaces > 0) return std::nullopt;
        int leave = 0, fill = 0;
        if (_level.Variant() == Kestrova::SticksGameType::Remove) {
            if (kept > 0) return std::nullopt;
            leave = _level.turns;
            fill = _level.turns - _level.amountOfPlaces;
            if (fill < 0) return std::nullopt;
        } else {
            fill = _level.turns;
            leave = _level.turns - kept;
            if (leave < 0) return std::nullopt;
        }
        _fill = fill;
        // Sticks on no square that could ever be completed must leave; they are tried first,
        // then the sticks loose in the start figure, which most often are the ones to move.
        Mask onSomeSquare, onStartSquare;
        for (const Mask& m : _squares) onSomeSquare |= m;
        Count(_start, &onStartSquare);
        std::stable_partition(_startCells.begin(), _startCells.end(),
                              [&](int cell) { return !onStartSquare.test(static_cast<size_t>(cell)); });
        std::stable_partition(_startCells.begin(), _startCells.end(),
                              [&](int cell) { return !onSomeSquare.test(static_cast<size_t>(cell)); });
        _mustLeave = static_cast<size_t>(std::count_if(_startCells.begin(), _startCells.end(), [&](int cell) {
            return !onSomeSquare.test(static_cast<size_t>(cell));
        }));
        if (_mustLeave > static_cast<size_t>(leave)) return std::nullopt;
        Mask figure = _start;
        if (!ChooseLeaving(0, leave, figure)) return std::nullopt;
        return Replay();
    }

private:
    size_t Index(int r, int c) const { return static_cast<size_t>(r * _cols + c); }

    int Count(const Mask& figure, Mask* covered = nullptr) const {
        int count = 0;
        for (const Mask& m : _squares) {
            if ((m & ~figure).none()) {
                ++count;
                if (covered) *covered |= m;
            }
        }
        return count;
    }

    bool ChooseLeaving(size_t from, int left, Mask& figure) {
        if (left == 0) return StartFilling(figure);
        // the sticks that must leave are taken in order, before any other
        if (from < _mustLeave) {
            const size_t cell = static_cast<size_t>(_startCells[from]);
            figure.reset(cell);
            _left.push_back(_startCells[from]);
            if (ChooseLeaving(from + 1, left - 1, figure)) return true;
            _left.pop_back();
            figure.set(cell);
            return false;
        }
        for (size_t i = from; i + static_cast<size_t>(left) <= _startCells.size(); ++i) {
            const size_t cell = static_cast<size_t>(_startCells[i]);
            figure.reset(cell);
            _left.push_back(_startCells[i]);
            if (ChooseLeaving(i + 1, left - 1, figure)) return true;
            _left.pop_back();
            figure.set(cell);
        }
        return false;
    }

    // The places worth filling: the open edges of squares that `fill` more sticks can complete.
    bool StartFilling(Mask& figure) {
        Mask candidates;
        for (const Mask& m : _squares) {
            const Mask missing = m & ~figure;
            if ((missing & ~_empty).none() && static_cast<int>(missing.count()) <= _fill) candidates |= missing;
        }
        _candidates.clear();
        for (int i = 0; i < _rows * _cols; ++i) {
            if (candidates.test(static_cast<size_t>(i))) _candidates.push_back(i);
        }
        return ChooseFilling(0, _fill, figure, candidates);
    }

    // Adding sticks never breaks a square, so the count with every remaining candidate bounds the
    // count from above and the count now bounds it from below; every stick must stay coverable.
    bool Hopeful(const Mask& figure, int left, const Mask& remaining) const {
        if (Count(figure) > _level.targetCount) return false;
        if (Count(figure | remaining) < _level.targetCount) return false;
        Mask covered;
        for (const Mask& m : _squares) {
            const Mask missing = m & ~figure;
            if ((missing & ~remaining).none() && static_cast<int>(missing.count()) <= left) covered |= m;
        }
        return (figure & ~covered).none();
    }

    bool ChooseFilling(size_t from, int left, Mask& figure, Mask remaining) {
        if (_stats) ++_stats->figuresTried;
        if (left == 0) return Accepts(figure);
        if (!Hopeful(figure, left, remaining)) return false;
        for (size_t i = from; i + static_cast<size_t>(left) <= _candidates.size(); ++i) {
            const size_t cell = static_cast<size_t>(_candidates[i]);
            remaining.reset(cell);
            figure.set(cell);
            _filled.push_back(_candidates[i]);
            if (ChooseFilling(i + 1, left - 1, figure, remaining)) return true;
            _filled.pop_back();
            figure.reset(cell);
        }
        return false;
    }

    bool Accepts(const Mask& figure) const {
        Mask covered;
        return Count(figure, &covered) == _level.targetCount && covered == figure;
    }

    StickSpot Spot(int cell) const { return {cell / _cols, cell % _cols}; }

    // The chosen figure as moves: leaving sticks fill the new places first, the rest go to the
    // empty panel places; kept panel sticks fill the remaining new places.
    std::optional<std::vector<StickMove>> Replay() const {
        std::vector<StickMove> moves;
        size_t next = 0;
        int emptyPanel = 0;
        for (int cell : _left) {
            if (next < _filled.size()) {
                moves.push_back({Spot(cell), Spot(_filled[next++])});
            } else {
                moves.push_back({Spot(cell), StickSpot::Panel(emptyPanel++)});
            }
        }
        int panel = _level.amountOfPlaces - _level.amountOfFilledPlaces;
        while (next < _filled.size()) moves.push_back({StickSpot::Panel(panel++), Spot(_filled[next++])});
        SticksPlayModel model(_level);
        for (const StickMove& move : moves) {
            if (!model.Move(move)) return std::nullopt;
        }
        if (!model.IsWon()) return std::nullopt;
        return moves;
    }

    const SticksFiguresLevelJSON& _level;
    SticksSolverStats* _stats;
    int _rows = 0, _cols = 0, _fill = 0;
    Mask _start, _empty;
    std::vector<int> _startCells, _candidates, _left, _filled;
    size_t _mustLeave = 0;
    std::vector<Mask> _squares;
};

}  // namespace

std::optional<std::vector<StickMove>> SolveSticksLevel(const SticksFiguresLevelJSON& level, SticksSolverStats* stats) {
    if (!level.Validate().empty() || level.Rows() * level.Cols() > kSolverMaxCells) return std::nullopt;
    return Search(level, stats).Run();
}

}  // namespace GameScripts::SticksFigures
