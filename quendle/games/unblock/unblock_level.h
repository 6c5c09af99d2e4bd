#pragma once
// The unblock level record, its loader, the block patterns and the level model.
//
//   {"levelType": "Unblock", "amountOfPlaces": 0, "matrix": [...], "minMoves": 7,
//    "matrixModified": [[0,0,0,0,0,0],[0,1,3,1,1,0],[0,1,3,6,6,99],[0,1,1,1,1,0],[0,0,0,0,0,0]]}
//
// "matrixModified" is the board, row 0 on top: 0 no cell, 1 an empty cell, 99 the exit in the
// right-hand ring, 6 / 7 the main block lying horizontally / vertically, any other even value a
// horizontal block and any other odd value a vertical one (all cells of a block hold its value).
// A one-cell ring of 0 surrounds the board proper. "minMoves" is the fewest one-cell steps after
// which the main block can be pushed into the exit, as the level script's solver found.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/matrix.h"

namespace GameScripts::Unblock {

inline constexpr int kNoCell = 0;
inline constexpr int kEmptyCell = 1;
inline constexpr int kExitCell = 99;
inline constexpr int kMainHorizontal = 6;
inline constexpr int kMainVertical = 7;

struct UnblockLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }
    // Ragged rows, an unknown cell code, a block code the patterns do not read as a block, no
    // exit or no main block are shape errors.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    int amountOfPlaces = 0;
    IntMatrix matrix;
    IntMatrix matrixModified;
    int minMoves = 0;

    // What makes the board unplayable, or empty.
    std::string Validate() const;
};

// A level that cannot be read becomes the board of no cells, which is never won.
class UnblockLevelLoader : public AbstractLevelLoader<UnblockLevelJSON> {
public:
    // Reads "Levels/" + type + "/" + level number + "/levelJSON" at once.
    UnblockLevelLoader();
};

namespace UnblockMVP {

enum class MovementDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

// Finds the blocks of a board at their first cells (leftmost, or top), wiping each one found.
class UnblockPatternChecker {
public:
    // A quiet checker writes no log lines (the solver reads thousands of boards).
    explicit UnblockPatternChecker(bool quiet = false) : _quiet(quiet) {}

    // The block's code (66, 666, 77, 777 for the main block, 22, 222, 33, 333 for others) or 1;
    // on a match every cell of the block becomes 1.
    int GetRepresentationFromPattern(IntMatrix& matrix, int row, int column) const;

    bool IsDoubleHorizontalMain(const IntMatrix& m, int row, int column) const;
    bool IsTripleHorizontalMain(const IntMatrix& m, int row, int column) const;
    bool IsDoubleVerticalMain(const IntMatrix& m, int row, int column) const;
    bool IsTripleVerticalMain(const IntMatrix& m, int row, int column) const;
    bool IsDoubleHorizontal(const IntMatrix& m, int row, int column) const;
    bool IsTripleHorizontal(const IntMatrix& m, int row, int column) const;
    bool IsDoubleVertical(const IntMatrix& m, int row, int column) const;
    bool IsTripleVertical(const IntMatrix& m, int row, int column) const;

private:
    bool Test(const IntMatrix& m, int row, int column, int length, bool vertical, bool main, bool log) const;

    bool _quiet = false;
};

// Length (2 or 3) and axis of a block code.
inline int CodeLength(int representation) { return representation >= 100 ? 3 : 2; }
inline bool CodeIsVertical(int representation) { return representation % 2 != 0; }
inline bool CodeIsMain(int representation) { return representation / (representation >= 100 ? 100 : 10) >= 6; }

// The authority on where the blocks are: one-cell steps on the board matrix, in place.
class UnblockLevelModel {
public:
    // The matrix the model plays on; the caller keeps it alive.
    IntMatrix* Matrix = nullptr;

    engine::Event<int, int> OnMovedLeft, OnMovedRight, OnMovedDown, OnMovedUp;
    engine::Event<> OnWin;

    // The block whose first cell is (row, column) and whose length is size steps one cell; false
    // (nothing changes) when the cell ahead is not empty. A request meeting the exit raises OnWin.
    bool MoveRight(int row, int column, int size);
    bool MoveLeft(int row, int column, int size);
    bool MoveUp(int row, int column, int size);
    bool MoveDown(int row, int column, int size);
};

// One step request: the block's first cell before it and the direction.
struct UnblockStep {
    int row = 0, column = 0;
    MovementDirection direction = MovementDirection::Right;
};

// The fewest one-cell steps after which a block can be pushed into the exit (the push itself is
// refused and not counted); -1 when no sequence gets there. Plays on UnblockLevelModel copies.
// With `path`, the steps and, last, the push.
int SolveUnblock(const IntMatrix& board, std::vector<UnblockStep>* path = nullptr);

}  // namespace UnblockMVP

}  // namespace GameScripts::Unblock
