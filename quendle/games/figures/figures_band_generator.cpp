/*
 * Cuts a random noise field into figures by its first decimal digit. The constructor builds the
 * digit matrix, clears lone cells, and then makes one part for each value found in what is left.
 */
#include "quendle/games/figures/figures_band_generator.h"

#include <cmath>

#include "quendle/framework/matrix_utility.h"
#include "quendle/games/figures/figures_generator.h"

namespace GameScripts::Figures {

namespace {
// Also a possible noise digit, so a 9 on the matrix edge has a matching neighbour in the frame and
// is not cleared.
constexpr int kFrame = 9;
}

IntMatrix FiguresGenerator::GenerateMatrix(int width, int height) {
    const float seed = static_cast<float>(engine::Random::Range(8, 12));
    const float frequency = engine::Random::Range(0.08f, 0.13f);
    const float amplitude = engine::Random::Range(0.2f, 1.0f);
    engine::Log::Info(engine::Format("s:{0} f: {1} a: {2}", seed, frequency, amplitude));
    const auto noise = FiguresGeneratorSecond::Generate(height, width, 1, {Wave(seed, frequency, amplitude)}, {0, 0});
    IntMatrix m(height, width);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const float v = noise[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // a sample outside 0..1 counts as the digit 1, as one of 1 does
            m.Set(r, c, v >= 1 || v < 0 ? 1 : static_cast<int>(std::floor(10 * v)));
        }
    return m;
}

IntMatrix FiguresGenerator::RemoveSingles(const IntMatrix& matrix) {
    // The frame shifts the cells by one, so cell (0, 0) is tested at (1, 1) and edge cells need no
    // bounds checks.
    const IntMatrix framed = MatrixAndListUtility::GetGhostBorderMatrix(matrix, kFrame);
    IntMatrix result = matrix;
    for (int r = 0; r < matrix.Rows(); ++r)
        for (int c = 0; c < matrix.Columns(); ++c)
            if (MatrixAndListUtility::CheckIfSingle(r + 1, c + 1, framed, static_cast<const std::vector<int>*>(nullptr)))
                result.Set(r, c, 0);
    return result;
}

FiguresGenerator::FiguresGenerator(int width, int height) {
    // Clearing comes before the values are collected, so a digit whose cells were all lone makes
    // no part.
    _template = RemoveSingles(GenerateMatrix(width, height));
    for (int value : FiguresGeneratorSecond::GetAllUniqueValues(_template))
        _parts.push_back(FiguresGeneratorSecond::CreatePart(_template, value));
}

}  // namespace GameScripts::Figures
