// Reading a level record from its text, and the bad levels that must be turned down.

#include "sticks_support.h"

namespace {

using namespace sticks_test;

// Three rows by two columns: the three cells of code 1 are the sticks StartSticks() counts, and 7
// is a code with no meaning to the decoder. LevelSubtype is the string "11", which Variant() turns
// into Add.
const char* kGood = R"({"LevelType":"SticksFigures","LevelSubtype":"11","AmountOfPlaces":2,"AmountOfFilledPlaces":1,
  "NoField":0,"TargetCount":1,"Turns":1,"MatrixInSquares":[[1,2],[1,7],[1,2]]})";

TEST(SticksLevelTest, ReadsEveryMemberByItsName) {
    std::string error;
    auto level = DecodeSticksFiguresLevel(kGood, &error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->Variant(), Kestrova::SticksGameType::Add);
    EXPECT_EQ(level->amountOfPlaces, 2);
    EXPECT_EQ(level->amountOfFilledPlaces, 1);
    EXPECT_TRUE(level->HasPanel());
    EXPECT_EQ(level->targetCount, 1);
    EXPECT_EQ(level->turns, 1);
    EXPECT_EQ(level->Rows(), 3);
    EXPECT_EQ(level->Cols(), 2);
    EXPECT_EQ(level->StartSticks(), 3);
    EXPECT_EQ(level->matrixInSquares[1][1], 7) << "unknown codes are kept; they play as empty places";
    // Writing the record out and decoding it again shows that ToJson uses the member names the
    // decoder looks for, and that the 7 survives the round trip.
    auto again = DecodeSticksFiguresLevel(level->ToJson().dump(), &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->matrixInSquares, level->matrixInSquares);
}

struct BadLevel {
    const char* name;
    std::string text;
    const char* reason;
    friend void PrintTo(const BadLevel& c, std::ostream* os) { *os << c.name; }
};

class SticksBadLevelTest : public ::testing::TestWithParam<BadLevel> {};

// The members written here are acceptable, so a refusal comes from the one passed in. It follows a
// trailing comma and so must be a complete member; noMatrix therefore passes an unrelated "Other"
// instead of an empty string, which would break the JSON itself.
std::string With(const std::string& member) {
    return R"({"LevelType":"SticksFigures","LevelSubtype":"1","AmountOfPlaces":0,"AmountOfFilledPlaces":0,"NoField":1,"TargetCount":1,"Turns":1,)" +
           member + "}";
}

TEST_P(SticksBadLevelTest, IsTurnedDownWithItsReason) {
    std::string error;
    EXPECT_FALSE(DecodeSticksFiguresLevel(GetParam().text, &error));
    // Only a fragment of the message is compared, but it must be there: a level refused by some
    // other check fails the test.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Messages count rows from 0, so in raggedRows the short row [1] is row 1. In
// moreFilledThanPlaces, 2 filled places against 1 place give the range 0..1.
INSTANTIATE_TEST_SUITE_P(
    Levels, SticksBadLevelTest,
    ::testing::Values(
        BadLevel{"notJson", "{\"levelSubtype\":", "no JSON"},
        BadLevel{"noMatrix", With(R"("Other":1)"), "\"MatrixInSquares\" is missing"},
        BadLevel{"emptyMatrix", With(R"("MatrixInSquares":[])"), "no MatrixInSquares"},
        BadLevel{"matrixOfWrongKind", With(R"("MatrixInSquares":"1,1")"), "\"MatrixInSquares\" is not an array"},
        BadLevel{"raggedRows", With(R"("MatrixInSquares":[[1,2],[1],[1,2]])"), "row 1 of MatrixInSquares has 1 cells"},
        BadLevel{"noStartStick", With(R"("MatrixInSquares":[[0,2],[0,0],[0,2]])"), "no start stick"},
        BadLevel{"variantTwo", R"({"LevelSubtype":"2","TargetCount":0,"Turns":1,"MatrixInSquares":[[1]]})", "is no variant"},
        BadLevel{"variantText", R"({"LevelSubtype":"move","TargetCount":0,"Turns":1,"MatrixInSquares":[[1]]})", "is no variant"},
        BadLevel{"variantMissing", R"({"TargetCount":0,"Turns":1,"MatrixInSquares":[[1]]})", "\"LevelSubtype\" is missing"},
        BadLevel{"moreFilledThanPlaces", R"({"LevelSubtype":"11","AmountOfPlaces":1,"AmountOfFilledPlaces":2,"TargetCount":0,"Turns":1,"MatrixInSquares":[[1]]})", "outside 0..1"},
        BadLevel{"noMoves", R"({"LevelSubtype":"1","TargetCount":0,"Turns":0,"MatrixInSquares":[[1]]})", "at least one move"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
