/*
 * Generates random figures levels. The FiguresGeneratorSecond constructor runs the whole chain:
 * noise decides which cells are holes, numbered seeds are dropped on the matrix, the seeds grow
 * inside a framed copy, and the result is cut into one 0/1 matrix per figure. The steps depend on
 * their order, since each works on what the one before left in _matrix or _ghostBorderMatrix. The
 * random loader wraps this into a level record and uses the number of figures really made to set
 * up the panel.
 */
#include "quendle/games/figures/figures_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"

namespace GameScripts::Figures {

namespace {

// The reference permutation, twice over.
const std::array<int, 512>& Permutation() {
    // Built once, on first use. The table is doubled so that lookups need no wrapping: an entry of
    // at most 255 plus yi of at most 255 plus 1 gives 511, the last index.
    static const std::array<int, 512> p = [] {
        static constexpr int base[256] = {
            151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,
            142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252,
            219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,
            175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230,
            220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209,
            76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
            3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,
            227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,
            221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178,
            185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,
            145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,
            45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
            215, 61,  156, 180};
        std::array<int, 512> out{};
        for (int i = 0; i < 512; ++i) out[static_cast<size_t>(i)] = base[i % 256];
        return out;
    }();
    return p;
}

// The curve 6t^5 - 15t^4 + 10t^3 runs from 0 to 1 with zero slope at both ends, so neighbouring
// noise squares join without a crease. Fade(0.5) is 0.125 * 4 = 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + t * (b - a); }
// The low three bits choose one of eight directions, four diagonal and four along an axis, and the
// result is the dot product with (x, y). A hash of 10 gives case 2, x - y.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

// Every point is blended from the gradients at the four corners of its unit square. At whole
// coordinates the offset and both weights are zero, so the result there is exactly 0.5; varied
// output needs fractional steps.
float PerlinNoise(float x, float y) {
    const auto& p = Permutation();
    const float fx = std::floor(x), fy = std::floor(y);
    // The mask wraps the lattice every 256 units and also holds for negative coordinates: -1
    // becomes 255. Using floor rather than a plain cast keeps the fractions below from going
    // negative.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255), yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float xf = x - fx, yf = y - fy;
    const float u = Fade(xf), v = Fade(yf);
    // In the four hashes the first letter stands for the x side and the second for the y side,
    // with b the further one.
    const int aa = p[static_cast<size_t>(p[static_cast<size_t>(xi)] + yi)];
    const int ab = p[static_cast<size_t>(p[static_cast<size_t>(xi)] + yi + 1)];
    const int ba = p[static_cast<size_t>(p[static_cast<size_t>(xi + 1)] + yi)];
    const int bb = p[static_cast<size_t>(p[static_cast<size_t>(xi + 1)] + yi + 1)];
    const float n = Lerp(Lerp(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u), Lerp(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u), v);
    // from about -1..1 to about 0..1
    return std::clamp((n + 1) * 0.5f, 0.0f, 1.0f);
}

// The first index of the result runs over width and the second over height. Each value is the
// amplitude-weighted mean of the waves, which keeps it in the range of a single wave; a total of
// zero gives 0 instead of a division by zero. Negative sizes give an empty result.
std::vector<std::vector<float>> FiguresGeneratorSecond::Generate(int width, int height, float scale,
                                                                 const std::vector<Wave>& waves, engine::Vector2 offset) {
    std::vector<std::vector<float>> noise(static_cast<size_t>(std::max(width, 0)),
                                          std::vector<float>(static_cast<size_t>(std::max(height, 0)), 0.0f));
    float total = 0;
    for (const Wave& w : waves) total += w.amplitude;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            float v = 0;
            for (const Wave& w : waves)
                v += w.amplitude * PerlinNoise(w.seed + (offset.x + static_cast<float>(i) * scale) * w.frequency,
                                               w.seed + (offset.y + static_cast<float>(j) * scale) * w.frequency);
            noise[static_cast<size_t>(i)][static_cast<size_t>(j)] = total > 0 ? v / total : 0.0f;
        }
    return noise;
}

IntMatrix FiguresGeneratorSecond::GenerateMatrix(int height, int width) {
    const float seed = static_cast<float>(engine::Random::Range(5, 40));
    const float frequency = engine::Random::Range(0.15f, 0.45f);
    const float amplitude = engine::Random::Range(0.2f, 1.0f);
    engine::Log::Info(engine::Format("s:{0} f: {1} a: {2}", seed, frequency, amplitude));
    // Height goes in as the first size, so the first index of noise is the row. With a single wave
    // the amplitude divides out, leaving seed and frequency to shape the outline.
    const auto noise = Generate(height, width, 1, {GetWave(seed, frequency, amplitude)}, {0, 0});
    IntMatrix m(height, width);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const float v = noise[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // Turns the noise into a digit from 0 to 9: 0.47 gives 4 and 0.93 gives 9. A value of
            // exactly 1 would give 10, so it is stored as 1.
            m.Set(r, c, v >= 1 || v < 0 ? 1 : static_cast<int>(std::floor(10 * v)));
        }
    engine::Log::Info("Generated:");
    engine::Log::Info("______________");
    return m;
}

FiguresGeneratorSecond::FiguresGeneratorSecond(int width, int height, int parts) {
    _matrix = GenerateMatrix(height, width);
    // The digits must be folded to the two codes before seeding, because figure numbers share the
    // matrix: a leftover digit 3 would pass for a cell of figure 3.
    engine::Log::Info("Init matrix __________");
    // digit 9 is a hole, every other digit a free cell
    for (int& v : _matrix.Cells()) v = v == 9 ? c_hole : c_free;
    engine::Log::Info("Singles sub for nines:");
    engine::Log::Info("________________-");
    // Called for its change to _matrix, which it takes by reference; the returned copy is not
    // needed.
    GetMatrixWithStartingSpots(_matrix, parts);
    _ghostBorderMatrix = MatrixAndListUtility::GetGhostBorderMatrix(_matrix, c_hole);
    const IntMatrix result = GenerateParts(parts);
    // Parts may end up with fewer entries than asked for, since a figure without a seed never
    // appears in the result.
    for (int value : GetAllUniqueValues(result)) Parts.push_back(CreatePart(result, value));
    Template = result;
    engine::Log::Info("Template: ____________");
}

std::optional<Cell> FiguresGeneratorSecond::GetRandomSpotInMatrix(const IntMatrix& matrix,
                                                                 const std::vector<int>& exceptions) {
    return MatrixAndListUtility::GetRandomSpotInMatrix(matrix, exceptions);
}

Cell FiguresGeneratorSecond::GetRandomEmptyNeighbour(const IntMatrix& ghostBorderMatrix, int row, int column,
                                                     bool& hasEmptyNeighbours) {
    return MatrixAndListUtility::GetRandomEmptyNeighbour(ghostBorderMatrix, row, column, c_free, hasEmptyNeighbours);
}

bool FiguresGeneratorSecond::CheckIfSingle(int row, int column) const {
    return MatrixAndListUtility::CheckIfSingle(row, column, _ghostBorderMatrix, static_cast<const std::vector<int>*>(nullptr));
}

// Puts the numbers 1 to amount on random cells. Only numbers already placed are excepted, so no
// seed overwrites another, but a seed may land on a hole and turn it into a figure cell.
IntMatrix FiguresGeneratorSecond::GetMatrixWithStartingSpots(IntMatrix& matrix, int amount) {
    std::vector<int> exceptions;
    for (int i = 1; i <= amount; ++i) {
        std::optional<Cell> spot = GetRandomSpotInMatrix(matrix, exceptions);
        // more figures than cells: the rest get no seed
        if (!spot) break;
        matrix.Set(spot->row, spot->column, i);
        exceptions.push_back(i);
    }
    engine::Log::Info("Filled: ");
    engine::Log::Info("____________");
    return matrix;
}

// Grows every seed in place in _ghostBorderMatrix, then returns the matrix without its frame. A
// figure gains at most one cell per pass, always a free orthogonal neighbour of one of its own
// cells, so it stays connected and never takes a cell from another figure.
IntMatrix FiguresGeneratorSecond::GenerateParts(int amount) {
    engine::Log::Info("Matrix generate parts param: ___________");
    engine::Log::Info("________________________");
    engine::Log::Info(engine::Format("Amount: {0}", amount));
    IntMatrix& work = _ghostBorderMatrix;
    int growthBudget = c_growthBudget;
    int outerBudget = c_outerBudget;
    auto count = [&work](int value) {
        return static_cast<int>(std::count(work.Cells().begin(), work.Cells().end(), value));
    };
    // A figure with no cells is skipped, as it has no seed to grow from. One or two leftover free
    // cells also count as small.
    auto someFigureSmall = [&] {
        for (int r = 1; r <= amount; ++r) {
            const int n = count(r);
            if (n > 0 && n < c_smallestFigure) return true;
        }
        return count(c_free) > 0 && count(c_free) < c_smallestFigure;
    };
    // Some figure below its largest size touches a free cell.
    auto canGrow = [&] {
        for (int r = 0; r < work.Rows(); ++r)
            for (int c = 0; c < work.Columns(); ++c) {
                const int v = work.Get(r, c);
                if (v <= 0 || v > amount || count(v) >= c_largestFigure) continue;
                // The c_hole default makes a position outside the matrix count as not free.
                if (work.Get(r - 1, c, c_hole) == c_free || work.Get(r + 1, c, c_hole) == c_free ||
                    work.Get(r, c - 1, c_hole) == c_free || work.Get(r, c + 1, c_hole) == c_free)
                    return true;
            }
        return false;
    };
    // Both loops end once nothing can grow any more, or their budget is spent.
    while (someFigureSmall() && outerBudget > 0 && growthBudget > 0 && canGrow()) {
        // This loop ends when canGrow is false, which includes having no free cell, or when
        // growthBudget is spent; each of these ends the outer loop too.
        while (count(c_free) > 0 && growthBudget > 0 && canGrow()) {
            for (int r = 1; r <= amount; ++r) {
                std::optional<Cell> at = MatrixAndListUtility::GetRandomCoordOfElement(work, r);
                // A figure of five cells may still take its sixth; one of six is passed over.
                if (!at || count(r) > c_largestFigure - 1) continue;
                bool has = false;
                // The picked cell may be walled in while another cell of the figure is not. The
                // figure then gains nothing in this pass and tries again in the next.
                const Cell next = GetRandomEmptyNeighbour(work, at->row, at->column, has);
                if (has) work.Set(next.row, next.column, r);
            }
            // Spent even if no figure grew, so unlucky picks cannot keep the loop running forever.
            --growthBudget;
            ++_growthPasses;
        }
        --outerBudget;
        ++_outerPasses;
    }
    engine::Log::Info(engine::Format("Limit: {0}", growthBudget));
    engine::Log::Info(engine::Format("Limit1: {0}", outerBudget));
    engine::Log::Info("Ghost with nines");
    // Holes and free cells no figure reached both end as 0, so in the template only positive
    // values belong to figures.
    for (int& v : work.Cells())
        if (v == c_hole) v = c_free;
    engine::Log::Info("Ghost without nines");
    // Drops the one-cell frame: a 7 x 8 working matrix gives a 5 x 6 result, whose cell (0, 0)
    // comes from (1, 1).
    IntMatrix inner(work.Rows() - 2, work.Columns() - 2);
    for (int r = 0; r < inner.Rows(); ++r)
        for (int c = 0; c < inner.Columns(); ++c) inner.Set(r, c, work.Get(r + 1, c + 1));
    return inner;
}

// Values come in order of first appearance, not sorted: 0, 2, 2, 1 gives {2, 1}.
std::vector<int> FiguresGeneratorSecond::GetAllUniqueValues(const IntMatrix& matrix) {
    std::vector<int> values;
    for (int v : matrix.Cells())
        if (v > 0 && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    return values;
}

// The part keeps the full template size, so the figure's position in the solution is preserved.
// For value 2 a row 2, 2, 1 becomes 1, 1, 0.
IntMatrix FiguresGeneratorSecond::CreatePart(const IntMatrix& matrix, int value) {
    IntMatrix part(matrix.Rows(), matrix.Columns());
    for (int r = 0; r < matrix.Rows(); ++r)
        for (int c = 0; c < matrix.Columns(); ++c) part.Set(r, c, matrix.Get(r, c) == value ? 1 : 0);
    return part;
}

FiguresRandomLevelLoader::FiguresRandomLevelLoader(IPLaceSpawner* placeSpawner) {
    // Called from a constructor, so this class's ReadLevel runs even if a derived class overrides
    // it.
    _levelJSON = ReadLevel(_levelFolder);
    _amountOfPlaces = _levelJSON.AmountOfPlaces();
    _placeConfigSo = LoadPlaceConfig("Levels/Figures/1");
    // The number of places has to be known by now, so the level is generated first. Without a
    // panel or a configuration the level still exists, but no places are laid out.
    if (placeSpawner && _placeConfigSo) placeSpawner->Initialize(_placeConfigSo, _amountOfPlaces);
}

FiguresLevelJSON FiguresRandomLevelLoader::ReadLevel(const std::string&) { return GenerateRandomLevel(LevelTracker::Difficulty()); }

// Difficulty is added to all three draws: 4, 3 and 2 at difficulty 2 ask for a board 6 wide and 5
// high with 4 figures.
FiguresLevelJSON FiguresRandomLevelLoader::GenerateRandomLevel(int difficulty) {
    const int width = engine::Random::Range(3, 5) + difficulty;
    const int height = engine::Random::Range(3, 5) + difficulty;
    const int parts = engine::Random::Range(2, 3) + difficulty;
    FiguresGeneratorSecond generator(width, height, parts);
    FiguresLevelJSON level;
    level.Template = generator.Template;
    level.Parts = generator.Parts;
    // Counted from the figures really made, so that each has a place even when fewer came out than
    // were asked for.
    level.amountOfPlaces = static_cast<int>(level.Parts.size());
    return level;
}

}  // namespace GameScripts::Figures
