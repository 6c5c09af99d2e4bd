#pragma once
// Random paths levels: the whole board cut into lines, each of at least 3 cells, whose two ends
// do not touch (not even diagonally); the level keeps only the ends.
//
//   PathsGenerator generator(6, 6, 5);
//   generator.Generate();                 // ResultMatrix, Lines()
//
// Lines are first laid as random walks, attempt after attempt, within a fixed budget of steps;
// when the budget is spent, a random path through every cell is cut into lines instead, which
// always succeeds. Random numbers come from the engine's shared generator.

#include <vector>

#include "quendle/framework/matrix.h"
#include "quendle/games/paths/paths_level.h"

namespace GameScripts::Paths {

// A random path through every cell of a rows x columns board: a snake shuffled by `moves`
// back-bite moves. Empty for an empty board.
std::vector<Cell> RandomBoardPath(int rows, int columns, int moves);
// The two cells touch: rows and columns each differ by at most one.
bool Touching(Cell a, Cell b);

class PathsGenerator {
public:
    // Walk steps all attempts together may take before the board path is cut instead.
    static constexpr int c_walkStepBudget = 1500;
    static constexpr int c_ghostFiller = 9;

    PathsGenerator(int height, int width, int length);
    virtual ~PathsGenerator() = default;

    // Runs the whole generation; ResultMatrix and Lines() are ready afterwards.
    void Generate();

    // The lines' ghost-bordered board (border 9, each cell its line's number) after accepted
    // attempts; fills startsAndFinishes (ghost coordinates) and Lines().
    virtual IntMatrix FillMatrix(const IntMatrix& matrix, const std::vector<int>& lengths,
                                 std::vector<std::vector<Cell>>& startsAndFinishes);
    // Lays one line as a random walk from a cell whose value is none of exceptions; walk gets
    // the ghost cells it covered, in order. The walk stops early when it is stuck.
    virtual void GenerateLine(IntMatrix& ghostBorderMatrix, int length, int representation,
                              const std::vector<int>& exceptions, std::vector<Cell>& walk);
    // One length per line, each at least 3, adding up to the board's cells.
    virtual std::vector<int> GetLengths(const IntMatrix& matrix, int amountOfLines);

    IntMatrix ResultMatrix;
    // Board cells of each line, from its first end to its second; line k is Lines()[k - 1].
    const std::vector<std::vector<Cell>>& Lines() const { return _lines; }
    // The random walks ran out of budget and the board path was cut.
    bool UsedFallback() const { return _usedFallback; }
    int Attempts() const { return _attempts; }

protected:
    // The board path cut into as many lines as possible up to `wanted`, by the output rules.
    std::vector<std::vector<Cell>> CutBoardPath(int rows, int columns, int wanted);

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
