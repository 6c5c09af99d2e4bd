// The shipped differences levels: the script's output as committed, every level read strictly,
// and every target on a real difference: the two pictures differ inside each target, and nowhere
// outside the targets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/application.h"
#include "engine/render/texture.h"
#include "engine/testing/test_host.h"
#include "quendle/games/differences/differences_level.h"

namespace {

using namespace GameScripts::Differences;
namespace fs = std::filesystem;

// Runs the level script into a temporary folder and compares its output byte for byte with the
// committed assets, then proves the shipped levels themselves. The proof runs once for each level
// number: it reads the record, loads both pictures and sorts the differing pixels by the target
// circles that cover them. A last test compares the first level with the final one. All three lean
// on this count, so adding a level means raising it here as well as committing the script's new
// output.
constexpr int kLevels = 44;

// Binary mode keeps line endings as they are, so the comparison is of bytes. A file that does not
// open gives an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DifferencesLevelsScript, RegeneratesTheCommittedPicturesAndAssets) {
    const fs::path out = fs::temp_directory_path() / "differences_levels_check";
    // Folders left by an aborted run would otherwise be walked and counted as levels.
    fs::remove_all(out);
    const std::string cmd =
        std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/differences_levels.py\" \"" + out.string() + "\" > /dev/null";
    // Stops here when the script fails, since directory_iterator throws on a missing folder.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const fs::path shipped = fs::path(PUZZLE_SOURCE_DIR) / "assets";
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(out / "Levels/Differences")) {
        ++levels;
        const std::string n = entry.path().filename().string();
        EXPECT_EQ(ReadFile(entry.path() / "DiffLevelSO.json"), ReadFile(shipped / "Levels/Differences" / n / "DiffLevelSO.json")) << n;
        for (const char* picture : {"a.svg", "b.svg"})
            EXPECT_EQ(ReadFile(out / "Differences" / n / picture), ReadFile(shipped / "Differences" / n / picture)) << n << picture;
    }
    // The loop sees just what the script wrote, so a run that wrote too few levels shows up in
    // this count alone.
    EXPECT_EQ(levels, kLevels);
    fs::remove_all(out);
}

// Sums the channel distances and leaves alpha out: 10 + 10 + 10 = 30 still counts as the same
// colour, 10 + 10 + 11 = 31 as different.
bool Differs(engine::Color32 a, engine::Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
}

class DifferencesLevelProof : public ::testing::TestWithParam<int> {};

TEST_P(DifferencesLevelProof, EveryTargetLiesOnARealDifferenceAndEveryDifferenceHasItsTargets) {
    engine::testing::TestHost host;
    const int level = GetParam();
    std::optional<DifferencesLevelSO> so = LoadDifferencesLevelSO(DifferencesLevelPath(level));
    ASSERT_TRUE(so);
    ASSERT_EQ(so->images.size(), 2u);
    const auto& a = so->images[0], &b = so->images[1];
    ASSERT_EQ(a.points.size(), b.points.size());
    ASSERT_GE(b.points.size(), 3u);
    auto pa = engine::LoadTextureFile((engine::Application::AssetsPath() / (a.picture + ".svg")).string());
    auto pb = engine::LoadTextureFile((engine::Application::AssetsPath() / (b.picture + ".svg")).string());
    ASSERT_TRUE(pa && pb);
    ASSERT_EQ(pa->width, pb->width);
    ASSERT_EQ(pa->height, pb->height);
    // Each number once per picture, at the same place in both.
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_EQ(a.points[i].representation, b.points[i].representation);
        EXPECT_EQ(a.points[i].x, b.points[i].x);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(a.points[i].representation, a.points[j].representation);
    }
    std::vector<int> inside(b.points.size(), 0);
    int outside = 0;
    for (int y = 0; y < pa->height; ++y) {
        for (int x = 0; x < pa->width; ++x) {
            if (!Differs(pa->GetPixel(x, y), pb->GetPixel(x, y))) continue;
            bool covered = false;
            for (size_t i = 0; i < b.points.size(); ++i) {
                const auto& p = b.points[i];
                // Measured from the pixel's centre: pixel 49 lies at 49.5, half a pixel from a
                // target at 50.
                if (std::hypot(static_cast<float>(x) + 0.5f - p.x, static_cast<float>(y) + 0.5f - p.y) <= p.radius) {
                    // No break here: where targets overlap, a pixel counts for each of them, while
                    // covered keeps it out of the outside count.
                    ++inside[i];
                    covered = true;
                }
            }
            outside += covered ? 0 : 1;
        }
    }
    for (size_t i = 0; i < inside.size(); ++i) EXPECT_GT(inside[i], 50) << "target " << b.points[i].representation;
    EXPECT_EQ(outside, 0) << "pixels differ outside every target";
}

// Range leaves out its end, so the + 1 brings in level 44.
INSTANTIATE_TEST_SUITE_P(Levels, DifferencesLevelProof, ::testing::Range(1, kLevels + 1));

TEST(DifferencesLevels, LaterLevelsHoldMoreAndSmallerDifferences) {
    engine::testing::TestHost host;
    size_t first = 0, last = 0;
    float firstRadius = 0, lastRadius = 0;
    for (int level = 1; level <= kLevels; ++level) {
        std::optional<DifferencesLevelSO> so = LoadDifferencesLevelSO(DifferencesLevelPath(level));
        ASSERT_TRUE(so) << level;
        float radius = 0;
        // Adds up the mean in shares: radii 20 and 30 give 10 + 15 = 25.
        for (const auto& p : so->images[1].points) radius += p.radius / static_cast<float>(so->images[1].points.size());
        if (level == 1) {
            first = so->images[1].points.size();
            firstRadius = radius;
        }
        // Overwritten on each pass, so the last level's values remain; levels in between are not
        // held to the trend.
        last = so->images[1].points.size();
        lastRadius = radius;
    }
    EXPECT_GT(last, first);
    EXPECT_LT(lastRadius, firstRadius);
}

}  // namespace
