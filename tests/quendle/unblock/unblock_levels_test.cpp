// The shipped unblock levels: rewritten byte for byte by their script, each read by the kind's
// own decoder, proven solvable by the breadth-first solver over the level model's steps with the
// stored least number of steps, and that number rising along the set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/testing/test_host.h"
#include "quendle/games/unblock/unblock_level.h"

namespace {

using namespace GameScripts::Unblock;

const std::filesystem::path kShipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "Unblock";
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

TEST(UnblockLevelsFileTest, TheScriptRewritesEveryShippedLevelByteForByte) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    const std::filesystem::path out = host.dataDir() / "unblock";
    const std::string cmd =
        std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/unblock_levels.py\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++levels;
        EXPECT_EQ(ReadFile(entry.path() / kLevelFile), ReadFile(kShipped / entry.path().filename() / kLevelFile));
    }
    EXPECT_EQ(levels, ShippedCount());
}

TEST(UnblockLevelsFileTest, EveryShippedLevelIsSolvableInItsStoredLeastSteps) {
    engine::testing::TestHost host;
    const int count = ShippedCount();
    ASSERT_GE(count, 40);
    int last = 0;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        auto level = GameScripts::DecodeLevelText<UnblockLevelJSON>(ReadFile(kShipped / std::to_string(n) / kLevelFile),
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
