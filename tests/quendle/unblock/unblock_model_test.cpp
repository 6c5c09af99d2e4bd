// The unblock rules on plain numbers: the level model's one-cell steps and its win, the block
// patterns, the level record's decoding and its errors, and the solver.

#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "quendle/games/unblock/unblock_level.h"
#include "quendle/games/unblock/unblock_view.h"

namespace {

using namespace GameScripts;
using namespace GameScripts::Unblock;
using namespace GameScripts::Unblock::UnblockMVP;

// The example board: a vertical block of two at column 2, the main block beside the exit.
IntMatrix Example() {
    return {{0, 0, 0, 0, 0, 0}, {0, 1, 3, 1, 1, 0}, {0, 1, 3, 6, 6, 99}, {0, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0}};
}

// One step tried on a fresh example board. The row and column name the block's first cell, its top
// or left end, and size is its length in cells.
struct StepCase {
    const char* name;
    MovementDirection direction;
    int row, column, size;
    bool moved;
    int wins;
    std::vector<std::pair<int, int>> becameCode;  // cells that now hold the block's code
};

// The push into the exit is the odd case: it raises the win but returns false, raises no move
// event and leaves the matrix as it was, just like a refused step apart from the win.
TEST(UnblockModelTest, StepsMoveIntoEmptyCellsOnlyAndThePushIntoTheExitWins) {
    const StepCase cases[] = {
        {"the main block into the exit", MovementDirection::Right, 2, 3, 2, false, 1, {}},
        {"the main block onto the vertical block", MovementDirection::Left, 2, 3, 2, false, 0, {}},
        {"the vertical block down", MovementDirection::Down, 1, 2, 2, true, 0, {{3, 2}}},
        {"the vertical block up into the ring", MovementDirection::Up, 1, 2, 2, false, 0, {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntMatrix m = Example();
        const IntMatrix before = m;
        UnblockLevelModel model;
        // The model works on the matrix through this pointer, so its steps show up directly in m.
        model.Matrix = &m;
        int wins = 0, moves = 0;
        model.OnWin.Add([&] { ++wins; });
        // One handler listens to all four directions, so an event raised for a wrong or second
        // direction also spoils the count. The cell reported is the one the block left: the step
        // down from (1, 2) reports (1, 2), not (2, 2).
        for (auto* e : {&model.OnMovedLeft, &model.OnMovedRight, &model.OnMovedUp, &model.OnMovedDown})
            e->Add([&](int r, int col) {
                ++moves;
                EXPECT_EQ(r, c.row);
                EXPECT_EQ(col, c.column);
            });
        bool moved = false;
        switch (c.direction) {
            case MovementDirection::Up: moved = model.MoveUp(c.row, c.column, c.size); break;
            case MovementDirection::Down: moved = model.MoveDown(c.row, c.column, c.size); break;
            case MovementDirection::Left: moved = model.MoveLeft(c.row, c.column, c.size); break;
            case MovementDirection::Right: moved = model.MoveRight(c.row, c.column, c.size); break;
        }
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(wins, c.wins);
        EXPECT_EQ(moves, c.moved ? 1 : 0);
        if (!c.moved) {
            EXPECT_EQ(m, before) << "a refused step changes nothing";
        }
        // For the step down, the 3s at rows 1 and 2 move to rows 2 and 3, so (3, 2) must now hold
        // 3.
        for (const auto& cell : c.becameCode) EXPECT_EQ(m.Get(cell.first, cell.second), before.Get(c.row, c.column));
    }
}

TEST(UnblockModelTest, ABlockOfThreeStepsLeftAndBackToTheSameBoard) {
    // The 4s fill columns 3 to 5 of row 2, with two free cells to their left and the exit to their
    // right.
    IntMatrix m{{0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 4, 4, 4, 99}, {0, 0, 0, 0, 0, 0, 0}};
    const IntMatrix start = m;
    UnblockLevelModel model;
    model.Matrix = &m;
    // Columns 3 to 5 become 2 to 4: the cell ahead takes the code and the one left behind, column
    // 5, turns to 1, the empty code.
    ASSERT_TRUE(model.MoveLeft(2, 3, 3));
    EXPECT_EQ(m.Get(2, 2), 4);
    EXPECT_EQ(m.Get(2, 5), 1);
    // The model keeps no block positions, so the caller must name the new first column, 2.
    ASSERT_TRUE(model.MoveRight(2, 2, 3));
    EXPECT_EQ(m, start);
    // to the wall: two more steps left, then refused
    EXPECT_TRUE(model.MoveLeft(2, 3, 3));
    EXPECT_TRUE(model.MoveLeft(2, 2, 3));
    // From column 1 the next cell to the left is the ring's 0, which no block may enter.
    EXPECT_FALSE(model.MoveLeft(2, 1, 3));
}

// The expected codes are listed in scan order, row by row. A block's code repeats its digit once
// per cell, as 666 for three 6s, and 1 stands for a cell where no block starts.
TEST(UnblockPatternTest, EachBlockIsFoundOnceAtItsFirstCell) {
    engine::testing::TestHost host;
    const std::pair<IntMatrix, std::vector<int>> cases[] = {
        {{{6, 6, 6}}, {666, 1, 1}},
        {{{2, 2, 2, 2}}, {222, 1, 1, 1}},  // the fourth cell alone is no block
        {{{3, 3}}, {1, 1}},                // odd codes stand only upright
        {{{4}, {4}}, {1, 1}},
        {{{7}, {7}, {0}}, {77, 1, 1}},
        {{{1, 0, 99}}, {1, 1, 1}},
    };
    UnblockPatternChecker patterns;
    for (const auto& [board, codes] : cases) {
        // Matching writes to the board, so each case is scanned on a copy.
        IntMatrix m = board;
        std::vector<int> found;
        // The scan must run from the top left: it then meets a block at its first cell, and the
        // wiping done there keeps the remaining cells from being reported again.
        for (int r = 0; r < m.Rows(); ++r)
            for (int c = 0; c < m.Columns(); ++c) found.push_back(patterns.GetRepresentationFromPattern(m, r, c));
        EXPECT_EQ(found, codes);
    }
    IntMatrix m = Example();
    EXPECT_EQ(patterns.GetRepresentationFromPattern(m, 1, 2), 33);
    EXPECT_EQ(patterns.GetRepresentationFromPattern(m, 2, 3), 66);
    EXPECT_EQ(m.Get(2, 4), 1) << "the block's cells are wiped";
}

// The problem is a fragment that the error must contain, not the whole message.
struct DecodeCase {
    const char* name;
    const char* text;
    const char* problem;  // empty when it reads
};

TEST(UnblockLevelTest, BoardsDecodeOrAreTurnedDownWithTheReason) {
    engine::testing::TestHost host;
    const DecodeCase cases[] = {
        {"the example", R"({"matrixModified": [[0,0,0,0,0,0],[0,1,3,1,1,0],[0,1,3,6,6,99],[0,1,1,1,1,0],[0,0,0,0,0,0]]})", ""},
        {"ragged rows", R"({"matrixModified": [[0,0,0,0],[0,6,6,99],[0,0,0]]})", "matrixModified"},
        {"an unknown code", R"({"matrixModified": [[0,0,0,0,0],[0,6,6,1,99],[0,1,-4,1,0],[0,0,0,0,0]]})", "unknown code -4"},
        {"a code of 100", R"({"matrixModified": [[0,0,0,0,0],[0,6,6,100,99],[0,0,0,0,0]]})", "unknown code 100"},
        {"a single cell of a block", R"({"matrixModified": [[0,0,0,0,0],[0,6,6,1,99],[0,1,2,1,0],[0,0,0,0,0]]})", "belongs to no block"},
        {"a run of four", R"({"matrixModified": [[0,0,0,0,0,0],[0,6,6,1,1,99],[0,2,2,2,2,0],[0,0,0,0,0,0]]})", "belongs to no block"},
        {"no exit", R"({"matrixModified": [[0,0,0,0],[0,6,6,0],[0,0,0,0]]})", "0 exits"},
        {"two exits", R"({"matrixModified": [[0,0,0,0],[0,6,6,99],[0,1,1,99],[0,0,0,0]]})", "2 exits"},
        {"the exit on the left", R"({"matrixModified": [[0,0,0,0],[99,6,6,0],[0,0,0,0]]})", "right-hand ring"},
        {"no main block", R"({"matrixModified": [[0,0,0,0],[0,2,2,99],[0,0,0,0]]})", "0 main blocks"},
        {"no board", R"({"matrix": []})", "matrixModified"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto level = DecodeLevelText<UnblockLevelJSON>(c.text, "Levels/Unblock/1/levelJSON", &error);
        // An empty problem string means the board must decode, so success is expected exactly when
        // its first character is the terminator.
        EXPECT_EQ(level.has_value(), *c.problem == 0) << error;
        if (*c.problem) {
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        }
    }
}

// The results have three meanings: a positive count of one-cell steps, 0 when the main block needs
// none, and -1 when no steps lead to the exit.
TEST(UnblockSolverTest, CountsTheStepsBeforeThePushIntoTheExit) {
    engine::testing::TestHost host;
    EXPECT_EQ(SolveUnblock(Example()), 0) << "the main block already lies beside the exit";
    IntMatrix one{{0, 0, 0, 0, 0, 0}, {0, 1, 3, 1, 1, 0}, {0, 6, 6, 1, 1, 99}, {0, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0}};
    // The 6s go from columns 1 and 2 to columns 3 and 4, two steps; the push into column 5 is not
    // counted.
    EXPECT_EQ(SolveUnblock(one), 2);
    // the vertical block must step down first
    IntMatrix blocked{{0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 0}, {0, 6, 6, 1, 3, 99}, {0, 1, 1, 1, 3, 0}, {0, 1, 1, 1, 1, 0},
                      {0, 0, 0, 0, 0, 0}};
    // One step takes the 3s from rows 2 and 3 to rows 3 and 4, which clears (2, 4); the main block
    // then needs two steps, 1 + 2 = 3.
    EXPECT_EQ(SolveUnblock(blocked), 3);
    IntMatrix walled{{0, 0, 0, 0, 0, 0}, {0, 6, 6, 3, 1, 0}, {0, 1, 1, 3, 1, 99}, {0, 0, 0, 0, 0, 0}};
    // A lying block moves only along its row, so the 6s in row 1 can never reach the exit in row
    // 2.
    EXPECT_EQ(SolveUnblock(walled), -1) << "the main block is in another row than the exit";
}

// A presenter's subscriptions end with it: the model's moves and the blocks' bound queries reach
// nobody once it is gone.
TEST(UnblockPresenterTest, APresenterLeavesNoSubscriptionBehind) {
    engine::testing::TestHost host;
    IntMatrix matrix = Example();
    // The matrix, model and view are made outside the inner scope so that they outlive the
    // presenter and can be inspected after its destructor has run.
    UnblockLevelModel model;
    model.Matrix = &matrix;
    auto* view = engine::GameObject::Create("Block")->AddComponent<UnblockItemView>();
    {
        UnblockItemPresenter presenter(nullptr, {engine::Ref<UnblockItemView>(view)}, nullptr, &model, {1, 1});
        // These two checks prove that the presenter did subscribe; without them the checks for
        // nothing left would also pass for one that never did.
        EXPECT_TRUE(view->GetTopMoveBound);
        EXPECT_EQ(model.OnMovedDown.size(), 1u);
    }
    // A query still bound here would call into a destroyed presenter.
    EXPECT_FALSE(view->GetTopMoveBound || view->GetBottomMoveBound || view->GetRightMoveBound || view->GetLeftMoveBound);
    // The sizes are unsigned, so a sum of 0 means that each event is empty.
    EXPECT_EQ(model.OnMovedDown.size() + model.OnMovedUp.size() + model.OnMovedLeft.size() + model.OnMovedRight.size() +
                  model.OnWin.size(),
              0u);
}

}  // namespace
