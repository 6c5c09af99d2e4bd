#pragma once
// The labyrinth's level: a square maze matrix cut into blocks of 3 x 3 cells, whose two open ring
// cells are the entrance and the exit, and one 3 x 3 tile per block for the player to lay.
//
//   {"levelType": "Labyrinth", "amountOfPlaces": 9,
//    "matrix": [[1,0,1,...], ...],                 // 1 wall, 0 open
//    "parts": [[[1,0,1],[1,0,1],[1,0,1]], ...]}     // tile k belongs to block k, row by row
//
// A playable level has a square matrix whose side is a multiple of 3 (at most c_maxBlocksPerSide
// blocks), only 0 and 1 in it, exactly two open cells, both on the outer ring and on different
// sides, and at least amountOfPlaces 3 x 3 tiles of 0 and 1 (at most one per block). The loader
// refuses anything else with a log line and plays the fallback level instead.

#include <string>
#include <vector>

#include "quendle/framework/level_loading.h"
#include "quendle/framework/matrix.h"

namespace GameScripts::Labyrinth {

inline constexpr const char* c_labyrinthType = "Labyrinth";
inline constexpr const char* c_levelsFolder = "Levels/Labyrinth";
inline constexpr int c_blockSize = 3;
inline constexpr int c_maxBlocksPerSide = 10;

// Side numbers: 0 top, 1 right, 2 bottom, 3 left.
enum Side { c_top = 0, c_right = 1, c_bottom = 2, c_left = 3 };

// The sides of an n x n matrix that the cell lies on, as bits (1 << side); 0 for an inner cell.
int RingSides(int n, Cell cell);

struct LabyrinthLevelJSON : LevelJSONFields {
    IntMatrix matrix;
    std::vector<IntMatrix> parts;

    void ReadFrom(LevelJsonReader& reader);
    // Why the level cannot be played; empty when it can.
    std::string Validate() const;
    // Blocks per side (the matrix is square).
    int BlocksPerSide() const { return matrix.Rows() / c_blockSize; }
    // The open cells of the matrix, row by row.
    std::vector<Cell> Openings() const;
};

// The panel configuration of a level folder, else the labyrinth's own
// ("Levels/Labyrinth/BasePlaceConfigSO"), else the family's default.
std::shared_ptr<const BasePlaceConfigSO> LabyrinthPlaceConfig(const std::string& levelFolder);

class LabyrinthLevelLoader : public AbstractLevelLoader<LabyrinthLevelJSON> {
public:
    // Loads nothing.
    explicit LabyrinthLevelLoader(IPLaceSpawner* /*placeSpawner*/ = nullptr) {}
    // LoadFolder of "Levels/Labyrinth/" + LevelTracker's level number; the pack and level numbers
    // given are not used.
    LabyrinthLevelLoader(IPLaceSpawner* placeSpawner, int packNum, int levelNum);
    // The level of `folder` ("Levels/Labyrinth/<n>"), its panel configuration (the folder's, else
    // the labyrinth's) and the panel of AmountOfPlaces places on placeSpawner.
    void LoadFolder(IPLaceSpawner* placeSpawner, const std::string& folder);
    // The read level, or the fallback when it does not read or Validate refuses it (logged).
    LabyrinthLevelJSON ReadLevel(const std::string& path) override;
    using AbstractLevelLoader<LabyrinthLevelJSON>::ReadLevel;
    // `level` when Validate accepts it, else the fallback, with a log line naming `context`.
    LabyrinthLevelJSON Accept(LabyrinthLevelJSON level, const std::string& context);
    // Three blocks a side whose tiles, each on its own block, join the two openings.
    LabyrinthLevelJSON FallbackLevel() override;
};

}  // namespace GameScripts::Labyrinth
