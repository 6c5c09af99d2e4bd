// The shipped ball-sort levels: rewritten byte for byte by their script, each read by the kind's
// own decoder and proven solvable by the breadth-first solver, the solution replayed through the
// move rules; colours and moves grow along the set.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/games/sort/sort_level.h"
#include "quendle/games/sort/sort_rules.h"
#include "tests/quendle/kind_test_support.h"

namespace {

using namespace GameScripts::Sort;

using kind_test::ReadFile;

TEST(SortLevelsFileTest, TheScriptRewritesEveryShippedLevelByteForByte) {
    engine::testing::TestHost host;
    kind_test::ExpectScriptRewritesShippedLevels(host, "sort_levels.py", "Sort");
}

TEST(SortLevelsFileTest, EveryShippedLevelIsProvenSolvableThroughTheMoveRules) {
    engine::testing::TestHost host;
    const int count = kind_test::ShippedCount("Sort");
    ASSERT_GE(count, 40);
    size_t lastColours = 0, firstMoves = 0, lastMoves = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        auto level = GameScripts::DecodeLevelText<SortLevelJSON>(ReadFile(kind_test::ShippedLevel("Sort", n)),
                                                                 "level", &error);
        ASSERT_TRUE(level) << error;
        Tubes tubes = level->Tubes();
        std::set<int> colours;
        for (const auto& tube : tubes)
            for (int id : tube) {
                colours.insert(id);
                EXPECT_TRUE(id >= 1 && id <= kBallColorCount) << "id " << id << " has no colour of its own";
            }
        EXPECT_GE(colours.size(), lastColours) << "colours never drop";
        lastColours = colours.size();
        EXPECT_FALSE(IsSolved(tubes));
        auto moves = SolveSort(tubes, level->maxPlaces);
        ASSERT_TRUE(moves) << "no solution";
        for (const SortMove& m : *moves) ASSERT_TRUE(ApplyMove(tubes, level->maxPlaces, m));
        EXPECT_TRUE(IsSolved(tubes));
        if (n == 1) firstMoves = moves->size();
        lastMoves = moves->size();
    }
    EXPECT_GE(lastMoves, firstMoves * 5) << "the last level takes many more moves than the first";
}

}  // namespace
