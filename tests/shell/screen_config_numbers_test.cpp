#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/screens/game_texts.h"

namespace {

// A level beyond an int or a share beyond a float was converted anyway (wrapped, or undefined);
// such entries are now dropped like any other malformed one.
TEST(YouAreSmarterThenPlayersConfigTest, KeepsOnlyEntriesWithAnIntLevelAndAFloatShare) {
    const auto j = nlohmann::json::parse(
        R"({"_levelPlayersCompletePercentsDictionary": [[4294967297, 10], [2, 1e300], [2.5, 1], [3, 40], [9, 60.5]]})");
    const auto config = j.get<Shell::YouAreSmarterThenPlayersConfig>();
    EXPECT_EQ(config._levelPlayersCompletePercentsDictionary,
              (std::vector<std::pair<int, float>>{{3, 40.0f}, {9, 60.5f}}));
}

}  // namespace
