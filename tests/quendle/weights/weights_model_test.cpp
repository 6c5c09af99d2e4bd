// The balance level record, weight text and pan sums: strict decoding with a reason for each
// bad level, weights read and written with "." in any locale, and a balanced position read as
// balanced whatever order the stones were moved in.

#include <algorithm>
#include <clocale>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quendle/games/weights/weights_pans.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

using namespace GameScripts::Weights;

// The flag ok says whether the text must decode. The name appears in the test's name, so a failing
// row can be found from the report alone.
struct DecodeCase {
    const char* name;
    const char* text;
    bool ok;
};

class WeightsDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WeightsDecodeTest, AcceptsOnlyWellFormedLevels) {
    std::string error;
    auto level = DecodeWeightsLevel(GetParam().text, &error);
    // The decoder's reason is printed on a mismatch, which explains a good level that was refused.
    EXPECT_EQ(level.has_value(), GetParam().ok) << error;
    if (!GetParam().ok) {
        // A refusal has to come with a reason. Nothing is required of the error text when decoding
        // succeeds.
        EXPECT_FALSE(error.empty());
    }
}

// AmountOfPlaces decides how many rows are read. With 1 place and two rows, the broken second row
// ["S","x"] is never judged and the level is good, while 3 places with two rows is refused. Cells
// must be text, so a weight written as the bare number 1 fails although "1" passes.
INSTANTIATE_TEST_SUITE_P(
    Levels, WeightsDecodeTest,
    ::testing::Values(
        DecodeCase{"good", R"({"LevelType":"Weights","AmountOfPlaces":2,"Weights":[["Stone","2.5","1"],["Stone","2.5","0"]]})", true},
        DecodeCase{"extra_rows_ignored", R"({"AmountOfPlaces":1,"Weights":[["S","1","1"],["S","x"]]})", true},
        DecodeCase{"lower_case_keys", R"({"amountOfPlaces":1,"weights":[["S","1","1"]]})", true},
        DecodeCase{"no_json", "{", false},
        DecodeCase{"no_weights", R"({"AmountOfPlaces":1})", false},
        DecodeCase{"zero_places", R"({"AmountOfPlaces":0,"Weights":[]})", false},
        DecodeCase{"places_as_text", R"({"AmountOfPlaces":"1","Weights":[["S","1","1"]]})", false},
        DecodeCase{"too_few_rows", R"({"AmountOfPlaces":3,"Weights":[["S","1","1"],["S","1","1"]]})", false},
        DecodeCase{"short_row", R"({"AmountOfPlaces":1,"Weights":[["S","1"]]})", false},
        DecodeCase{"number_cell", R"({"AmountOfPlaces":1,"Weights":[["S",1,"1"]]})", false},
        DecodeCase{"comma_weight", R"({"AmountOfPlaces":1,"Weights":[["S","2,5","1"]]})", false},
        DecodeCase{"negative_weight", R"({"AmountOfPlaces":1,"Weights":[["S","-1","1"]]})", false},
        DecodeCase{"zero_weight", R"({"AmountOfPlaces":1,"Weights":[["S","0","1"]]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeightsLevelTest, StonesCarrySpriteWeightAndShownFlag) {
    // The null error pointer is part of the check: a caller that does not want the reason may
    // leave it out.
    auto level = DecodeWeightsLevel(
        R"({"AmountOfPlaces":4,"Weights":[["A","3","1"],["B","2.5","0"],["C","1",""],["D",".5","yes"]]})", nullptr);
    ASSERT_TRUE(level);
    auto stones = level->Stones();
    ASSERT_EQ(stones.size(), 4u);
    EXPECT_EQ(stones[0].sprite, "A");
    EXPECT_FLOAT_EQ(stones[1].weight, 2.5f);
    // A weight may start with the point, so ".5" reads as 0.5.
    EXPECT_FLOAT_EQ(stones[3].weight, 0.5f);
    // A stone is shown for the flag "1" alone. Here "0", the empty text and "yes" all leave it
    // hidden, so an unexpected flag hides the weight and does not reject the level.
    EXPECT_EQ((std::vector<bool>{stones[0].displayed, stones[1].displayed, stones[2].displayed, stones[3].displayed}),
              (std::vector<bool>{true, false, false, false}));
}

TEST(WeightsLevelTest, WeightTextUsesAPointInAnyLocale) {
    // where the C library's own number text would change
    DecimalCommaLocale comma;
    // If the locale did not take effect the rest would pass without proving anything, so the test
    // stops here.
    ASSERT_TRUE(comma.Active());
    for (const auto& [text, value] : std::vector<std::pair<std::string, float>>{{"3", 3.f}, {"2.5", 2.5f}, {"0.1", 0.1f}, {"12.25", 12.25f}}) {
        SCOPED_TRACE(text);
        auto parsed = ParseWeight(text);
        ASSERT_TRUE(parsed);
        // The comparison is exact on purpose: the text must give the same float as the literal,
        // and writing that float must give the same text back. Thus 0.1 has to come out as "0.1",
        // without the extra digits of its binary value.
        EXPECT_EQ(*parsed, value);
        EXPECT_EQ(FormatWeight(value), text);
    }
    // Several of these, such as "1e2", "+1", " 1", "inf" and "nan", are accepted by the C
    // library's number parsing, so a parser that merely wraps it would fail here.
    for (const char* bad : {"", ".", "1.2.3", "2,5", "1e2", "+1", " 1", "inf", "nan"}) EXPECT_FALSE(ParseWeight(bad)) << bad;
}

TEST(WeightsPansTest, RefusesFewerThanTwoPans) {
    // The second argument is the number of pans. A refusal is an empty result, so callers must
    // test it before use.
    EXPECT_FALSE(WeightsPans::Make({1.f, 1.f}, 1));
    EXPECT_FALSE(WeightsPans::Make({1.f, 1.f}, 0));
    EXPECT_TRUE(WeightsPans::Make({1.f, 1.f}, 2));
}

struct BalanceCase {
    const char* name;
    std::vector<float> weights;
    std::vector<int> right;  // stones moved to pan 1
    bool balanced;
};

class WeightsBalanceTest : public ::testing::TestWithParam<BalanceCase> {};

// Every order of moves gives the same sums, and a move there and back leaves no drift.
TEST_P(WeightsBalanceTest, SumsAndBalanceDoNotDependOnTheOrderOfMoves) {
    const BalanceCase& c = GetParam();
    std::vector<int> order = c.right;
    // next_permutation steps upwards through the orders and returns false after the last, so it
    // visits them all only when it starts from the sorted one. Five stones give 120 orders. An
    // empty list still runs the body once, which the empty_pan case relies on.
    std::sort(order.begin(), order.end());
    do {
        auto pans = WeightsPans::Make(c.weights);
        ASSERT_TRUE(pans);
        // every stone first makes a round trip, as a player trying things would
        for (int stone = 0; stone < pans->StoneCount(); ++stone) {
            // Sums kept by adding and subtracting floats could be left slightly off by such a
            // trip. The checks below would show that drift once it passes their tolerance.
            ASSERT_TRUE(pans->Move(stone, 1));
            ASSERT_TRUE(pans->Move(stone, 0));
        }
        for (int stone : order) ASSERT_TRUE(pans->Move(stone, 1));
        // The expected sum is built in double from the list in its given order, independent of the
        // order in which the stones are moved.
        double right = 0;
        for (int stone : c.right) right += c.weights[static_cast<size_t>(stone)];
        EXPECT_NEAR(pans->Sum(1), right, 1e-5);
        EXPECT_NEAR(pans->Sum(0) + pans->Sum(1), pans->Total(), 1e-5);
        EXPECT_EQ(pans->IsBalanced(), c.balanced);
    } while (std::next_permutation(order.begin(), order.end()));
}

// In tenths, pan 1 gets 0.1 + 0.2 + 0.1 + 0.1 + 0.3 = 0.8 against 0.7 and must not balance; in
// tenths_balanced both sides carry 0.6. The pair 1 and 1.01 sets the upper limit for the
// tolerance: a difference of one hundredth has to count.
INSTANTIATE_TEST_SUITE_P(
    Sums, WeightsBalanceTest,
    ::testing::Values(
        BalanceCase{"whole", {3, 1, 2}, {0}, true},
        BalanceCase{"whole_off_by_one", {3, 1, 2, 1}, {0}, false},
        // tenths are not exact in binary, so equal shares must be compared with a tolerance
        BalanceCase{"tenths", {0.1f, 0.2f, 0.3f, 0.7f, 0.1f, 0.1f}, {0, 1, 4, 5, 2}, false},
        BalanceCase{"tenths_balanced", {0.1f, 0.2f, 0.3f, 0.3f, 0.1f, 0.2f}, {0, 1, 3}, true},
        BalanceCase{"halves", {2.5f, 1.5f, 4.f, 0.5f, 7.5f}, {0, 1, 2, 3}, false},
        BalanceCase{"halves_balanced", {2.5f, 1.5f, 4.f, 0.5f, 8.5f}, {0, 1, 2, 3}, true},
        BalanceCase{"small_difference_counts", {1.f, 1.01f}, {1}, false},
        BalanceCase{"empty_pan", {1.f, 1.f}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeightsPansTest, MovesOfUnknownStonesOrPansAreRefused) {
    auto pans = WeightsPans::Make({1.f, 2.f});
    ASSERT_TRUE(pans);
    // Two stones have the indices 0 and 1, so 2 is the first one past the end; the same holds for
    // pan 2. After the three refusals both stones are still on pan 0, where they start.
    EXPECT_FALSE(pans->Move(2, 1));
    EXPECT_FALSE(pans->Move(-1, 1));
    EXPECT_FALSE(pans->Move(0, 2));
    EXPECT_EQ(pans->StonesIn(0).size(), 2u);
}

struct SolverCase {
    const char* name;
    std::vector<float> weights;
    bool solvable;
};

class WeightsSolverTest : public ::testing::TestWithParam<SolverCase> {};

TEST_P(WeightsSolverTest, FindsABalancingSplitExactlyWhenOneExists) {
    auto split = SolveWeights(GetParam().weights);
    ASSERT_EQ(split.has_value(), GetParam().solvable);
    // A case without a split ends here, since there is nothing to apply.
    if (!split) return;
    auto pans = WeightsPans::Make(GetParam().weights);
    // The split holds one pan index per stone, in the order of the weights. Applying it to real
    // pans checks the solver against the same balance rule the game uses, not against one fixed
    // answer.
    for (int stone = 0; stone < pans->StoneCount(); ++stone) pans->Move(stone, (*split)[static_cast<size_t>(stone)]);
    EXPECT_TRUE(pans->IsBalanced());
}

// In even_total_no_split the half is 4, but the 6 is too heavy and 1 + 1 is too light, so an even
// total alone is not enough. The weights 1 to 7 total 28, and 7 + 6 + 1 = 14 is one valid half. An
// empty list counts as unsolvable although both pans would weigh nothing.
INSTANTIATE_TEST_SUITE_P(
    Splits, WeightsSolverTest,
    ::testing::Values(SolverCase{"pair", {4, 4}, true}, SolverCase{"unequal_pair", {4, 5}, false},
                      SolverCase{"odd_total", {1, 2, 4}, false}, SolverCase{"even_total_no_split", {1, 1, 6}, false},
                      SolverCase{"last_stone_needed", {1, 2, 3, 4, 5, 6, 7}, true},
                      SolverCase{"halves", {0.5f, 2.5f, 3.f}, true}, SolverCase{"tenths", {0.1f, 0.2f, 0.3f}, true},
                      SolverCase{"one_stone", {2}, false}, SolverCase{"none", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
