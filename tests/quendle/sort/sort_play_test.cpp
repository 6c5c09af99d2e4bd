// Ball sort played through the contract by taps only: routed by the kind's loader asset, the
// scene "GameSort" fitted by the shell's camera, tubes tapped to lift and move balls, one
// completion per level, a restart in the middle of a move that starts clean, the layout of one
// and two rows, the tutorial's gates and the levels that cannot be built.

#include "sort_support.h"
#include "tests/quendle/test_kind.h"

#include <cmath>

#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/screen_metrics.h"

namespace {

using namespace sort_test;

// The parameter is the level number handed to Load. Range(1, 45) leaves out its end, so levels 1
// to 44 run.
class SortPlayThroughTest : public SortPlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SortPlayThroughTest, TheSolverMovesTappedOnTheTubesWinTheLevelOnce) {
    Load(GetParam());
    EXPECT_EQ(shell->loadCallbacks(), 1);
    // Board() reads the balls from the built tubes and Lvl.Tubes() reads the record, so equality
    // shows that building kept every ball in its order.
    EXPECT_EQ(Board(), Manager()->Lvl.Tubes());
    PlaySolution();
    // The extra time lets the completion arrive and would also let a second one show, which the
    // one-element list below would catch.
    host.StepSeconds(1.5f);
    EXPECT_TRUE(IsSolved(Board()));
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
    // Without this check the next line would pass on 0 == 0 when no ball was ever reported.
    EXPECT_GT(picks, 0);
    EXPECT_EQ(picks, drops) << "every lifted ball is let go";
    // the won board takes no more taps
    const Tubes won = Board();
    TapTube(host, 0);
    host.StepSeconds(0.3f);
    EXPECT_EQ(Manager()->chosenContainer(), nullptr);
    EXPECT_EQ(Board(), won);
    EXPECT_EQ(shell->completions().size(), 1u);
}

// every shipped level
INSTANTIATE_TEST_SUITE_P(Levels, SortPlayThroughTest, ::testing::Range(1, 45));

// One unbroken session: each step starts from the board and the tints the step before left, so the
// steps cannot be reordered.
TEST_F(SortPlayFixture, TapsSelectCancelRefuseAndMoveAsTheRulesSay) {
    Load(1);  // [2, 2, 1] [] [1, 2, 1] of capacity 3
    ASSERT_EQ(Board(), (Tubes{{2, 2, 1}, {}, {1, 2, 1}}));
    SortPlaceContainerManager* m = Manager();
    auto tint = [](int i) { return Tube(i)->GetComponent<engine::SpriteRenderer>()->color(); };

    // The tint stays on tube 1 while tube 0 is chosen and put back; the check for white further
    // down relies on that.
    TapTube(host, 1);  // an empty tube with nothing selected: only tinted
    EXPECT_EQ(m->chosenContainer(), nullptr);
    EXPECT_EQ(tint(1), SortPlaceContainerManager::c_chosenColor);

    // Balls are listed bottom first, so back() is the top ball. Its height is read before the tap,
    // as the lift and the return are both measured against it.
    const float restY = Tube(0)->Balls().back()->transform()->position().y;
    TapTube(host, 0);
    host.StepSeconds(0.2f);
    EXPECT_EQ(m->chosenContainer(), Tube(0));
    ASSERT_EQ(m->selectedItems().size(), 1u);
    // The selection carries the colour id of the lifted ball, here the 1 on top of [2, 2, 1]. With
    // nothing selected it is -1.
    EXPECT_EQ(m->selectedRepresentation(), 1);
    EXPECT_GT(Tube(0)->Balls().back()->transform()->position().y, restY + 0.1f) << "the top ball is lifted";

    TapTube(host, 0);  // the same tube again: put back
    host.StepSeconds(0.2f);
    EXPECT_EQ(m->chosenContainer(), nullptr);
    EXPECT_EQ(m->selectedRepresentation(), -1);
    EXPECT_FLOAT_EQ(Tube(0)->Balls().back()->transform()->position().y, restY);
    EXPECT_EQ(tint(1), engine::Color::White()) << "clearing the selection clears every tint";

    // Both tops are 1, but tube 2 holds 3 balls of 3, so the room left is 0 and the colour match
    // does not help.
    TapTube(host, 0);  // onto a full tube of the same colour: nothing moves
    TapTube(host, 2);
    host.StepSeconds(0.5f);
    EXPECT_EQ(Board(), (Tubes{{2, 2, 1}, {}, {1, 2, 1}}));
    EXPECT_EQ(m->chosenContainer(), nullptr);

    // The single 1 on top of tube 0 travels, leaving [2, 2] and [1]. The third tap falls within
    // the transfer and must neither select tube 2 nor redirect the ball.
    TapTube(host, 0);  // onto the empty tube
    TapTube(host, 1);
    TapTube(host, 2);  // taps in flight change nothing
    host.StepSeconds(0.6f);
    EXPECT_EQ(Board(), (Tubes{{2, 2}, {1}, {1, 2, 1}}));
    EXPECT_EQ(m->chosenContainer(), nullptr);
    EXPECT_TRUE(m->clickIsPossible());

    // Tube 1 has room for two more, so it is the colour alone that refuses here. Both 2s are
    // lifted together because a selection takes the whole top run.
    TapTube(host, 0);  // the run of two 2s onto a tube whose top is 1: refused, nothing selected
    host.StepSeconds(0.2f);
    EXPECT_EQ(m->selectedItems().size(), 2u);
    TapTube(host, 1);
    host.StepSeconds(0.3f);
    EXPECT_EQ(m->chosenContainer(), nullptr);
    EXPECT_EQ(Board(), (Tubes{{2, 2}, {1}, {1, 2, 1}}));
    EXPECT_TRUE(shell->completions().empty());
    // Cancelled and refused selections count too: each lifted ball must be reported as dropped
    // even when the board stays as it was.
    EXPECT_EQ(picks, drops);
}

TEST_F(SortPlayFixture, ARestartDuringATransferStartsCleanAndTheRebuiltLevelPlaysToTheEnd) {
    Load(12);
    SortPlaceContainerManager* m = Manager();
    const Tubes start = Board();
    // Counted before and after the restart, so that a rebuild which created new slots instead of
    // reusing the old ones would show as a larger number.
    auto slotObjects = [m] { return m->gameObject()->GetComponentsInChildren<SortItemPlace>(true).size(); };
    const size_t pooled = slotObjects();
    auto moves = SolveSort(start, m->Lvl.maxPlaces);
    ASSERT_TRUE(moves);
    // The first move is played to its end, so the board already differs from `start` and the
    // restart has something to undo.
    PlayMove(host, moves->front());
    // the next move's balls in flight
    TapTube(host, (*moves)[1].from);
    host.StepSeconds(0.15f);
    TapTube(host, (*moves)[1].to);
    host.StepSeconds(0.1f);
    // Guards the timing above: the second tap is followed by only 0.1 s, less than the 0.4 s a
    // ball needs. If the transfer were over by now, the rest would not test an interrupted move.
    ASSERT_FALSE(m->clickIsPossible()) << "a ball is jumping";
    const int picksBefore = picks;
    // No frame is stepped between this call and the checks below, so the reset has to be complete
    // when the call returns.
    Controller()->DiscardLevel();
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(m->chosenContainer(), nullptr);
    EXPECT_TRUE(m->selectedItems().empty());
    EXPECT_EQ(m->selectedRepresentation(), -1);
    EXPECT_TRUE(m->clickIsPossible());
    EXPECT_EQ(picks, drops) << "the lifted balls were let go";
    // A transfer left running would touch the board only in later frames, hence a second look
    // after a full second.
    host.StepSeconds(1.0f);
    EXPECT_EQ(Board(), start) << "the old transfer does not go on";
    EXPECT_EQ(slotObjects(), pooled) << "the rebuild reuses the slot pool";
    // The sum over all tubes would exceed the ball count if slots from before the restart were
    // still held.
    int slots = 0;
    for (SortPlaceContainer* tube : m->PlaceContainers()) slots += tube->SlotCount();
    EXPECT_EQ(slots, static_cast<int>(m->AllSortItems().size())) << "one slot per ball";
    for (SortItem* ball : m->AllSortItems()) EXPECT_FALSE(ball->IsRaised);

    // The solution is worked out again from the rebuilt board; the moves found earlier are not
    // reused.
    PlaySolution();
    host.StepSeconds(1.5f);
    EXPECT_GT(picks, picksBefore) << "the shell hears the new balls";
    // One entry for the whole test: the restart itself must not report a completion, whether won
    // or lost.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
}

// GoogleTest finds PrintTo by argument lookup, so a failing case is shown as its level and not as
// raw bytes.
struct TutorialCase {
    int level;
    bool shown;
    friend void PrintTo(const TutorialCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class SortTutorialTest : public SortPlayFixture, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(SortTutorialTest, TheArrowShowsAMoveTheRulesAcceptOnEarlyLevelsOnly) {
    Load(GetParam().level);
    // The callback's calls are counted as well as its value kept, so an answer given twice fails
    // even if both agree.
    int answers = 0;
    bool ran = false;
    Controller()->StartTutorialIfExist([&](bool r) {
        ++answers;
        ran = r;
    });
    // Where no tutorial is due, the answer `false` has to come within the call itself, as no frame
    // is stepped before it is checked.
    if (!GetParam().shown) {
        EXPECT_FALSE(Controller()->tutorial());
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(ran);
        return;
    }
    ASSERT_TRUE(Controller()->tutorial());
    // `auto` makes a copy, so the points can still be used after the first tap has ended the
    // arrow.
    const auto points = Controller()->tutorial()->waypoints();
    ASSERT_EQ(points.size(), 2u);
    host.StepSeconds(3.0f);
    EXPECT_TRUE(host.LogContains("ScalingBack1"));
    EXPECT_TRUE(host.LogContains("ScalingBack2"));
    // doing what the arrow shows: a tap where it starts, a tap where it goes
    const Tubes before = Board();
    // The taps go to the arrow's own points and not to tubes by index, which proves that both ends
    // lie on tubes that react.
    engine::testing::Tap(host, engine::testing::WorldToScreen(points[0]));
    host.StepSeconds(0.15f);
    engine::testing::Tap(host, engine::testing::WorldToScreen(points[1]));
    host.StepSeconds(1.5f);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(ran) << "the first touch ends the arrow";
    EXPECT_NE(Board(), before) << "the move shown moves a ball";
    auto rest = SolveSort(Board(), Manager()->Lvl.maxPlaces);
    ASSERT_TRUE(rest) << "and keeps the level solvable";
    // Only level 1 is played to the end. `rest` was solved from the board after the shown move, so
    // it fits only if nothing else is moved in between.
    if (GetParam().level == 1) {
        for (const SortMove& move : *rest) PlayMove(host, move);
        host.StepSeconds(1.5f);
        EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    }
}

// Level 10 is the last below the cycle of 11.
INSTANTIATE_TEST_SUITE_P(Levels, SortTutorialTest,
                         ::testing::Values(TutorialCase{1, true}, TutorialCase{10, true}, TutorialCase{11, false}));

TEST_F(SortPlayFixture, ABoardWithoutAMoveToShowHasNoTutorialAndSaysSo) {
    Load(1);
    SortPlaceContainerManager* m = Manager();
    // both full and mixed, or already sorted
    for (const Tubes& board : {Tubes{{1, 2, 1}, {2, 1, 2}}, Tubes{{1, 1, 1}, {}, {2, 2}}}) {
        // Discard clears the old board before Initialize builds the one written into Lvl. The
        // capacity stays at level 1's 3, which is what makes [1, 2, 1] and [2, 1, 2] full.
        m->Discard();
        m->Lvl.balls = board;
        m->Initialize();
        Controller()->Tutorial();
        EXPECT_FALSE(Controller()->tutorial());
    }
    // One line for each of the two boards; the log is not cleared in between.
    EXPECT_EQ(host.LogCount("SortGameController : Tutorial skipped"), 2u);
}

TEST(SortHintTest, IsTheFirstMoveOfAShortestSolutionElseAnyAcceptedMove) {
    // level 1: the third tube is full, so its top ball cannot take the first tube's
    const Tubes level1{{2, 2, 1}, {}, {1, 2, 1}};
    auto hint = HintMove(level1, 3);
    ASSERT_TRUE(hint);
    EXPECT_GT(MovableBalls(level1, 3, *hint), 0);
    // Tops match at 1, but the third tube holds 3 of 3, so a hint going by colour alone would show
    // a refused move.
    EXPECT_EQ(MovableBalls(level1, 3, {0, 2}), 0);
    Tubes after = level1;
    ASSERT_TRUE(ApplyMove(after, 3, *hint));
    const auto rest = SolveSort(after, 3);
    ASSERT_TRUE(rest);
    // The hint plus what remains must equal the full length. Level 1 takes 4 moves, so 3 are left
    // after a good hint; a detour would leave more.
    EXPECT_EQ(rest->size() + 1, SolveSort(level1, 3)->size()) << "on a shortest way";
    // beyond the solver (tubes of more than 8), yet a move exists: the first accepted one
    EXPECT_EQ(HintMove({{1, 2}, {2, 1}, {}}, 9).value_or(SortMove{-1, -1}), (SortMove{0, 2}));
}

// `upper` and `lower` add up to `tubes`, and `upper` is 0 when there is a single row.
struct LayoutCase {
    int tubes;
    int upper, lower;
};

TEST_F(SortPlayFixture, TubesLieInOneRowUpToFourElseInTwoAndTheFieldCoversThem) {
    Load(1);
    SortPlaceContainerManager* m = Manager();
    const float safe = Controller()->cameraCalculator()->SafeAreaWidth;
    const float pad = m->XPadding();
    for (const LayoutCase& c : {LayoutCase{4, 0, 4}, {5, 1, 4}, {6, 2, 4}, {9, 4, 5}}) {
        SCOPED_TRACE(c.tubes);
        m->Discard();
        m->Lvl.balls.assign(static_cast<size_t>(c.tubes), {1});
        m->Lvl.maxPlaces = 3;
        m->Initialize();
        // The list runs through the upper row first: indexes below c.upper lie there, the rest in
        // the lower row.
        const auto tubes = m->PlaceContainers();
        ASSERT_EQ(tubes.size(), static_cast<size_t>(c.tubes));
        const float w = tubes[0]->Width;
        // The lower row is the longer one in all four cases, so it sets the width. Nine tubes give
        // at most a fifth of the safe width less one padding.
        EXPECT_LE(w, safe / static_cast<float>(c.lower) - pad + 1e-4f) << "the row fills the safe area at most";
        const float area = Controller()->cameraCalculator()->GameAreaHeight;
        // Two rows are counted as 4 widths each, 8w in all, and a single row as 5w.
        EXPECT_LE(c.upper ? 2 * w * 4 : w * 5, area) << "and fits the game area's height";
        for (SortPlaceContainer* tube : tubes) EXPECT_EQ(tube->Width, w);
        // With one row the list of bottom containers is empty, although that row is the lower one
        // in this test's counting.
        EXPECT_EQ(static_cast<int>(m->GetBottomContainers().size()), c.upper ? c.lower : 0);
        for (int i = 1; i < c.tubes; ++i) {
            // Leaves out the pair that spans the rows: with 6 tubes, index 2 starts the lower row
            // and its neighbour 1 ends the upper.
            const bool sameRow = (i < c.upper) == (i - 1 < c.upper);
            if (sameRow) {
                EXPECT_NEAR(tubes[static_cast<size_t>(i)]->transform()->position().x -
                                tubes[static_cast<size_t>(i) - 1]->transform()->position().x,
                            w + pad, 1e-4f);
            }
        }
        // The sum is not divided by the count, as positions centred on x 0 cancel out to 0 for a
        // row of any length.
        float mean = 0;
        for (int i = c.upper; i < c.tubes; ++i) mean += tubes[static_cast<size_t>(i)]->transform()->position().x;
        EXPECT_NEAR(mean, 0, 1e-3f) << "the row is centred";

        auto& getter = *engine::GameObject::Create("Getter")->AddComponent<SortGameFieldParametersGetter>();
        getter._containerManager = m;
        const engine::Vector2 size = getter.GetGameFieldSize();
        const engine::Vector2 box = m->ColliderContainerSize(), picture = m->SpriteContainerSize();
        const float widest = static_cast<float>(std::max(c.upper, c.lower));
        // Five tubes make 5 boxes and 4 gaps; the picture's excess over the box is added once,
        // half of it for each outer end.
        EXPECT_NEAR(size.x, widest * box.x + (widest - 1) * pad + picture.x - box.x, 1e-4f);
        // From the lower row's picture bottom to the upper row's top with a lifted ball's room.
        const float lift = getter.LiftAboveTubes();
        EXPECT_GT(lift, w * 0.5f);
        // Half the size either side of this centre must meet the outer edges: tubes.back() is in
        // the lower row and tubes[0] in the top one, or both in the only row.
        const float centre = getter.GetGameFieldPosition().y;
        EXPECT_EQ(getter.GetGameFieldPosition().x, 0);
        EXPECT_NEAR(centre - size.y / 2, tubes.back()->transform()->position().y - picture.y / 2, 1e-4f);
        EXPECT_NEAR(centre + size.y / 2, tubes[0]->transform()->position().y + picture.y / 2 + lift, 1e-4f);
    }
}

TEST_F(SortPlayFixture, LevelsThatCannotBeBuiltAreLoggedAndNeverWon) {
    Load(99, false);  // no such level: the board of no tubes
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("No level text at Levels/Sort/99/levelJSON"));
    EXPECT_TRUE(Manager()->PlaceContainers().empty());
    // With no tubes no colour is mixed or split, so the win rule alone could accept this board;
    // the controller must still say no.
    EXPECT_FALSE(Controller()->CheckForMatch());

    SortPlaceContainerManager* m = Manager();
    // Two hundred gaps use up the width before any tube gets a share, so Initialize has to stop
    // before it makes tubes or balls.
    m->Lvl.balls.assign(200, {1});  // too many tubes for the paddings
    m->Lvl.maxPlaces = 1;
    m->Initialize();
    EXPECT_TRUE(host.LogContains("SortPlaceContainerManager : the tubes get a width of"));
    EXPECT_TRUE(m->PlaceContainers().empty());
    EXPECT_TRUE(m->AllSortItems().empty()) << "no ball without a slot";

    m->Discard();
    // Set directly on Lvl, which skips the decoding that turns such a record down. Three of the
    // five balls are built, and the message counts tubes from 1.
    m->Lvl.balls = {{1, 1, 1, 1, 1}, {}};  // beyond the capacity, as only a bad record can say
    m->Lvl.maxPlaces = 3;
    m->Initialize();
    EXPECT_TRUE(host.LogContains("tube 1 lists more balls than its capacity 3"));
    EXPECT_EQ(m->AllSortItems().size(), 3u);
    for (SortItem* ball : m->AllSortItems()) EXPECT_NE(ball->CurrentPlace(), nullptr) << "every ball has its slot";
}

TEST_F(SortPlayFixture, ACapacityNoBoardCanShowIsALoadErrorAndLeavesTheBoardEmpty) {
    quendle_test::TestKindAssets assets;
    // The file has to be written before Load reads it. The number is the largest 32-bit int, so it
    // still parses and it is the limit of 16 that turns it down.
    assets.WriteFile("Levels/Sort/1/levelJSON.json", R"({"balls": [[1, 2], [2, 1], []], "maxPlaces": 2147483647})");
    Load(1, false);
    // A failed load still answers the shell, and only once.
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains("the capacity maxPlaces is 2147483647, more than the 16 a tube is drawn with"));
    EXPECT_TRUE(Manager()->PlaceContainers().empty());
    EXPECT_FALSE(Controller()->CheckForMatch());
}

}  // namespace
