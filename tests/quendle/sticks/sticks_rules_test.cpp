// The win rule of each variant, played on a level model.

#include "quendle/games/sticks/sticks_play_model.h"
#include "sticks_support.h"

namespace {

using namespace sticks_test;
using Kestrova::SticksGameType;

// Two squares side by side on a field of 3 × 1, with its right-hand stick (1, 2) loose at (1, 3).
SticksFiguresLevelJSON MoveLevel(int turns) {
    Matrix m = Squares(3, 1, {{0, 0}, {0, 1}});
    Set(m, 1, 2, kEmptyCell);
    Set(m, 1, 3);
    return Level(SticksGameType::Move, m, 2, turns);
}

// Two squares with the shared stick on the panel.
SticksFiguresLevelJSON AddLevel() {
    Matrix m = Squares(3, 1, {{0, 0}, {0, 1}});
    Set(m, 1, 1, kEmptyCell);
    return Level(SticksGameType::Add, m, 2, 1, 1, 1);
}

// One square and a loose stick to remove.
SticksFiguresLevelJSON RemoveLevel() {
    Matrix m = Squares(3, 1, {{0, 0}});
    Set(m, 0, 1);
    return Level(SticksGameType::Remove, m, 1, 1, 1, 0);
}

struct WinCase {
    const char* name;
    SticksFiguresLevelJSON level;
    std::vector<StickMove> moves;
    bool won;
    friend void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }
};

class SticksWinRuleTest : public ::testing::TestWithParam<WinCase> {};

TEST_P(SticksWinRuleTest, AcceptsOnlyTheFinishedFigure) {
    SticksPlayModel model(GetParam().level);
    EXPECT_FALSE(model.IsWon()) << "no level is won at start";
    for (const StickMove& move : GetParam().moves) ASSERT_TRUE(model.Move(move)) << ToText(move.from);
    EXPECT_EQ(model.IsWon(), GetParam().won);
}

const StickSpot kPanel0 = StickSpot::Panel(0);

INSTANTIATE_TEST_SUITE_P(
    Variants, SticksWinRuleTest,
    ::testing::Values(
        WinCase{"moveDone", MoveLevel(1), {{{1, 3}, {1, 2}}}, true},
        WinCase{"moveInFewerMovesThanTheBudget", MoveLevel(2), {{{1, 3}, {1, 2}}}, false},
        WinCase{"moveWithTheBudgetSpentElsewhere", MoveLevel(2), {{{1, 3}, {1, 2}}, {{0, 0}, {0, 2}}}, false},
        WinCase{"moveExactBudgetLooseStickLeft", MoveLevel(1), {{{0, 0}, {1, 2}}}, false},
        WinCase{"addDone", AddLevel(), {{kPanel0, {1, 1}}}, true},
        WinCase{"addWithAFieldStickInsteadOfThePanelOne", AddLevel(), {{{1, 0}, {1, 1}}}, false},
        WinCase{"removeDone", RemoveLevel(), {{{0, 1}, kPanel0}}, true},
        WinCase{"removeToALooseFieldPlaceIsNoRemoval", RemoveLevel(), {{{0, 1}, {0, 2}}}, false},
        WinCase{"removeASquaresStick", RemoveLevel(), {{{1, 0}, kPanel0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SticksWinRuleTest, SquaresOfSideFiveDoNotCount) {
    // a full 5 × 5 block counts 54; one stick more on the panel makes the target unreachable
    Matrix m = Block(5, 5);
    Set(m, 0, 0, kEmptyCell);
    SticksPlayModel model(Level(SticksGameType::Add, m, 55, 1, 1, 1));
    ASSERT_TRUE(model.Move({kPanel0, {0, 0}}));
    EXPECT_EQ(model.SquaresOnField(), 54);
    EXPECT_FALSE(model.IsWon());
}

}  // namespace
