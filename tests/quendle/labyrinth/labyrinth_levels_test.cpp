// The labyrinth's shipped levels: the script still writes them, and each is a real puzzle that
// its own tiling, every tile on its own block, solves by the kind's path test.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/labyrinth/labyrinth_level.h"
#include "quendle/games/labyrinth/labyrinth_model.h"
#include "tests/quendle/kind_test_support.h"

namespace {

using namespace GameScripts::Labyrinth;

TEST(LabyrinthLevelsTest, TheScriptRewritesTheShippedLevels) {
    engine::testing::TestHost host;
    kind_test::ExpectScriptRewritesShippedLevels(host, "labyrinth_levels.py", "Labyrinth");
}

TEST(LabyrinthLevelsTest, EveryShippedLevelIsSolvedByItsOwnTiling) {
    engine::testing::TestHost host;
    const int count = kind_test::ShippedCount("Labyrinth");
    // Without a least count, a missing set of levels would leave the loop below with nothing to
    // check.
    ASSERT_GE(count, 5);
    int previousBlocks = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        LabyrinthLevelLoader loader;
        const LabyrinthLevelJSON level = loader.ReadLevel("Levels/Labyrinth/" + std::to_string(n) + "/levelJSON");
        // A refused level is replaced by a valid fallback, so the empty Validate() below could not
        // show the refusal; the log does.
        ASSERT_FALSE(host.LogContains("is refused"));
        ASSERT_EQ(level.Validate(), "");
        EXPECT_EQ(level.amountOfPlaces, level.BlocksPerSide() * level.BlocksPerSide());
        // Equal sizes may follow each other; only a smaller field after a larger one fails.
        EXPECT_GE(level.BlocksPerSide(), previousBlocks) << "levels grow";
        previousBlocks = level.BlocksPerSide();
        std::vector<int> all;
        // Counts places rather than tiles, because a level may carry more tiles than it plays
        // with.
        for (int k = 0; k < level.amountOfPlaces; ++k) all.push_back(k);
        EXPECT_TRUE(LabPathTest::Solves(level.matrix, level.parts, all));
        // With no tile laid the openings must stay apart. Two adjacent openings would join by
        // themselves and leave nothing to solve.
        EXPECT_FALSE(LabPathTest::Solves(level.matrix, level.parts, {}));
    }
}

TEST(LabyrinthLevelsTest, TheLoadingConstructorReadsTheTrackersLevelNumber) {
    engine::testing::TestHost host;
    GameScripts::LevelTracker::Reset();
    GameScripts::LevelTracker::SetLevelToLoad(2);
    // 5 and 9 differ from the tracker's 2, so the folder shows which number was used.
    LabyrinthLevelLoader loader(nullptr, 5, 9);
    EXPECT_EQ(loader.LevelFolder(), "Levels/Labyrinth/2");
    // A default loader given the path directly serves as the comparison, as it does not depend on
    // the tracker.
    LabyrinthLevelLoader reference;
    EXPECT_EQ(loader.LevelJSON().matrix, reference.ReadLevel(std::string("Levels/Labyrinth/2/levelJSON")).matrix);
    EXPECT_EQ(loader.AmountOfPlaces(), loader.LevelJSON().AmountOfPlaces());
    EXPECT_TRUE(loader.placeConfig());
    // The tracker still holds level 2 here, so the empty folder comes from the constructor and not
    // from a missing number.
    LabyrinthLevelLoader empty(nullptr);
    EXPECT_TRUE(empty.LevelFolder().empty()) << "the one-argument loader loads nothing";
    EXPECT_TRUE(empty.LevelJSON().matrix.Empty());
    GameScripts::LevelTracker::Reset();
}

}  // namespace
