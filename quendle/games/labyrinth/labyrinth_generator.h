#pragma once
// Random labyrinth levels, and the depth-first maze generator with its grid graph beside them.
//
// LabMazeGeneratorSecond tiles an m x m field with the seven tile patterns at random until two
// openings of the border, one the successor of the other in row order (the last paired with the
// first), lie on opposite sides in different rows and columns and are joined through the tiles;
// then every cell but those two becomes a wall. It tries at most c_maxAttempts tilings and then
// lays a random route down the field (straight on, or one tile aside and down again), which
// always joins its two openings, over random tiles: it always ends.
//
//   LabMazeGeneratorSecond generator(difficulty);
//   generator.GenerateMaze();
//   level.matrix = generator.Maze;  level.parts = generator.Parts;

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/matrix.h"
#include "quendle/games/labyrinth/labyrinth_level.h"

namespace GameScripts::Labyrinth {

class LabMazeGeneratorSecond {
public:
    static constexpr int c_patternCount = 7;
    static constexpr int c_maxAttempts = 64;
    // The largest field, in tiles a side; larger sizes are cut to it.
    static constexpr int c_maxTilesPerSide = 8;
    static constexpr int c_minTilesPerSide = 2;

    explicit LabMazeGeneratorSecond(int difficulty) : _difficulty(difficulty) {}

    void GenerateMaze();
    // Tilings tried before the staircase; c_maxAttempts unless set.
    void SetMaxAttempts(int attempts) { _maxAttempts = attempts; }

    // The seven patterns (1 wall, 0 open), in order.
    static const std::array<IntMatrix, c_patternCount>& Patterns();
    // m tiles a side laid as a staircase from the top of the top-left tile to the bottom of the
    // bottom-right one, the other tiles `filler`; its two openings are joined.
    static std::vector<int> StaircaseTiling(int tilesPerSide, int filler);
    // A whole level of the staircase tiling (filler pattern 4), every tile handed out: the
    // loader's fallback.
    static LabyrinthLevelJSON JoiningLevel(int tilesPerSide);
    // The level made of the last GenerateMaze.
    LabyrinthLevelJSON Level() const;

    IntMatrix Maze;
    std::vector<IntMatrix> Parts;
    Cell enter;
    Cell exit;
    // Tilings tried by the last GenerateMaze; whether it fell back to the laid route.
    int Tilings() const { return _tilings; }
    bool UsedFallback() const { return _usedFallback; }
    int TilesPerSide() const { return _tilesPerSide; }

private:
    void FillMazeWithPatterns();
    void LayTiling(const std::vector<int>& patternIndexes);
    // The tiles of the tiling, row by row, as the level's parts.
    void KeepParts(const std::vector<int>& patternIndexes);
    // Writes a random descending route into the tiling and sets enter and exit at its ends.
    void LayDescent(std::vector<int>& patternIndexes);
    std::vector<Cell> GeneratedExits() const;
    bool Acceptable(Cell first, Cell second) const;

    std::vector<IntMatrix> _partsList;
    int _difficulty = 1;
    int _maxAttempts = c_maxAttempts;
    int _tilesPerSide = 0;
    int _tilings = 0;
    bool _usedFallback = false;
};

class LabyrinthRandomLevelLoader : public AbstractLevelLoader<LabyrinthLevelJSON> {
public:
    static constexpr const char* c_placeConfigPath = "Levels/Labyrinth/BasePlaceConfigSO";

    // Generates the level for LevelTracker's Difficulty and lays out its panel on placeSpawner.
    explicit LabyrinthRandomLevelLoader(IPLaceSpawner* placeSpawner);
    // The framework's full load: the folder and panel configuration from LevelTracker, the level
    // generated through ReadLevel.
    LabyrinthRandomLevelLoader(IPLaceSpawner* placeSpawner, int packNum, int levelNum) {
        Load(placeSpawner, packNum, levelNum);
    }
    // Generates; the path is not used.
    LabyrinthLevelJSON ReadLevel(const std::string& path) override;
    using AbstractLevelLoader<LabyrinthLevelJSON>::ReadLevel;
    static LabyrinthLevelJSON GenerateRandomLevel();
};

// ---- the depth-first maze generator ----

struct LabRandNode {
    LabRandNode() = default;
    LabRandNode(int x_, int y_) : x(x_), y(y_) {}
    int x = 0;  // column
    int y = 0;  // row
    bool operator==(const LabRandNode&) const = default;
};

// A maze carved depth-first on a 3(d + 2) square grid (0 passage, 1 wall after the final
// inversion), cut into 3 x 3 tiles. No 2 x 2 block is ever all passage.
class LabMazeGenerator {
public:
    explicit LabMazeGenerator(int difficulty);

    void GenerateMaze();
    std::vector<std::vector<int>> GetRawMaze() const;
    // "*" for a wall, a blank for a passage.
    std::vector<std::vector<char>> GetSymbolicMaze() const;
    const IntMatrix& Maze() const { return _maze; }
    std::vector<IntMatrix> Parts;

    bool ValidNextNode(LabRandNode node) const;
    std::vector<LabRandNode> FindNeighbors(LabRandNode node) const;
    bool PointOnGrid(int x, int y) const { return x >= 0 && x < _width && y >= 0 && y < _height; }
    static bool PointNotNode(LabRandNode node, int x, int y) { return !(node.x == x && node.y == y); }
    static bool PointNotCorner(LabRandNode node, int x, int y) { return x == node.x || y == node.y; }

private:
    void RandomlyAddNodesToStack(std::vector<LabRandNode> nodes);
    void GenerateParts();

    std::vector<LabRandNode> _stack;
    std::mt19937 _rand;
    std::mt19937 _randomSize;
    IntMatrix _maze;
    int _width = 0;
    int _height = 0;
};

// Prints one depth-first maze to the log when it starts.
class TestLabMazeGen : public engine::Component {
public:
    void Start() override;
};

// A grid of nodes, each joined to its four neighbours, with a shortest-distance search.
class Graph : public engine::Component {
public:
    struct Node {
        std::vector<Node*> neighbours;
        int x = 0;
        int y = 0;
        float DistanceTo(const Node& to) const;
    };

    // _tiles: _width x _height cells of 1.
    void GenerateMap();
    // A node per cell, neighbours left, right, down, up where they exist.
    void GenerateGraph();
    // Distances from the node at (x, y) to every node; nothing when turns and lenght are both 0
    // or (x, y) is off the grid. The last distances stay readable through Distances().
    void FindPath(int x, int y, int turns, int lenght);

    const IntMatrix& Tiles() const { return _tiles; }
    const std::vector<std::vector<Node>>& Nodes() const { return _graph; }
    // Indexed [x][y] like the nodes; empty before a search.
    const std::vector<std::vector<float>>& Distances() const { return _distances; }

    // Editor-set.
    int _height = 0;
    int _width = 0;

private:
    IntMatrix _tiles;
    std::vector<std::vector<Node>> _graph;
    std::vector<std::vector<float>> _distances;
};

}  // namespace GameScripts::Labyrinth
