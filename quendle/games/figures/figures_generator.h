#pragma once
// Random figures levels: a template whose outline comes from Perlin noise, grown from one seed
// per figure into figures of at most six cells; the loader that hands such a level to the game
// in place of a level file.

#include <optional>
#include <vector>

#include "quendle/games/figures/figures_level.h"

namespace GameScripts::Figures {

// One noise octave.
struct Wave {
    Wave(float seed_, float frequency_, float amplitude_) : seed(seed_), frequency(frequency_), amplitude(amplitude_) {}
    float seed = 0;
    float frequency = 0;
    float amplitude = 0;
};

// Two-dimensional Perlin noise, about 0 to 1.
float PerlinNoise(float x, float y);

class FiguresGeneratorSecond {
public:
    // Working codes: free cells, and holes with the frame. Holes are kept apart from the figure
    // numbers 1, 2, ..., so any number of figures can be asked for.
    static constexpr int c_free = 0;
    static constexpr int c_hole = -1;
    static constexpr int c_largestFigure = 6;
    static constexpr int c_smallestFigure = 3;
    static constexpr int c_growthBudget = 15000;
    static constexpr int c_outerBudget = 50000;

    // The template has `height` rows and `width` columns and `parts` figures.
    FiguresGeneratorSecond(int width, int height, int parts);

    IntMatrix Template;
    std::vector<IntMatrix> Parts;
    // Growth and outer passes run, for tests.
    int growthPasses() const { return _growthPasses; }
    int outerPasses() const { return _outerPasses; }

    static IntMatrix GenerateMatrix(int height, int width);
    static std::vector<std::vector<float>> Generate(int width, int height, float scale, const std::vector<Wave>& waves,
                                                    engine::Vector2 offset);
    static std::vector<int> GetAllUniqueValues(const IntMatrix& matrix);
    static IntMatrix CreatePart(const IntMatrix& matrix, int value);
    static Wave GetWave(float seed, float frequency, float amplitude) { return Wave(seed, frequency, amplitude); }
    // A random cell whose value is none of exceptions; none when every cell is excepted.
    static std::optional<Cell> GetRandomSpotInMatrix(const IntMatrix& matrix, const std::vector<int>& exceptions);
    // A random free orthogonal neighbour (up, left, right, down), or c_noCell and false.
    static Cell GetRandomEmptyNeighbour(const IntMatrix& ghostBorderMatrix, int row, int column,
                                        bool& hasEmptyNeighbours);
    // None of the eight cells around (row, column) of the framed matrix holds the cell's value.
    bool CheckIfSingle(int row, int column) const;

private:
    IntMatrix GetMatrixWithStartingSpots(IntMatrix& matrix, int amount);
    IntMatrix GenerateParts(int amount);

    IntMatrix _matrix;
    IntMatrix _ghostBorderMatrix;
    int _growthPasses = 0;
    int _outerPasses = 0;
};

// Generates the level for LevelTracker::Difficulty and lays out the panel of its places with
// the panel configuration of figures level 1.
class FiguresRandomLevelLoader : public AbstractLevelLoader<FiguresLevelJSON> {
public:
    explicit FiguresRandomLevelLoader(IPLaceSpawner* placeSpawner);
    FiguresLevelJSON ReadLevel(const std::string& path) override;
    using AbstractLevelLoader::ReadLevel;
    static FiguresLevelJSON GenerateRandomLevel(int difficulty);
};

}  // namespace GameScripts::Figures
