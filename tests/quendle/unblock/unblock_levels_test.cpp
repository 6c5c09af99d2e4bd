// The shipped unblock levels: rewritten byte for byte by their script, each read by the kind's
// own decoder, proven solvable by the breadth-first solver over the level model's steps with the
// stored least number of steps, and that number rising along the set.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/games/unblock/unblock_level.h"
#include "tests/quendle/kind_test_support.h"

namespace {

using namespace GameScripts::Unblock;

using kind_test::ReadFile;

TEST(UnblockLevelsFileTest, TheScriptRewritesEveryShippedLevelByteForByte) {
    engine::testing::TestHost host;
    kind_test::ExpectScriptRewritesShippedLevels(host, "unblock_levels.py", "Unblock");
}

TEST(UnblockLevelsFileTest, EveryShippedLevelIsSolvableInItsStoredLeastSteps) {
    engine::testing::TestHost host;
    const int count = kind_test::ShippedCount("Unblock");
    ASSERT_GE(count, 40);
    int last = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(ReadFile(kind_test::ShippedLevel("Unblock", n)),
                                                                    "level", &error);
        ASSERT_TRUE(level) << error;
        const int steps = UnblockMVP::SolveUnblock(level->matrixModified);
        ASSERT_GE(steps, 1) << "solvable, and not already beside the exit";
        EXPECT_EQ(steps, level->minMoves);
        EXPECT_GE(steps, last) << "the least steps never drop";
        last = steps;
    }
    EXPECT_GE(last, 20);
}

}  // namespace
