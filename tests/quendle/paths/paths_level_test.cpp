// The paths level record read from its text, and the colour table.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/games/paths/paths_level.h"

namespace {

using namespace GameScripts::Paths;

// The sizes matter only for texts that are read; refused cases leave them at 0.
struct DecodeCase {
    const char* name;
    const char* text;
    bool reads;
    int rows = 0, columns = 0;
    // GoogleTest finds this by argument lookup and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class PathsDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PathsDecodeTest, ReadsTheMatrixOrRefusesTheLevel) {
    engine::testing::TestHost host;
    std::string error;
    auto level = DecodePathsLevel(GetParam().text, &error);
    // This must be fatal: the lines below read the level, and a text that was wrongly refused has
    // none. Texts refused as expected end at the return.
    ASSERT_EQ(level.has_value(), GetParam().reads) << error;
    if (!level) return;
    EXPECT_EQ(level->Matrix.Rows(), GetParam().rows);
    EXPECT_EQ(level->Matrix.Columns(), GetParam().columns);
}

// The matrix alone settles the size: height and width may be absent or disagree, and other keys
// are ignored. It must be rectangular, within the size limit and made of whole numbers not below
// zero. No name generator is passed, since the case names hold spaces that test names may not
// have.
INSTANTIATE_TEST_SUITE_P(
    Texts, PathsDecodeTest,
    ::testing::Values(
        DecodeCase{"full", R"({"levelType":"Paths","amountOfPlaces":0,"height":3,"width":3,"lengths":2,
                             "matrix":[[1,0,2],[0,0,0],[1,0,2]]})", true, 3, 3},
        DecodeCase{"only the matrix, extra keys", R"({"matrix":[[1,0,1,0]],"solution":[[1,2]],"x":true})", true, 1, 4},
        DecodeCase{"key in other letter case", R"({"Matrix":[[1,1],[0,0]]})", true, 2, 2},
        DecodeCase{"size keys disagreeing with the matrix", R"({"height":9,"width":1,"matrix":[[1,1]]})", true, 1, 2},
        DecodeCase{"no matrix", R"({"levelType":"Paths"})", false},
        DecodeCase{"ragged rows", R"({"matrix":[[1,0,2],[0,0],[1,0,2]]})", false},
        DecodeCase{"a fraction", R"({"matrix":[[1,0.5],[1,0]]})", false},
        DecodeCase{"a negative number", R"({"matrix":[[1,-1],[1,0]]})", false},
        DecodeCase{"a board too large", R"({"matrix":[[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]]})",
                   false},
        DecodeCase{"not JSON", "matrix: 1", false},
        DecodeCase{"not an object", "[[1,1]]", false}));

TEST(PathsLevelTest, EndsThatAreNotPairsAreFound) {
    EXPECT_TRUE(UnpairedEnds(GameScripts::IntMatrix{{1, 0, 2}, {0, 0, 0}, {1, 0, 2}}).empty());
    // A number must stand exactly twice. Here 1 does, 3 stands three times, and 2 and 4 once, so
    // those three are listed in rising order. Zeros are empty cells and are not counted.
    EXPECT_EQ(UnpairedEnds(GameScripts::IntMatrix{{1, 3, 2}, {0, 3, 3}, {1, 0, 4}}), (std::vector<int>{2, 3, 4}));
}

TEST(PathsColourTableTest, TheFirstEntryOfANumberWinsAMissingNumberFallsBackOnceAndZeroDrawsWhite) {
    engine::testing::TestHost host;
    PathSquareDataSO table;
    from_json(nlohmann::json::parse(R"({"squareDatas":[{"representation":0,"color":[0,0,0,1]},
                                        {"representation":1,"color":[1,0,0,1]},
                                        {"representation":1,"color":[0,1,0,1]},
                                        {"representation":2,"color":[0,0]}]})"),
              table);
    // The second entry for number 1 stays in the list, so it is the lookup's order that makes red
    // win over green below.
    ASSERT_EQ(table.squareDatas.size(), 3u) << "the entry without four colour parts is skipped";
    EXPECT_EQ(table.ColorOf(1), (engine::Color{1, 0, 0, 1}));
    // The table's own entry for 0 is black, so white shows that DrawingColor does not take zero
    // from the table.
    EXPECT_EQ(DrawingColor(&table, 0), engine::Color::White());
    EXPECT_EQ(table.ColorOf(0), (engine::Color{0, 0, 0, 1})) << "the spawner's lookup still reads entry 0";
    EXPECT_EQ(table.ColorOf(7), PathSquareDataSO::c_fallbackColor);
    EXPECT_EQ(DrawingColor(&table, 7), PathSquareDataSO::c_fallbackColor);
    // Number 7 has been looked up twice by now, through the table and through DrawingColor, yet it
    // is logged once.
    EXPECT_EQ(host.LogCount("PathSquareDataSO : No colour for number 7; the fallback colour is used"), 1u);
    // With no table at all the fallback colour is still given.
    EXPECT_EQ(DrawingColor(nullptr, 3), PathSquareDataSO::c_fallbackColor);
}

TEST(PathsColourTableTest, TheShippedTableColoursEveryLineNumberOfTheLevelsInColoursFarApart) {
    engine::testing::TestHost host;
    auto table = engine::Resources::LoadConfig<PathSquareDataSO>(PathSquareDataSO::c_path);
    ASSERT_TRUE(table);
    ASSERT_GE(table->squareDatas.size(), 14u);
    for (size_t i = 0; i < table->squareDatas.size(); ++i) {
        // Entry i stands for number i + 1, which rules out gaps and also repeated numbers, whose
        // later entries would be hidden by the first.
        EXPECT_EQ(table->squareDatas[i].representation, static_cast<int>(i + 1));
        // Only earlier entries are compared, so each pair is checked once and no colour is held
        // against itself.
        for (size_t j = 0; j < i; ++j) {
            const engine::Color a = table->squareDatas[i].color, b = table->squareDatas[j].color;
            // The distance is the sum of the differences in red, green and blue, with alpha left
            // out: pure red and pure green are 2 apart.
            const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            EXPECT_GT(d, 0.3f) << "numbers " << i + 1 << " and " << j + 1;
        }
    }
}

}  // namespace
