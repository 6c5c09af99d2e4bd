#pragma once
// Random single-path levels: a random walk from a random start inside an empty ring; the field is
// what the walk visited, the start marked 2. A walk that is stuck back-bites (its start stays) and
// goes on; when no attempt reaches the target, the first cells of a random path through the whole
// board are taken instead.
//
//   PathsSingleGenerator generator(5, 5, 23);
//   generator.Generate();   // ResultMatrix is 7 x 7; Path() is a solution

#include <vector>

#include "quendle/framework/matrix.h"
#include "quendle/games/paths/paths_level.h"
#include "quendle/games/paths_single/paths_single_field.h"

namespace GameScripts::PathsSingle {

class PathsSingleGenerator {
public:
    static constexpr int c_attemptBudget = 25000;
    // Moves (steps and back-bites) one attempt may take, per cell of the path.
    static constexpr int c_movesPerCell = 4;
    static constexpr int c_ghostFiller = 9;

    PathsSingleGenerator(int height, int width, int length);
    void Generate();

    // The (height + 2) x (width + 2) level matrix: 0 ring and holes, 1 the walk, 2 its start.
    IntMatrix FillMatrix(const IntMatrix& matrix, int length);

    IntMatrix ResultMatrix;
    // The walk in order, in ResultMatrix's coordinates.
    const std::vector<Cell>& Path() const { return _path; }
    bool UsedFallback() const { return _usedFallback; }
    int Attempts() const { return _attempts; }

private:
    int _height;
    int _width;
    int _length;
    std::vector<Cell> _path;
    bool _usedFallback = false;
    int _attempts = 0;
};

// Generates the level instead of reading it: level d is a (d + 4)-sided field inside its ring with
// a path of n x n - n / 2 cells (n = d + 4, at most c_maxBoardSide - 2).
class PathsSingleRandomLevelLoader : public AbstractLevelLoader<Paths::PathsLevelJSON> {
public:
    void Load();
    Paths::PathsLevelJSON ReadLevel(const std::string& path) override;
    Paths::PathsLevelJSON GenerateRandomLevel();
    static Paths::PathsLevelJSON GenerateLevel(int difficulty);
};

}  // namespace GameScripts::PathsSingle
