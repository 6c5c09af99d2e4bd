// The random balance levels: well-formed records of stones 1 to 9 that always split into two
// equal groups, the place cap and hidden-stone cap, and generation that ends under any settings.
// Also the ranking asset and the position fixer kept beside the balance game.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/weights/weights_pans.h"
#include "quendle/games/weights/weights_random_level.h"
#include "quendle/games/weights/weights_ranking.h"

namespace {

using namespace GameScripts::Weights;
using GameScripts::LevelTracker;

// Each call builds a new settings object, so the loader made for one seed shares nothing with the
// next. The list is taken by value and moved in, which leaves the caller's test case untouched.
std::shared_ptr<WeightsRandomLevelSO> Settings(int placesBase, int weightBase, std::vector<int> unknown) {
    auto so = std::make_shared<WeightsRandomLevelSO>();
    so->amountOfPlacesBase = placesBase;
    so->weightBase = weightBase;
    so->unknownStones = std::move(unknown);
    return so;
}

struct GenCase {
    const char* name;
    int placesBase;
    int weightBase;
    std::vector<int> unknown;
};

// The difficulty lives in static state of LevelTracker, outside the fixture, so TearDown resets
// it. Without that the last difficulty set here, 12, would leak into whichever test runs next.
class WeightsGeneratorTest : public ::testing::TestWithParam<GenCase> {
protected:
    engine::testing::TestHost host;
    void TearDown() override { LevelTracker::Reset(); }
};

// Under every setting, for every difficulty and many seeds, the level is well formed, capped and
// solvable; bad settings included.
TEST_P(WeightsGeneratorTest, EveryLevelIsWellFormedAndSplitsIntoEqualGroups) {
    const GenCase& c = GetParam();
    for (int difficulty = 1; difficulty <= 12; ++difficulty) {
        LevelTracker::SetDifficulty(difficulty);
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            // Mixing the difficulty into the seed gives each of the 300 levels of a case its own
            // random sequence. Seed 2 at difficulty 3 starts from 2 * 7919 + 3 = 15841, and no two
            // pairs collide because the difficulty stays far below 7919. A failure can be replayed
            // from the two numbers in the trace.
            engine::Random::InitState(seed * 7919u + static_cast<uint32_t>(difficulty));
            WeightsRandomLevelLoader loader(nullptr, Settings(c.placesBase, c.weightBase, c.unknown));
            const WeightsLevelJSON& level = loader.LevelJSON();
            SCOPED_TRACE(testing::Message() << "difficulty " << difficulty << " seed " << seed);
            // This one is an ASSERT because the checks below read the record's rows and stones,
            // which mean little once the record itself is malformed.
            ASSERT_EQ(level.Validate(), "");
            EXPECT_GE(level.amountOfPlaces, 3);
            EXPECT_LE(level.amountOfPlaces, WeightsRandomLevelLoader::c_maxPlaces);
            EXPECT_EQ(static_cast<int>(level.weights.size()), level.amountOfPlaces);
            EXPECT_EQ(loader.AmountOfPlaces(), level.amountOfPlaces);
            std::vector<float> weights;
            int hidden = 0;
            for (const WeightsStone& s : level.Stones()) {
                EXPECT_GE(s.weight, 1);
                EXPECT_LE(s.weight, 9);
                // The cast to int and back drops any fraction, so a weight of 4.5 would be
                // compared with 4 and fail. Generated stones must be whole numbers.
                EXPECT_EQ(s.weight, static_cast<float>(static_cast<int>(s.weight)));
                weights.push_back(s.weight);
                hidden += s.displayed ? 0 : 1;
            }
            EXPECT_LE(hidden, WeightsRandomLevelLoader::c_maxHidden);
            // Just the presence of a split is checked here, not which stones go where.
            EXPECT_TRUE(SolveWeights(weights)) << "no split";
        }
    }
}

// The longest list of unknown stones has eight entries while the difficulty runs to 12, so each
// case also covers difficulties beyond the end of its list. The names become part of the test
// names and must stay unique, with letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, WeightsGeneratorTest,
    ::testing::Values(GenCase{"usual", 3, 5, {0, 0, 1, 1, 2, 2, 3, 3}}, GenCase{"many_hidden", 4, 8, {5, 5, 5}},
                      GenCase{"two_places_or_fewer", -1, 1, {}}, GenCase{"one_place", -3, 0, {1}},
                      GenCase{"heavy_base", 2, 100, {0}}, GenCase{"negative_base", 5, -20, {}},
                      GenCase{"no_difficulty_entries", 3, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeightsGeneratorShapeTest, PlacesAreCappedAndOneStoneTakesTheWholeTotal) {
    engine::testing::TestHost host;
    LevelTracker::SetDifficulty(7);
    // The round brackets matter: they make seven entries of 5, where braces would make the two
    // entries 7 and 5.
    WeightsRandomLevelLoader capped(nullptr, Settings(3, 5, std::vector<int>(7, 5)));
    EXPECT_EQ(capped.LevelJSON().amountOfPlaces, 8);
    int hidden = 0;
    for (const WeightsStone& s : capped.LevelJSON().Stones()) hidden += s.displayed ? 0 : 1;
    EXPECT_LE(hidden, 3);

    // The arguments are the number of stones and their total weight. Each row carries its weight
    // as text in cell 1, so a single stone must read "7".
    auto rows = capped.GenerateItems(1, 7);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "7");
    auto three = capped.GenerateItems(3, 19);
    ASSERT_EQ(three.size(), 3u);
    int sum = 0;
    for (const auto& row : three) sum += std::stoi(row[1]);
    EXPECT_EQ(sum, 19);
    // out of reach for stones of 1 to 9: clamped with a log line, still a valid group
    auto clamped = capped.GenerateItems(2, 40);
    ASSERT_EQ(clamped.size(), 2u);
    // Two stones of at most 9 weigh 18 together, so that is the nearest total to 40 the group can
    // reach.
    EXPECT_EQ(std::stoi(clamped[0][1]) + std::stoi(clamped[1][1]), 18);
    EXPECT_TRUE(host.LogContains("2 stones of 1 to 9 cannot weigh 40"));
    // This test has no fixture to clean up after it, so it puts the shared difficulty back itself.
    LevelTracker::Reset();
}

TEST(WeightsGeneratorShapeTest, StonesTakeTheFolderPicturesButNeverTheLastOfSeveral) {
    engine::testing::TestHost host;
    WeightsRandomLevelLoader loader(nullptr, Settings(3, 5, {}), "Weights");
    // The list must not be empty, since the next line calls back() on it.
    ASSERT_FALSE(loader.defaultSprites().empty());
    for (int i = 0; i < 50; ++i) EXPECT_NE(loader.GetRandomSprite(), loader.defaultSprites().back());
    // With a single picture, leaving out the last would leave nothing to pick, so that one is
    // used. An empty list falls back to the name "Stone".
    loader.SetDefaultSprites({"only"});
    EXPECT_EQ(loader.GetRandomSprite(), "only");
    loader.SetDefaultSprites({});
    EXPECT_EQ(loader.GetRandomSprite(), "Stone");
}

TEST(WeightsRankingTest, TheRankingAssetReadsItsRanksAndTheFixerHoldsItsObjectOnceSet) {
    engine::testing::TestHost host;
    auto ranking = engine::Resources::LoadConfig<RankingSO>("Weights/RankingSO");
    ASSERT_TRUE(ranking);
    ASSERT_GE(ranking->ranks.size(), 2u);
    EXPECT_TRUE(ranking->ranks[0].image);
    EXPECT_TRUE(ranking->ranks[0].fillImage);
    EXPECT_FALSE(ranking->ranks[0].name.empty());
    EXPECT_LT(ranking->ranks[0].level, ranking->ranks[1].level);

    engine::GameObject* go = engine::GameObject::Create("Area");
    auto* fixer = go->AddComponent<RaycastAreaFixer>();
    go->transform()->SetPosition({1, 2, 0});
    host.Step(2);
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{1, 2, 0})) << "left alone until a position is stored";
    EXPECT_FALSE(fixer->IsActive());
    // Storing a position is what switches the fixer on. From then on one frame is enough to bring
    // the object back from (4, 4, 0) to the stored (-1, 0, 0).
    fixer->SetDefaultPos({-1, 0, 0});
    EXPECT_TRUE(fixer->IsActive());
    go->transform()->SetPosition({4, 4, 0});
    host.Step(1);
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{-1, 0, 0}));
}

}  // namespace
