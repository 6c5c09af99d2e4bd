// The equations level record: its tokens, its JSON form, and every bad level turned down with a
// reason instead of reaching the game.

#include <gtest/gtest.h>

#include "equations_support.h"

namespace {

using namespace equations_test;

// An empty kind in the table means the token must be refused. Fixed numbers share the text
// "Result" whatever their value, so the value itself is checked separately at the end.
TEST(EquationsLevelTest, TokensStandForTheirCells) {
    struct Case {
        const char* token;
        std::optional<CellKind> kind;
        const char* text;
    };
    // The refused tokens cover a lower-case letter, a fraction, the empty token, a number too
    // large for a 32-bit int, and digits followed by a letter.
    const Case cases[] = {{"X", CellKind::Digit, "X"},   {"+", CellKind::Plus, "+"},     {"-", CellKind::Minus, "-"},
                          {"*", CellKind::Multiply, "*"}, {"/", CellKind::Divide, "/"},  {"=", CellKind::Equals, "="},
                          {" ", CellKind::Blank, ""},     {"12", CellKind::Number, "Result"},
                          {"0", CellKind::Number, "Result"}, {"x", std::nullopt, ""},     {"1.5", std::nullopt, ""},
                          {"", std::nullopt, ""},         {"99999999999", std::nullopt, ""}, {"3a", std::nullopt, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        auto cell = ReadToken(c.token);
        ASSERT_EQ(cell.has_value(), c.kind.has_value());
        // A refused token has no cell to compare, and the ASSERT above has already confirmed that
        // refusal was expected.
        if (!cell) continue;
        EXPECT_EQ(cell->kind, *c.kind);
        EXPECT_EQ(cell->text, c.text);
    }
    EXPECT_EQ(ReadToken("12")->number, 12);
}

// A null type reads as an empty string and is written back as null. The record has three tiles for
// two digit places, so one tile is a spare, which is allowed.
TEST(EquationsLevelTest, ReadsAndWritesTheRecordWithAGeneratedLevelsNullType) {
    auto level = DecodeEquationsLevel(
        R"({"LevelType": null, "AmountOfPlaces": 3, "Template": [["X", "+", "X", "=", "5"]],
            "Digits": [2, 3, 9], "TopLeftNumber": 2})",
        nullptr);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelType, "");
    EXPECT_EQ(level->Tiles(), (std::vector<int>{2, 3, 9}));
    EXPECT_EQ(level->DigitPlaces(), 2);
    // Comparing the whole text pins the key order and the lack of spaces as well as the values.
    EXPECT_EQ(level->ToJson().dump(),
              R"({"LevelType":null,"AmountOfPlaces":3,"Template":[["X","+","X","=","5"]],"Digits":[2,3,9],"TopLeftNumber":2})");
    auto again = DecodeEquationsLevel(level->ToJson().dump(), nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->templ, level->templ);
}

// The reason is a fragment the error must contain, not the full message. PrintTo lets the test
// framework show the case's name instead of its raw bytes.
struct BadCase {
    const char* name;
    const char* text;
    const char* reason;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class EquationsBadLevelTest : public ::testing::TestWithParam<BadCase> {};

// Refusal alone is not enough: a record turned down for some other fault would fail the search for
// the reason, and the actual error is then printed.
TEST_P(EquationsBadLevelTest, IsTurnedDownWithItsReason) {
    std::string error;
    EXPECT_FALSE(DecodeEquationsLevel(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each record is meant to break one rule, so its own reason is the one reported. Rows are counted
// from 0, so the short second row is "row 1". AmountOfPlaces counts tiles while the X cells count
// digit places: FewerTilesThanPlaces lists two digits but declares one tile for two X cells.
// TooFewDigits is the opposite case, with three tiles declared and two digits given.
INSTANTIATE_TEST_SUITE_P(
    Levels, EquationsBadLevelTest,
    ::testing::Values(
        BadCase{"BadToken", R"({"AmountOfPlaces": 2, "Template": [["X", "?", "X", "=", "5"]], "Digits": [2, 3]})",
                "token \"?\""},
        BadCase{"RaggedRows",
                R"({"AmountOfPlaces": 2, "Template": [["X", "+", "X", "=", "5"], ["=", " "]], "Digits": [2, 3]})",
                "row 1 of Template has 2 cells"},
        BadCase{"TooFewDigits", R"({"AmountOfPlaces": 3, "Template": [["X", "+", "X", "=", "5"]], "Digits": [2, 3]})",
                "Digits has 2 entries for 3 places"},
        BadCase{"FewerTilesThanPlaces",
                R"({"AmountOfPlaces": 1, "Template": [["X", "+", "X", "=", "5"]], "Digits": [2, 3]})",
                "1 tiles cannot fill 2 digit places"},
        BadCase{"NumberInsideAnEquation",
                R"({"AmountOfPlaces": 1, "Template": [["X", "+", "4", "=", "5"]], "Digits": [1]})",
                "a fixed number stands inside"},
        BadCase{"NoTemplate", R"({"AmountOfPlaces": 0, "Template": [], "Digits": []})", "no Template"},
        BadCase{"CellNotAString", R"({"AmountOfPlaces": 0, "Template": [["X", 3]], "Digits": []})",
                "a cell is no string"},
        BadCase{"NoDigits", R"({"AmountOfPlaces": 0, "Template": [["X", "=", "5"]]})", "Digits"},
        BadCase{"NotJson", R"({"AmountOfPlaces": )", "no JSON"}));

}  // namespace
