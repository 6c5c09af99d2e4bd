#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/testing/test_host.h"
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

// Older tables could hold any int: a level of INT_MIN overflowed the interpolation.
TEST(YouAreSmarterThenPlayersConfigTest, ANegativeLevelIsSkippedWithALogLineAndTheTableStillInterpolates) {
    engine::testing::TestHost host;
    const auto config = nlohmann::json::parse(R"({"_levelPlayersCompletePercentsDictionary": [[-2147483648, 10], [5, 20]]})")
                            .get<Shell::YouAreSmarterThenPlayersConfig>();
    EXPECT_EQ(config._levelPlayersCompletePercentsDictionary, (std::vector<std::pair<int, float>>{{5, 20.0f}}));
    EXPECT_TRUE(host.LogContains("YouAreSmarterThenPlayersConfig : the entry for level -2147483648 is below 0; skipped"));
    EXPECT_FLOAT_EQ(config.GetPercentByLevel(3), 80.0f);

    Shell::YouAreSmarterThenPlayersConfig wide;
    wide._levelPlayersCompletePercentsDictionary = {{std::numeric_limits<int>::min(), 10}, {5, 20}, {std::numeric_limits<int>::max(), 30}};
    EXPECT_NEAR(wide.GetPercentByLevel(5), 80.0f, 1e-4f);
    EXPECT_NEAR(wide.GetPercentByLevel(std::numeric_limits<int>::max()), 70.0f, 1e-4f);
}

// Six entries whose word holds their own key grew the text tenfold each, in place: minutes of work.
TEST(LogicGamesTextFormatterConfigTest, AWordHoldingItsKeyStopsTheReplacingBeforeTheTextOutgrowsTheBound) {
    engine::testing::TestHost host;
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < 6; ++i) entries.push_back({{"key", "#"}, {"operationType", "ReplaceDifferencesString"}});
    const auto config = nlohmann::json{{"_logicGameTextReplacerConfigOperationsDictionary", {{"Differences", entries}}},
                                       {"_operationRuWordEndingMakerDictionary",
                                        {{"ReplaceDifferencesString", {{"localizationKey", "##########"}}}}}}
                            .get<Shell::LogicGamesTextFormatterConfig>();
    engine::GameObject* go = engine::GameObject::Create("Counters");
    auto* counters = go->AddComponent<Shell::AdditionalDataController>();
    const std::string text = config.FormatStringByLogicGameType(Shell::LogicGameType::Differences, *counters, std::string(100, '#'));
    EXPECT_EQ(text, std::string(1000, '#')) << "the first replacing holds, the second would pass the bound";
    EXPECT_TRUE(host.LogContains("LogicGamesTextFormatterConfig : replacing # makes the text longer than 4096 characters"));

    EXPECT_EQ(Shell::ReplaceAll("#n of #n, #", "#n", "12"), "12 of 12, #");
    EXPECT_EQ(Shell::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

}  // namespace
