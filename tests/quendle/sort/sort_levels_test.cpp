// The shipped ball-sort levels: rewritten byte for byte by their script, each read by the kind's
// own decoder and proven solvable by the breadth-first solver, the solution replayed through the
// move rules; colours and moves grow along the set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/testing/test_host.h"
#include "quendle/games/sort/sort_level.h"
#include "quendle/games/sort/sort_rules.h"

namespace {

using namespace GameScripts::Sort;

const std::filesystem::path kShipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "Sort";
const char* kLevelFile = "levelJSON.json";

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int ShippedCount() {
    int n = 0;
    while (std::filesystem::exists(kShipped / std::to_string(n + 1) / kLevelFile)) ++n;
    return n;
}

TEST(SortLevelsFileTest, TheScriptRewritesEveryShippedLevelByteForByte) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    const std::filesystem::path out = host.dataDir() / "sort";
    const std::string cmd =
        std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/sort_levels.py\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++levels;
        EXPECT_EQ(ReadFile(entry.path() / kLevelFile), ReadFile(kShipped / entry.path().filename() / kLevelFile));
    }
    EXPECT_EQ(levels, ShippedCount());
}

TEST(SortLevelsFileTest, EveryShippedLevelIsProvenSolvableThroughTheMoveRules) {
    engine::testing::TestHost host;
    const int count = ShippedCount();
    ASSERT_GE(count, 40);
    size_t lastColours = 0, firstMoves = 0, lastMoves = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        auto level = GameScripts::DecodeLevelText<SortLevelJSON>(ReadFile(kShipped / std::to_string(n) / kLevelFile),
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
