/*
 * Checks the rank ladder: which rank a score belongs to, how a faulty asset is repaired or
 * refused, and how progress within a rank is turned into percentages. A ladder pairs rising score
 * thresholds with a list of ranks, and the lookups answer false outside it while still filling in
 * their result. The bar tests combine these parts in a game data manager, which reads the player's
 * rank and score and decides whether the rank goes up.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/localization_manager.h"
#include "tests/shell/support/started_app.h"
#include "tests/shell/support/shell_fixtures.h"

using namespace Shell;
using engine::testing::TestHost;

namespace {

// Ranks get ids 10, 11, 12 and so on, so an id cannot be mistaken for its index in an expectation.
// The number of ranks is passed apart from the thresholds, and the two may differ.
RanksConfig Ladder(std::vector<int> thresholds, int ranks) {
    std::vector<RanksConfig::Rank> list;
    for (int i = 0; i < ranks; ++i) list.emplace_back(10 + i, "", "");
    return RanksConfig(std::move(thresholds), std::move(list));
}

// A failed rank lookup still writes the first rank, id 10, and a failed score lookup writes 0, so
// callers that ignore the answer get a usable value. The last rank has no next one.
TEST(RanksConfigTest, LookupsWrapAndAnswerFalseBeyondTheLists) {
    TestHost host;
    RanksConfig ranks = Ladder({0, 3, 6}, 3);
    RanksConfig::Rank rank;
    EXPECT_TRUE(ranks.TryGetRankByIndex(2, rank));
    EXPECT_EQ(rank.id(), 12);
    EXPECT_FALSE(ranks.TryGetRankByIndex(3, rank));
    EXPECT_EQ(rank.id(), 10);
    EXPECT_FALSE(ranks.TryGetRankByIndex(-1, rank));
    EXPECT_EQ(rank.id(), 10);

    EXPECT_TRUE(ranks.TryGetNextRankByIndex(1, rank));
    EXPECT_EQ(rank.id(), 12);
    EXPECT_FALSE(ranks.TryGetNextRankByIndex(2, rank));
    EXPECT_FALSE(ranks.NextRankIsExist(2));
    EXPECT_TRUE(ranks.NextRankIsExist(1));

    int score = -1;
    EXPECT_FALSE(ranks.TryGetScoreForOpenRank(3, score));
    EXPECT_EQ(score, 0);
    EXPECT_FALSE(ranks.TryGetScoreForOpenRank(-5, score));
    EXPECT_EQ(ranks.GetLastRankIndex(), 2);

    // A score belongs to the last rank whose threshold it reaches: 5 reaches 0 and 3 but not 6,
    // giving index 1. Scores below the first threshold also give 0.
    for (auto [s, expected] : std::vector<std::pair<int, int>>{{-4, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {100, 2}})
        EXPECT_EQ(ranks.GetRankIndexByScores(s), expected) << s;
}

// Thresholds must rise strictly. From [0, 3, 3, 2, 6, "x"] the second 3 and the 2 are dropped
// because neither is above the last kept 3; 6 is kept and the text is dropped. An empty rank list
// is filled with one rank, so index 0 can be looked up.
TEST(RanksConfigTest, LoadRepairsThresholdsAndEmptyLists) {
    TestHost host;
    RanksConfig repaired = nlohmann::json::parse(R"({"scoreForOpenRankList": [0, 3, 3, 2, 6, "x"], "ranksList": []})")
                               .get<RanksConfig>();
    EXPECT_EQ(repaired.scoreForOpenRankList(), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(repaired.ranksList().size(), 1u);
    EXPECT_TRUE(host.LogContains("RanksConfig : threshold 3 at 2 does not rise above 3"));

    RanksConfig empty = nlohmann::json::object().get<RanksConfig>();
    EXPECT_EQ(empty.scoreForOpenRankList(), (std::vector<int>{0}));
    RanksConfig::Rank rank;
    EXPECT_TRUE(empty.TryGetRankByIndex(0, rank));
    EXPECT_EQ(empty.GetRankIndexByScores(50), 0);
}

TEST(RanksConfigTest, ARankIdThatIsNoIntRefusesTheAsset) {
    TestHost host;
    // 2.2e47 converted to an int is undefined behaviour; like a text id it now refuses the asset.
    for (const char* id : {"2.2e47", "1.5", "18446744073709551615", "\"1\""}) {
        const auto j = nlohmann::json::parse(std::string(R"({"scoreForOpenRankList": [0, 5], "ranksList": [{"id": )") + id +
                                             R"(, "emptyImg": "Ranks/e", "fullImg": "Ranks/f"}]})");
        // Thresholds are repaired entry by entry, but a bad rank id makes the whole conversion
        // throw, and no partly filled ladder comes out.
        EXPECT_THROW(j.get<RanksConfig>(), nlohmann::json::exception) << id;
    }
}

TEST(RanksConfigTest, AuthoredLadderHasRisingThresholdsNamesAndPictures) {
    TestHost host;
    auto ranks = engine::Resources::LoadConfig<RanksConfig>(RanksConfig::c_defaultPath);
    ASSERT_NE(ranks, nullptr);
    EXPECT_GE(ranks->ranksList().size(), 20u);
    EXPECT_EQ(ranks->scoreForOpenRankList().size(), ranks->ranksList().size());
    // Repairs are logged under this prefix, so its absence shows that the authored thresholds
    // already rise and nothing was dropped.
    EXPECT_FALSE(host.LogContains("RanksConfig :"));
    for (const auto& rank : ranks->ranksList()) {
        EXPECT_TRUE(engine::Resources::Exists(rank.emptyImgPath())) << rank.emptyImgPath();
        EXPECT_TRUE(engine::Resources::Exists(rank.fullImgPath())) << rank.fullImgPath();
    }
    RanksConfig::Rank twelfth(12, "", "");
    EXPECT_EQ(twelfth.NameKey(), "kRankId12");
    EXPECT_EQ(twelfth.Name(), "kRankId12");  // no table loaded: the key itself
}

TEST(RanksConfigTest, NameFollowsTheLanguageThePlayerChose) {
    TestHost host(engine::testing::TestHostOptions{.file_prefs = true});
    ASSERT_TRUE(shell_test::RunStartup(host));
    auto* localization = LocalizationManager::Instance();
    ASSERT_NE(localization, nullptr);
    // The same rank object is asked before and after the switch, so its name must be looked up on
    // each call and not stored at construction.
    const RanksConfig::Rank sixth(6, "", "");
    bool switched = false;
    localization->SwitchLanguage(Language::English, [&](bool ok) { switched = ok; });
    ASSERT_TRUE(host.StepUntil([&] { return switched; }));
    EXPECT_EQ(sixth.Name(), "Puzzler");
    // Without this reset the second wait would end at once on the result of the first switch.
    switched = false;
    localization->SwitchLanguage(Language::Russian, [&](bool ok) { switched = ok; });
    ASSERT_TRUE(host.StepUntil([&] { return switched; }));
    EXPECT_EQ(sixth.Name(), "Загадочник");
}

// Halves go to the even neighbour, so 12.5 becomes 12 but 37.5 becomes 38. A change to ordinary
// rounding would alter the first of these.
TEST(RankPercentsTest, SinglePrecisionStepsRoundHalfToEven) {
    EXPECT_EQ(RankPercents(1, 3), 33);  // 33.333336f
    EXPECT_EQ(RankPercents(2, 3), 67);
    EXPECT_EQ(RankPercents(1, 8), 12);  // 12.5
    EXPECT_EQ(RankPercents(3, 8), 38);  // 37.5
    EXPECT_EQ(RankPercents(-1, 3), -33);
    // Division by zero has a fixed result, the smallest int, for 1 / 0 and 0 / 0 alike. A finite
    // result that is too large stops at the largest int instead.
    EXPECT_EQ(RankPercents(1, 0), std::numeric_limits<int>::min());
    EXPECT_EQ(RankPercents(0, 0), std::numeric_limits<int>::min());
    EXPECT_EQ(RankPercents(std::numeric_limits<int>::max(), 1), std::numeric_limits<int>::max());
}

// One row of the bar table: a ladder and a player state, followed by the expected answer. The
// percentages from and to stand for the score without and with its latest point, and rises tells
// whether the rank goes up.
struct BarCase {
    std::vector<int> thresholds;
    int rankIndex;
    int score;
    bool ok;
    int from;
    int to;
    bool rises;
};

class RankBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(RankBarTest, GivesBarBeforeAndAfterTheLatestPoint) {
    const BarCase& c = GetParam();
    TestHost host;
    shell_test::MakeSettingsWithRanks(
        std::make_shared<RanksConfig>(Ladder(c.thresholds, static_cast<int>(c.thresholds.size()))));
    auto* manager = engine::GameObject::Create("GDM")->AddComponent<GameDataManager>();
    manager->playerData().SetRank(c.rankIndex);
    manager->playerData().SetRankScore(c.score);
    // No row expects -7, so a result that was never written would be noticed, including in the
    // rows where the call answers false and both values must be 0.
    int from = -7;
    int to = -7;
    EXPECT_EQ(manager->TryGetCompletedPercentsInProgressRank(from, to), c.ok);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    // Runs after the percentages are checked, because a successful call changes the rank they are
    // computed from.
    EXPECT_EQ(manager->TryIncreaseRank(), c.rises);
    EXPECT_EQ(manager->playerData().rankIndex(), c.rankIndex + (c.rises ? 1 : 0));
}

// Both percentages are measured from the current threshold to the next. At rank 0 with score 2 the
// span is 3, so 1/3 and 2/3 give 33 and 67. At rank 1 with score 3 the score is just on the
// threshold, giving 0, and one point less gives -1/3, hence -33. For {0, 8} and score 8, 7/8 is
// 87.5 and rounds to 88. The last rank has no span and answers false.
INSTANTIATE_TEST_SUITE_P(Table, RankBarTest,
                         ::testing::Values(BarCase{{0, 3, 6}, 0, 1, true, 0, 33, false},
                                           BarCase{{0, 3, 6}, 0, 2, true, 33, 67, false},
                                           BarCase{{0, 3, 6}, 0, 3, true, 67, 100, true},
                                           BarCase{{0, 3, 6}, 1, 3, true, -33, 0, false},
                                           BarCase{{0, 3, 6}, 2, 50, false, 0, 0, false},
                                           BarCase{{0, 8}, 0, 1, true, 0, 12, false},
                                           BarCase{{0, 8}, 0, 3, true, 25, 38, false},
                                           BarCase{{0, 8}, 0, 8, true, 88, 100, true},
                                           BarCase{{0, 8}, 1, 1000, false, 0, 0, false}));

}  // namespace
