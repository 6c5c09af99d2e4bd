// The move budget: moves are the sticks away from home, refunds when a stick fills a vacated
// home, and the freeze of the sticks at home while the budget is spent.

#include <random>

#include "quendle/games/sticks/sticks_play_model.h"
#include "sticks_support.h"

namespace {

using namespace sticks_test;
using Kestrova::SticksGameType;

// One row of horizontal places: P and Q hold sticks A and B, R holds C; X and Y are nobody's home.
const StickSpot P{0, 0}, Q{0, 1}, R{0, 2}, X{0, 3}, Y{0, 4};
// The 0 after the matrix is the target count, which plays no part in these budget checks. With the
// default arguments there is no panel, so the five cells of row 0 are the whole board.
SticksFiguresLevelJSON Row(int turns, int places = 0, int filled = 0) {
    return Level(SticksGameType::Move, Matrix{{1, 1, 1, 0, 0}}, 0, turns, places, filled);
}

struct Step {
    StickMove move;
    int currentTurns;
};
struct BudgetCase {
    const char* name;
    int turns;
    std::vector<Step> steps;
    // The remaining moves as announced, beginning with the full budget; a case that leaves this
    // empty skips the comparison.
    std::vector<int> reports;
    friend void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }
};

class SticksTurnsTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(SticksTurnsTest, CountsTheSticksAwayFromHome) {
    const BudgetCase& c = GetParam();
    // Declared before the model because the callback holds a reference to it and the full budget
    // is already reported while the model is being constructed.
    std::vector<int> reports;
    SticksPlayModel model(Row(c.turns), [&](int remaining) { reports.push_back(remaining); });
    for (const Step& step : c.steps) {
        SCOPED_TRACE(ToText(step.move.from) + " -> " + ToText(step.move.to));
        ASSERT_TRUE(model.Move(step.move));
        EXPECT_EQ(model.CurrentTurns(), step.currentTurns);
        EXPECT_EQ(model.CurrentTurns(), model.SticksAwayFromHome());
    }
    if (!c.reports.empty()) {
        EXPECT_EQ(reports, c.reports);
    }
}

// A home belongs to a place and not to one particular stick. In sticksTakenHomeInTurn A and B end
// up in each other's places, yet the count returns to 0. In fillingAVacatedHomeTakesIt, B moving
// from Q to P is refunded for filling P and charged for leaving Q: the count stays 1, but the
// reports go 2, 1, then 2 for the refund and 1 for the charge. A move between X and Y changes
// nothing and is not reported, so awayAndBack gives three reports and not four.
INSTANTIATE_TEST_SUITE_P(
    Moves, SticksTurnsTest,
    ::testing::Values(BudgetCase{"awayAndBack", 3, {{{P, X}, 1}, {{X, Y}, 1}, {{Y, P}, 0}}, {3, 2, 3}},
                      BudgetCase{"fillingAVacatedHomeTakesIt", 2, {{{P, X}, 1}, {{Q, P}, 1}}, {2, 1, 2, 1}},
                      BudgetCase{"anAwayStickComingToAHome", 3, {{{P, X}, 1}, {{R, Y}, 2}, {{Y, P}, 1}}, {}},
                      BudgetCase{"sticksTakenHomeInTurn", 3, {{{P, X}, 1}, {{Q, Y}, 2}, {{Y, P}, 1}, {{X, Q}, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With a budget of 1 the first move spends everything, so Q and R freeze while the stick on X can
// still travel. Bringing it to P refunds the move, and only then can Q leave its place.
TEST(SticksTurnsFreezeTest, SpentBudgetFreezesTheSticksAtHomeUntilARefund) {
    SticksPlayModel model(Row(1));
    ASSERT_TRUE(model.Move({P, X}));
    EXPECT_TRUE(model.IsFrozen(Q));
    EXPECT_TRUE(model.IsFrozen(R));
    EXPECT_FALSE(model.IsFrozen(X)) << "the stick away from home stays movable";
    EXPECT_FALSE(model.Move({Q, Y})) << "a frozen stick does not move";
    EXPECT_TRUE(model.Move({X, Y})) << "moving between two places that are no home costs nothing";
    EXPECT_EQ(model.RemainingTurns(), 0);
    ASSERT_TRUE(model.Move({Y, P}));
    EXPECT_EQ(model.CurrentTurns(), 0);
    EXPECT_FALSE(model.IsFrozen(Q));
    EXPECT_TRUE(model.Move({Q, X}));
}

TEST(SticksTurnsFreezeTest, AnyEnablingIsFollowedByTheFreezeSoTheBudgetCannotBeOverrun) {
    SticksPlayModel model(Row(1));
    ASSERT_TRUE(model.Move({P, X}));
    // Enabling alone would let Q leave as a second move on a budget of 1; the freeze that follows
    // has to hold it again.
    model.EnableAllThenFreeze();
    EXPECT_FALSE(model.Move({Q, Y}));
    EXPECT_EQ(model.RemainingTurns(), 0);
}

TEST(SticksTurnsFreezeTest, APanelStickCostsOneOnTheFieldAndIsRefundedOnItsPanelPlace) {
    // Two panel places with one stick: place 0 starts empty and place 1 holds the stick, so only
    // place 1 is a home. Parking the stick on place 0 therefore still costs its move, and the
    // refund comes when it reaches place 1.
    SticksPlayModel model(Level(SticksGameType::Add, Matrix{{1, 0, 0}}, 0, 2, 2, 1));
    const StickSpot kept = StickSpot::Panel(1);
    ASSERT_TRUE(model.HasStick(kept));
    EXPECT_FALSE(model.HasStick(StickSpot::Panel(0))) << "the first places lose their sticks";
    ASSERT_TRUE(model.Move({kept, {0, 1}}));
    EXPECT_EQ(model.CurrentTurns(), 1);
    ASSERT_TRUE(model.Move({{0, 1}, StickSpot::Panel(0)}));
    EXPECT_EQ(model.CurrentTurns(), 1) << "an emptied panel place is nobody's home";
    ASSERT_TRUE(model.Move({StickSpot::Panel(0), kept}));
    EXPECT_EQ(model.CurrentTurns(), 0);
}

TEST(SticksTurnsInvariantTest, RandomPlayKeepsTheCountEqualToTheSticksAwayAndNeverOverruns) {
    const Matrix field = Squares(3, 2, {{0, 0}, {0, 1}, {1, 1}});
    // A fixed seed makes a failing step repeatable, and sharing the generator across the budgets
    // gives each a different run of moves.
    std::mt19937 rng(7);
    for (int turns = 1; turns <= 4; ++turns) {
        SticksPlayModel model(Level(SticksGameType::Add, field, 0, turns, 3, 2));
        std::vector<StickSpot> spots;
        for (int r = 0; r < static_cast<int>(field.size()); ++r) {
            for (int c = 0; c < static_cast<int>(field[0].size()); ++c) spots.push_back({r, c});
        }
        for (int i = 0; i < 3; ++i) spots.push_back(StickSpot::Panel(i));
        std::uniform_int_distribution<size_t> pick(0, spots.size() - 1);
        for (int step = 0; step < 2000; ++step) {
            // The spots are the 5 × 4 cells, hidden ones included, and 3 panel places, so many
            // picks have no stick to lift, a taken target or the same spot twice. Move's result is
            // ignored because a refused move must keep the invariants too.
            const StickMove move{spots[pick(rng)], spots[pick(rng)]};
            if (step % 97 == 0) model.EnableAllThenFreeze();
            if (step % 301 == 0) model.Restart();
            model.Move(move);
            ASSERT_EQ(model.CurrentTurns(), model.SticksAwayFromHome()) << "step " << step;
            ASSERT_GE(model.RemainingTurns(), 0) << "step " << step;
        }
    }
}

}  // namespace
