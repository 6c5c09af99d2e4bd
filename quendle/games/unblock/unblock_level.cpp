/*
 * Reads and checks unblock levels, finds the blocks in a cell matrix, moves them and searches for
 * the shortest solution. A block is a run of two or three equal codes, named by its top or left
 * cell and its length. The pattern checker erases each block from the matrix it is given, so
 * callers that need the board later pass a copy. The solver plays its tries through the same model
 * that holds the move rules, so the two can't disagree on what is allowed.
 */
#include "quendle/games/unblock/unblock_level.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "quendle/framework/level_routing.h"

namespace GameScripts::Unblock {

namespace {

// Codes that may form a block. Test reads the direction from them: even lies flat, odd stands
// upright.
bool IsBlockCode(int v) { return v >= 2 && v <= 98; }

}  // namespace

void UnblockLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", levelType);
    reader.Optional("amountOfPlaces", amountOfPlaces);
    reader.Optional("matrix", matrix);
    reader.Require("matrixModified", matrixModified);
    reader.Optional("minMoves", minMoves);
    if (!reader.ok()) return;
    // Validate returns the first problem it meets, and an empty string means the board is valid.
    if (std::string problem = Validate(); !problem.empty()) reader.Fail("matrixModified", problem);
}

std::string UnblockLevelJSON::Validate() const {
    const IntMatrix& m = matrixModified;
    const int rows = m.Rows(), columns = m.Columns();
    if (rows < 3 || columns < 3) return "the board needs a ring and at least one inner cell";
    int exits = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int v = m.Get(r, c);
            const bool ring = r == 0 || c == 0 || r == rows - 1 || c == columns - 1;
            if (v != kNoCell && v != kEmptyCell && v != kExitCell && !IsBlockCode(v))
                return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") holds the unknown code " + std::to_string(v);
            if (v == kExitCell) {
                // A corner of the ring has no inner cell to its left, so no block could reach an
                // exit there by moving right.
                if (c != columns - 1 || r == 0 || r == rows - 1) return "the exit must lie in the right-hand ring";
                ++exits;
            } else if (ring && v != kNoCell) {
                return "ring cell (" + std::to_string(r) + ", " + std::to_string(c) + ") is not 0";
            }
        }
    }
    if (exits != 1) return "the board has " + std::to_string(exits) + " exits, not one";
    IntMatrix copy = m;
    UnblockMVP::UnblockPatternChecker patterns(true);
    int mains = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int code = patterns.GetRepresentationFromPattern(copy, r, c);
            if (code != kEmptyCell && UnblockMVP::CodeIsMain(code)) ++mains;
        }
    // Found blocks are erased from copy, so a block code still there was part of none. Four equal
    // even codes in a row show this: the first three are taken as one block, and the fourth is
    // left alone and reported.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (IsBlockCode(copy.Get(r, c)))
                return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") holding " + std::to_string(copy.Get(r, c)) +
                       " belongs to no block of two or three cells";
    if (mains != 1) return "the board has " + std::to_string(mains) + " main blocks, not one";
    return {};
}

UnblockLevelLoader::UnblockLevelLoader() {
    engine::Log::Info("Loading");
    _levelFolder = CurrentLevelFolder();
    _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
    if (_levelJSON.matrixModified.Empty()) engine::Log::Info("Loaded null");
}

namespace UnblockMVP {

// ---- patterns ----

bool UnblockPatternChecker::Test(const IntMatrix& m, int row, int column, int length, bool vertical, bool main,
                                 bool log) const {
    const int v = m.Get(row, column, kNoCell);
    // A main test accepts just the main code of its direction, and a plain test refuses both main
    // codes, so a main block is never reported as 22 or 33.
    const bool isMainCode = v == kMainHorizontal || v == kMainVertical;
    if (v == kEmptyCell || v == kNoCell || v == kExitCell || !m.Contains(row, column) ||
        (main ? v != (vertical ? kMainVertical : kMainHorizontal) : isMainCode)) {
        if (log) engine::Log::Info("triple false 1");
        return false;
    }
    // Checks the run's last cell: with 8 columns, a flat run of 3 fits from column 5, ending at 7,
    // but not from 6.
    if (!m.Contains(vertical ? row + length - 1 : row, vertical ? column : column + length - 1)) {
        if (log) engine::Log::Info("triple false 2");
        return false;
    }
    if ((v % 2 != 0) != vertical) {
        if (log) engine::Log::Info("triple false 3");
        return false;
    }
    for (int i = 1; i < length; ++i) {
        if (m.Get(vertical ? row + i : row, vertical ? column : column + i) != v) {
            if (log) engine::Log::Info("triple false default");
            return false;
        }
    }
    if (log) engine::Log::Info("triple true 1");
    return true;
}

bool UnblockPatternChecker::IsTripleHorizontalMain(const IntMatrix& m, int r, int c) const {
    return Test(m, r, c, 3, false, true, false);
}
bool UnblockPatternChecker::IsDoubleHorizontalMain(const IntMatrix& m, int r, int c) const {
    // Test doesn't look past the given length, so a run of three also passes for two. The double
    // patterns stand first in the table, and without this exclusion they would split a block of
    // three.
    return !IsTripleHorizontalMain(m, r, c) && Test(m, r, c, 2, false, true, false);
}
bool UnblockPatternChecker::IsTripleVerticalMain(const IntMatrix& m, int r, int c) const {
    return Test(m, r, c, 3, true, true, false);
}
bool UnblockPatternChecker::IsDoubleVerticalMain(const IntMatrix& m, int r, int c) const {
    return !IsTripleVerticalMain(m, r, c) && Test(m, r, c, 2, true, true, false);
}
bool UnblockPatternChecker::IsTripleHorizontal(const IntMatrix& m, int r, int c) const {
    // The one pattern test that can log; a quiet checker spares the solver a line per cell it
    // scans.
    return Test(m, r, c, 3, false, false, !_quiet);
}
bool UnblockPatternChecker::IsDoubleHorizontal(const IntMatrix& m, int r, int c) const {
    return !IsTripleHorizontal(m, r, c) && Test(m, r, c, 2, false, false, false);
}
bool UnblockPatternChecker::IsTripleVertical(const IntMatrix& m, int r, int c) const {
    return Test(m, r, c, 3, true, false, false);
}
bool UnblockPatternChecker::IsDoubleVertical(const IntMatrix& m, int r, int c) const {
    return !IsTripleVertical(m, r, c) && Test(m, r, c, 2, true, false, false);
}

int UnblockPatternChecker::GetRepresentationFromPattern(IntMatrix& m, int row, int column) const {
    struct Pattern {
        bool (UnblockPatternChecker::*test)(const IntMatrix&, int, int) const;
        int length;
        bool vertical;
        int code;
    };
    // The digit gives the kind (6 main flat, 7 main upright, 2 flat, 3 upright) and is repeated
    // once per cell, which is how length is read back from a code.
    static constexpr Pattern kPatterns[] = {
        {&UnblockPatternChecker::IsDoubleHorizontalMain, 2, false, 66},
        {&UnblockPatternChecker::IsTripleHorizontalMain, 3, false, 666},
        {&UnblockPatternChecker::IsDoubleVerticalMain, 2, true, 77},
        {&UnblockPatternChecker::IsTripleVerticalMain, 3, true, 777},
        {&UnblockPatternChecker::IsDoubleHorizontal, 2, false, 22},
        {&UnblockPatternChecker::IsTripleHorizontal, 3, false, 222},
        {&UnblockPatternChecker::IsDoubleVertical, 2, true, 33},
        {&UnblockPatternChecker::IsTripleVertical, 3, true, 333},
    };
    for (const Pattern& p : kPatterns) {
        if (!(this->*p.test)(m, row, column)) continue;
        // Without the erasing, the second cell of a three-cell block would pass as the start of a
        // two-cell one.
        for (int i = 0; i < p.length; ++i) m.Set(p.vertical ? row + i : row, p.vertical ? column : column + i, kEmptyCell);
        return p.code;
    }
    return kEmptyCell;
}

// ---- model ----

bool UnblockLevelModel::MoveRight(int row, int column, int size) {
    // All cells of a block hold the same code, so a step only fills the cell ahead and clears the
    // one behind. With size 2 at column 2, column 4 is filled and column 2 cleared, leaving the
    // block at 3 and 4. The event passes the old position.
    if (!Matrix || !Matrix->Contains(row, column + size)) return false;
    IntMatrix& m = *Matrix;
    bool moved = false;
    if (m.Get(row, column + size) == kEmptyCell) {
        m.Set(row, column + size, m.Get(row, column));
        m.Set(row, column, kEmptyCell);
        OnMovedRight.Invoke(row, column);
        moved = true;
    }
    // After a step this cell holds the block's own front, so OnWin fires only when the exit was
    // already next to the block. Winning therefore takes one more call once the block touches the
    // exit, and that call returns false.
    if (m.Get(row, column + size) == kExitCell) OnWin.Invoke();
    return moved;
}

bool UnblockLevelModel::MoveLeft(int row, int column, int size) {
    if (!Matrix || !Matrix->Contains(row, column - 1)) return false;
    IntMatrix& m = *Matrix;
    bool moved = false;
    if (m.Get(row, column - 1) == kEmptyCell) {
        // The tail is copied to the front and then cleared: with size 3 at column 4, column 3 is
        // filled and column 6 cleared.
        m.Set(row, column - 1, m.Get(row, column - 1 + size));
        m.Set(row, column - 1 + size, kEmptyCell);
        OnMovedLeft.Invoke(row, column);
        moved = true;
    }
    if (m.Get(row, column - 1) == kExitCell) OnWin.Invoke();
    return moved;
}

bool UnblockLevelModel::MoveUp(int row, int column, int size) {
    if (!Matrix || !Matrix->Contains(row - 1, column)) return false;
    IntMatrix& m = *Matrix;
    bool moved = false;
    if (m.Get(row - 1, column) == kEmptyCell) {
        m.Set(row - 1, column, m.Get(row - 1 + size, column));
        m.Set(row - 1 + size, column, kEmptyCell);
        OnMovedUp.Invoke(row, column);
        moved = true;
    }
    if (m.Get(row - 1, column) == kExitCell) OnWin.Invoke();
    return moved;
}

bool UnblockLevelModel::MoveDown(int row, int column, int size) {
    // Unlike the other three moves, this one has no win check; an exit below just blocks it.
    if (!Matrix || !Matrix->Contains(row + size, column) || Matrix->Get(row + size, column) != kEmptyCell) return false;
    IntMatrix& m = *Matrix;
    m.Set(row + size, column, m.Get(row, column));
    m.Set(row, column, kEmptyCell);
    OnMovedDown.Invoke(row, column);
    return true;
}

// ---- solver ----

int SolveUnblock(const IntMatrix& board, std::vector<UnblockStep>* path) {
    // Searches breadth first in steps of one cell. The result counts the steps before the winning
    // push, while path includes that push: a block already beside the exit gives 0 and a path of
    // one entry. An empty or unsolvable board gives -1.
    if (board.Empty()) return -1;
    // The board's size stays the same throughout a search, so the cells in order are enough to
    // tell layouts apart.
    auto key = [](const IntMatrix& m) {
        std::string k;
        for (int v : m.Cells()) k.push_back(static_cast<char>(v));
        return k;
    };
    struct Node {
        IntMatrix board;
        int parent;
        UnblockStep step;
        int depth;
    };
    // Serves as both the queue and the tree of steps. Parents are indices, and nodes[at] is looked
    // up afresh each time, because push_back may move the nodes in memory.
    std::vector<Node> nodes{{board, -1, {}, 0}};
    std::unordered_set<std::string> seen{key(board)};
    UnblockPatternChecker patterns(true);
    for (size_t at = 0; at < nodes.size(); ++at) {
        IntMatrix scan = nodes[at].board;
        for (int r = 0; r < scan.Rows(); ++r) {
            for (int c = 0; c < scan.Columns(); ++c) {
                const int code = patterns.GetRepresentationFromPattern(scan, r, c);
                if (code == kEmptyCell) continue;
                const int size = CodeLength(code);
                const bool vertical = CodeIsVertical(code);
                const MovementDirection along[2][2] = {{MovementDirection::Left, MovementDirection::Right},
                                                       {MovementDirection::Up, MovementDirection::Down}};
                for (MovementDirection d : along[vertical ? 1 : 0]) {
                    // Starts from the node's full board, as scan has already lost the blocks found
                    // so far.
                    IntMatrix next = nodes[at].board;
                    UnblockLevelModel model;
                    model.Matrix = &next;
                    bool won = false;
                    model.OnWin.Add([&won] { won = true; });
                    bool moved = false;
                    switch (d) {
                        case MovementDirection::Up: moved = model.MoveUp(r, c, size); break;
                        case MovementDirection::Down: moved = model.MoveDown(r, c, size); break;
                        case MovementDirection::Left: moved = model.MoveLeft(r, c, size); break;
                        case MovementDirection::Right: moved = model.MoveRight(r, c, size); break;
                    }
                    if (won) {
                        if (path) {
                            path->clear();
                            // Collected backwards from the winning push to the root, whose parent
                            // is -1 and which has no step of its own, then reversed.
                            path->push_back({r, c, d});
                            for (int n = static_cast<int>(at); nodes[static_cast<size_t>(n)].parent >= 0;
                                 n = nodes[static_cast<size_t>(n)].parent)
                                path->push_back(nodes[static_cast<size_t>(n)].step);
                            std::reverse(path->begin(), path->end());
                        }
                        return nodes[at].depth;
                    }
                    // A layout seen before was reached in no more steps, so it is dropped; this
                    // also keeps back-and-forth moves from running forever.
                    if (moved && seen.insert(key(next)).second)
                        nodes.push_back({std::move(next), static_cast<int>(at), {r, c, d}, nodes[at].depth + 1});
                }
            }
        }
    }
    return -1;
}

}  // namespace UnblockMVP

}  // namespace GameScripts::Unblock
