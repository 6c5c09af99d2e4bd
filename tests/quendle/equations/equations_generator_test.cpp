// The equations generator: the signs between numbers, the template it writes, the difficulty
// rows, many seeds each giving a well-formed level that its own numbers solve, and the capped
// attempts that give up on settings no attempt can meet.

#include <gtest/gtest.h>

#include <set>

#include "engine/testing/test_host.h"
#include "equations_support.h"
#include "quendle/games/equations/equations_generator.h"
#include "quendle/games/equations/equations_rules.h"
#include "quendle/games/equations/equations_solver.h"

namespace {

using namespace equations_test;

// Each row holds the grid's rows, its columns and the extra tiles beyond those the grid needs. {2,
// 3, 1} is two rows of three numbers with one spare tile.
EquationsRandomLevelSO Settings() {
    EquationsRandomLevelSO s;
    s.difficultyLevels = {{1, 2, 0, ""}, {2, 2, 0, ""}, {2, 2, 1, ""}, {2, 3, 1, ""}, {3, 3, 2, ""}};
    return s;
}

class EquationsGeneratorTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;
};

TEST_F(EquationsGeneratorTest, SignsFollowDivisibilityAndOrder) {
    struct Case {
        int first, second;
        std::set<std::string> allowed;
    };
    // A first number divisible by the second allows only "/", and 0 over 5 counts as divisible.
    // Otherwise "-" needs the first to be the larger: 7 and 4 allow it, 3 and 6 do not. A second
    // number of 0 rules division out, so 5 and 0 fall under the other signs.
    const Case cases[] = {{6, 3, {"/"}}, {0, 5, {"/"}}, {3, 6, {"+", "*"}}, {7, 4, {"+", "*", "-"}}, {5, 0, {"+", "*", "-"}}};
    for (const Case& c : cases) {
        std::set<std::string> seen;
        // The sign is drawn at random, so 200 draws are gathered for the set comparison, which
        // fails on a forbidden sign as well as on a missing one.
        for (int i = 0; i < 200; ++i) seen.insert(EquationsGenerator::GetOperationSymbol(c.first, c.second));
        EXPECT_EQ(seen, c.allowed) << c.first << ", " << c.second;
    }
}

TEST_F(EquationsGeneratorTest, DifficultyRowsAndTheTemplateOfAThreeByThreeGrid) {
    const EquationsRandomLevelSO s = Settings();
    EXPECT_EQ(s.Row(1).columns, 2);
    EXPECT_EQ(s.Row(4).columns, 3);
    // Difficulties count from 1, and 5 is the last row. Values outside the table, zero and
    // negatives included, also get that last row.
    for (int difficulty : {0, 5, 7, -3}) EXPECT_EQ(s.Row(difficulty).rows, 3) << difficulty;
    EquationsGenerator generator(s, 7);
    ASSERT_TRUE(generator.Succeeded());
    const EquationsLevelJSON level = generator.Level();
    // Three numbers, the two signs between them, the equals sign and the result make 2 * 3 + 1 = 7
    // cells each way. The nine digit places and the row's 2 extra tiles give the 11 below.
    EXPECT_EQ(level.Rows(), 7);
    EXPECT_EQ(level.Cols(), 7);
    EXPECT_EQ(level.DigitPlaces(), 9);
    EXPECT_EQ(level.amountOfPlaces, 11);
    EXPECT_EQ(level.levelType, "");
    EXPECT_EQ(level.topLeftNumber, generator.Matrix()[0][0]);
    // Template row 5 holds the equals signs of the columns, which stand in the even cells. The odd
    // cells between them are blank, and so is the last, above the corner where no result stands.
    EXPECT_EQ(level.templ[5], (std::vector<std::string>{"=", " ", "=", " ", "=", " ", " "}));
    EXPECT_EQ(level.templ[1][1], " ");
    EXPECT_EQ(generator.Results().size(), 6u);
}

TEST_F(EquationsGeneratorTest, EverySeedGivesAWellFormedLevelItsNumbersSolve) {
    const EquationsRandomLevelSO s = Settings();
    int gaveUp = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        // Seeding before the generator is built makes a failing level repeatable from the seed in
        // the trace.
        engine::Random::InitState(seed);
        // Difficulties run from 1 to 6, one past the five rows, so the fallback to the last row is
        // exercised too.
        const int difficulty = 1 + static_cast<int>(seed % 6);
        EquationsGenerator generator(s, difficulty);
        // Giving up is a permitted outcome with no level to check, so it is counted here and
        // bounded after the loop.
        if (!generator.Succeeded()) {
            ++gaveUp;
            continue;
        }
        const EquationsLevelJSON level = generator.Level();
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(level.Validate(), "");
        auto again = DecodeEquationsLevel(level.ToJson().dump(), nullptr);
        ASSERT_TRUE(again) << "the stored form reads back";
        std::vector<int> solution;
        // The matrix is flattened row by row, which is the reading order of the digit places that
        // SolutionHolds expects.
        for (const auto& row : generator.Matrix()) solution.insert(solution.end(), row.begin(), row.end());
        EXPECT_TRUE(SolutionHolds(level.templ, level.Tiles(), solution)) << level.ToJson().dump();
        for (float r : generator.Results()) EXPECT_GE(r, 0.0f);
        // The equations found in the template are counted independently of the generator's own
        // results, so a lost or extra row or column shows.
        const size_t equations = FindEquations(level.templ).size();
        EXPECT_EQ(equations, generator.Results().size());
    }
    EXPECT_LE(gaveUp, 2) << "the attempt cap is seldom reached";
}

TEST_F(EquationsGeneratorTest, SettingsNoAttemptMeetsEndAfterTheCap) {
    EquationsRandomLevelSO s;
    // one cell of -5: every result is negative
    s.minNumber = -5;
    // The upper bound is exclusive, so this range yields only -5.
    s.maxNumber = -4;
    s.difficultyLevels = {{1, 1, 0, "Levels/Equations/1/levelJSON"}};
    EquationsGenerator generator(s, 1);
    EXPECT_FALSE(generator.Succeeded());
    EXPECT_EQ(generator.Attempts(), EquationsGenerator::c_maxAttempts);
    EXPECT_TRUE(host.LogContains("EquationsGenerator : no whole results after"));
}

TEST_F(EquationsGeneratorTest, OversizedSettingsStayWithinTheLevelLimits) {
    EquationsRandomLevelSO s;
    // Unlimited, 40 numbers a side would need 81 template cells and 1600 tiles before the 500
    // extras. Success is not required here, only that the level handed out keeps to the limits.
    s.difficultyLevels = {{40, 40, 500, ""}};
    EquationsGenerator generator(s, 1);
    const EquationsLevelJSON level = generator.Level();
    EXPECT_LE(level.Rows(), kMaxTemplateSide);
    EXPECT_LE(level.amountOfPlaces, kMaxTiles);
}

}  // namespace
