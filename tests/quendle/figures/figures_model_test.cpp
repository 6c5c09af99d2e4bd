// The figures level record and the covering rules: what a level file must hold, and where a
// piece fits on the board.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/games/figures/figures_level.h"

namespace {

using namespace GameScripts::Figures;
using GameScripts::IntMatrix;

// The name doubles as the suffix of the test's name, so it must be unique and consist of letters
// and digits.
struct DecodeCase {
    const char* name;
    const char* json;
    bool decodes;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

// The host is a member, so it stands before the test body decodes anything, and every case gets a
// fresh one.
class FiguresDecodeTest : public ::testing::TestWithParam<DecodeCase> {
protected:
    engine::testing::TestHost host;
};

TEST_P(FiguresDecodeTest, AcceptsOnlyLevelsThatCanBePlayed) {
    std::string error;
    auto level = DecodeFiguresLevel(GetParam().json, &error);
    EXPECT_EQ(level.has_value(), GetParam().decodes) << error;
    if (!GetParam().decodes) {
        EXPECT_FALSE(error.empty()) << "the reason is logged";
    }
}

// Some accepted cases show what is tolerated. Any number other than 0 marks a template cell, as
// the 3s do. The empty second pattern does no harm because one place uses only the first. Keys may
// also start with a capital. Most refused cases break a single rule, such as two places with one
// pattern, or rows of different length.
INSTANTIATE_TEST_SUITE_P(
    Levels, FiguresDecodeTest,
    ::testing::Values(
        DecodeCase{"twoLs", R"({"amountOfPlaces": 2, "template": [[1,1,1],[1,1,1]],
                              "parts": [[[1,1,0],[1,0,0]],[[0,0,1],[0,1,1]]]})", true},
        DecodeCase{"partNumbersInTheTemplate", R"({"amountOfPlaces": 1, "template": [[3,3]], "parts": [[[1,1]]]})", true},
        DecodeCase{"extraPatternsUnused", R"({"amountOfPlaces": 1, "template": [[1]], "parts": [[[1]],[[0]]]})", true},
        DecodeCase{"noLevelType", R"({"AmountOfPlaces": 1, "Template": [[1]], "Parts": [[[1]]]})", true},
        DecodeCase{"tooFewParts", R"({"amountOfPlaces": 2, "template": [[1,1]], "parts": [[[1,1]]]})", false},
        DecodeCase{"patternWithoutSquare", R"({"amountOfPlaces": 1, "template": [[1]], "parts": [[[0]]]})", false},
        DecodeCase{"templateWithoutCell", R"({"amountOfPlaces": 1, "template": [[0,0]], "parts": [[[1]]]})", false},
        DecodeCase{"noParts", R"({"amountOfPlaces": 1, "template": [[1]]})", false},
        DecodeCase{"raggedPattern", R"({"amountOfPlaces": 1, "template": [[1]], "parts": [[[1],[1,1]]]})", false},
        DecodeCase{"negativePlaces", R"({"amountOfPlaces": -1, "template": [[1]], "parts": []})", false},
        DecodeCase{"noPlaces", R"({"amountOfPlaces": 0, "template": [[1]], "parts": [[[1]]]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// An absent count is read as 0 and then refused by the rule about places. Looking for one message
// and against the other tells this apart from a complaint about the key itself.
TEST(FiguresRecordTest, AMissingNumberOfPlacesReadsAsNoneAndSuchALevelIsRefused) {
    std::string error;
    EXPECT_FALSE(DecodeFiguresLevel(R"({"template": [[1]], "parts": [[[1]]]})", &error));
    EXPECT_NE(error.find("has no places"), std::string::npos) << error;
    EXPECT_EQ(error.find("missing"), std::string::npos) << "the key is optional: " << error;
}

// The row and column say where the piece's first square lands on the board, not where the corner
// of its pattern goes.
struct FitCase {
    const char* name;
    int row, column;
    bool fits;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FiguresFitTest : public ::testing::TestWithParam<FitCase> {};

// A 3 x 4 template with a hole at (1, 2); an L piece [[1,0],[1,1]] placed by its first square;
// the cell (0, 0) already covered by another piece.
TEST_P(FiguresFitTest, APieceFitsOnlyWhollyOnFreeCells) {
    const IntMatrix templ{{1, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    // The shape sits away from the pattern's corner on purpose. From its first square the others
    // lie one down, and one down and one right. At (1, 0) it takes (1, 0), (2, 0) and (2, 1), all
    // free; at (0, 1) its last square would hit the hole at (1, 2).
    const IntMatrix lPiece{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}};
    FiguresBoard board(templ);
    ASSERT_TRUE(board.Place(0, IntMatrix{{1}}, 0, 0));
    EXPECT_EQ(board.Fits(lPiece, GetParam().row, GetParam().column), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FiguresFitTest,
                         ::testing::Values(FitCase{"onFreeCells", 1, 0, true},
                                           FitCase{"overACoveredCell", 0, 0, false},
                                           FitCase{"overTheHole", 0, 2, false},
                                           FitCase{"pastTheRightEdge", 1, 3, false},
                                           FitCase{"pastTheBottomEdge", 2, 0, false},
                                           FitCase{"aboveTheTopEdge", -1, 1, false},
                                           FitCase{"rightColumnCorner", 0, 3, false},
                                           FitCase{"lowerMiddle", 1, 1, true},
                                           FitCase{"cornerIntoTheHole", 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FiguresBoardTest, WhereTheShapeSitsInItsPatternDoesNotMatterAndRemovingFreesItsCells) {
    const IntMatrix templ{{1, 1, 1}, {1, 1, 1}};
    const IntMatrix upperLeft{{1, 1, 0}, {1, 0, 0}};
    const IntMatrix lowerRight{{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}};
    // Squares are listed relative to the first one, so both patterns give the same list although
    // their sizes differ.
    EXPECT_EQ(PatternSquares(upperLeft), PatternSquares(lowerRight));
    FiguresBoard board(templ);
    ASSERT_TRUE(board.Place(0, upperLeft, 0, 0));
    // The first filled square of this pattern is its top right one, so the next row starts one
    // column to the left: the piece takes (0, 2), (1, 1) and (1, 2), just what the first piece
    // left free.
    ASSERT_TRUE(board.Place(1, IntMatrix{{0, 1}, {1, 1}}, 0, 2));
    EXPECT_TRUE(board.Covered());
    EXPECT_FALSE(board.Place(2, IntMatrix{{1}}, 1, 1)) << "a covered cell takes nothing";
    // Removal goes by the number given to Place. Piece 0 frees (0, 0), (0, 1) and (1, 0), and the
    // same shape from the larger pattern then fits there again.
    board.Remove(0);
    EXPECT_FALSE(board.Covered());
    EXPECT_TRUE(board.Fits(lowerRight, 0, 0));
}

// Each setter returns the builder, which makes the chain possible. A null place and a null spawner
// are accepted, so a record can be built without a scene.
TEST(FiguresModelBuilderTest, ChainsItsSettersIntoOnePieceRecord) {
    FigureModelBuilder builder;
    auto data = builder.SetPattern(IntMatrix{{1, 1}}).SetDefaultPlace(nullptr).SetGridSpawner(nullptr).Build();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Pattern.Columns(), 2);
}

}  // namespace
