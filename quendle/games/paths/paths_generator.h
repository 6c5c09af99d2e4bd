#pragma once
// Random paths levels: the whole board cut into lines, each of at least 3 cells, whose two ends
// do not touch (not even diagonally); the level keeps only the ends.
//
//   PathsGenerator generator(6, 6, 5);
//   generator.Generate();                 // ResultMatrix, Lines()
//
// The lines are laid as one random walk from a random cell, grown until it covers the board and
// cut into lines of the drawn lengths, in an order along the walk in which no line's ends touch;
// when no such order is found, the walk is reshaped and cut again. When the attempts are spent,
// a random path through every cell is cut into lines by the output rules alone, which always
// succeeds. Random numbers come from the engine's shared generator.

#include <vector>

#include "quendle/framework/matrix.h"
#include "quendle/games/paths/paths_level.h"

namespace GameScripts::Paths {

// A self-avoiding walk on a rows x columns board. A move at one end steps onto a free edge
// neighbour (up, left, right, down, picked uniformly) or, where there is none, back-bites: joins
// the end to a neighbour on the walk and reverses the part between, so that a new cell is the end.
class BoardWalk {
public:
    // cells: a walk on the board, not empty
    BoardWalk(int rows, int columns, std::vector<Cell> cells);
    // False when the end can neither step nor back-bite.
    bool Move(bool atBack);
    bool Covers() const { return static_cast<int>(_cells.size()) == _rows * _columns; }
    const std::vector<Cell>& Cells() const { return _cells; }

private:
    int& Place(Cell c) { return _place[static_cast<size_t>(c.row * _columns + c.column)]; }
    void Reverse(size_t from, size_t to);

    int _rows;
    int _columns;
    std::vector<Cell> _cells;
    std::vector<int> _place;  // each cell's index on the walk, or -1
};

// A random path through every cell of a rows x columns board: a snake shuffled by `moves`
// back-bite moves. Empty for an empty board.
std::vector<Cell> RandomBoardPath(int rows, int columns, int moves);
// The indexes of `lengths` in the order their lines follow one another along a walk through every
// cell (the lengths add up to its cells), no line's ends touching; empty when `tries` places were
// tried without finding one.
std::vector<size_t> OrderAlongWalk(const std::vector<Cell>& path, const std::vector<int>& lengths, int tries);
// The two cells touch: rows and columns each differ by at most one.
bool Touching(Cell a, Cell b);

class PathsGenerator {
public:
    // Cuts of the covering walk tried before a board path is cut by the output rules alone.
    static constexpr int c_attemptBudget = 5000;
    // Places per line the cut of one attempt may try.
    static constexpr int c_orderTriesPerLine = 20;
    // Moves per cell the walk may take to cover the board.
    static constexpr int c_growMovesPerCell = 50;
    static constexpr int c_ghostFiller = 9;

    PathsGenerator(int height, int width, int length);
    virtual ~PathsGenerator() = default;

    // Runs the whole generation; ResultMatrix and Lines() are ready afterwards.
    void Generate();

    // The lines' ghost-bordered board (border 9, each cell its line's number) of the accepted
    // attempt; fills startsAndFinishes (ghost coordinates) and Lines().
    virtual IntMatrix FillMatrix(const IntMatrix& matrix, const std::vector<int>& lengths,
                                 std::vector<std::vector<Cell>>& startsAndFinishes);
    // Lays one line on its own as a random walk from a cell whose value is none of exceptions;
    // walk gets the ghost cells it covered, in order. The walk stops early when it is stuck.
    virtual void GenerateLine(IntMatrix& ghostBorderMatrix, int length, int representation,
                              const std::vector<int>& exceptions, std::vector<Cell>& walk);
    // One length per line, each at least 3, adding up to the board's cells.
    virtual std::vector<int> GetLengths(const IntMatrix& matrix, int amountOfLines);

    IntMatrix ResultMatrix;
    // Board cells of each line, from its first end to its second; line k is Lines()[k - 1].
    const std::vector<std::vector<Cell>>& Lines() const { return _lines; }
    // No attempt's cut fitted the lengths: a board path was cut by the output rules alone.
    bool UsedFallback() const { return _usedFallback; }
    int Attempts() const { return _attempts; }

protected:
    // The board path cut into as many lines as possible up to `wanted`, by the output rules.
    std::vector<std::vector<Cell>> CutBoardPath(int rows, int columns, int wanted);
    // Keeps lines as Lines() and returns their ghost-bordered board.
    IntMatrix LayLines(const IntMatrix& matrix, std::vector<std::vector<Cell>> lines,
                       std::vector<std::vector<Cell>>& startsAndFinishes);

    int _height;
    int _width;
    int _length;
    std::vector<std::vector<Cell>> _lines;
    bool _usedFallback = false;
    int _attempts = 0;
};

// Generates the level instead of reading it: level n is an (n + 4) x (n + 4) board with n + 3
// lines (the side at most c_maxBoardSide).
class PathsRandomLevelLoader : public AbstractLevelLoader<PathsLevelJSON> {
public:
    void Load();
    PathsLevelJSON ReadLevel(const std::string& path) override;
    PathsLevelJSON GenerateRandomLevel();
    static PathsLevelJSON GenerateLevel(int difficulty);
};

}  // namespace GameScripts::Paths
