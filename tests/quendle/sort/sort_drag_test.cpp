// The ball's own drag handlers, which the game never reaches (its balls are disabled and ignore
// ray casts): a ball made draggable is carried by touches, lands in the tube it is let go over
// when that tube has room, and otherwise goes back to the tube it came from.

#include "sort_support.h"

#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace sort_test;

enum class DropAt { EmptyTube, FullTube, Nowhere };

// Tubes are written from bottom to top, so the last number of each is the ball that can be taken.
// The expected board in after is compared once the ball has been let go.
struct DragCase {
    DropAt at;
    Tubes after;
    const char* name;
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class SortBallDragTest : public SortPlayFixture, public ::testing::WithParamInterface<DragCase> {};

// Level 1: [2, 2, 1] [] [1, 2, 1] of capacity 3. The top ball of the first tube is dragged.
TEST_P(SortBallDragTest, ABallIsCarriedByTheFingerAndLandsWhereThereIsRoom) {
    Load(1);
    ASSERT_EQ(Board(), (Tubes{{2, 2, 1}, {}, {1, 2, 1}}));
    SortItem* ball = Tube(0)->Balls().back();
    // The game leaves its balls disabled; without this call the press would not pick the ball up.
    ball->Enable();
    const int order = ball->Sr()->sortingOrder();

    const engine::Vector2 from = engine::testing::WorldToScreen(ball->transform()->position());
    engine::Vector2 to;
    switch (GetParam().at) {
        case DropAt::EmptyTube: to = engine::testing::WorldToScreen(Tube(1)->transform()->position()); break;
        case DropAt::FullTube: to = engine::testing::WorldToScreen(Tube(2)->transform()->position()); break;
        // Straight up from the ball to a height where there is no tube.
        case DropAt::Nowhere: to = {from.x, 1850}; break;
    }
    engine::testing::Press(host, from);
    // Ten equal moves, the last of which ends on the target itself, so the checks below compare
    // the held ball with to.
    for (int i = 1; i <= 10; ++i) engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(i) / 10.0f));
    // Checked while the finger is still down: the first tube has given up a slot, going from 3 to
    // 2, before it is known where the ball will land.
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(Tube(0)->SlotCount(), 2) << "the ball left its slot";
    EXPECT_EQ(ball->Sr()->sortingOrder(), order + 1) << "drawn above the others while held";
    EXPECT_EQ(ball->gameObject()->layer(), engine::LayerMask::NameToLayer("Ignore Raycast")) << "the drop finds the tube";
    const engine::Vector2 held = engine::testing::WorldToScreen(ball->transform()->position());
    EXPECT_NEAR(held.x, to.x, 2.0f) << "the ball follows the finger";
    EXPECT_NEAR(held.y, to.y, 2.0f);

    engine::testing::Release(host);
    host.Step(2);
    EXPECT_EQ(Board(), GetParam().after);
    // A ball that goes back home counts as a drop too, so all three cases expect 1.
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(ball->Sr()->sortingOrder(), order);
    ASSERT_NE(ball->CurrentContainer.get(), nullptr);
    // A ball that returns gets a slot at the top again, like one that lands in another tube, so
    // the same checks hold wherever it ended.
    SortItemPlace* top = ball->CurrentContainer->ItemPlaces().back();
    EXPECT_EQ(top->Ball(), ball) << "the ball sits in its tube's new top slot";
    EXPECT_EQ(ball->transform()->position(), top->GetPosition());
    EXPECT_EQ(ball->transform()->parent(), ball->CurrentContainer->transform());
    // Level 1 has six balls, so the slots have to add up to 6 again; a slot lost or made twice
    // during the drag would change the sum.
    int slots = 0;
    for (SortPlaceContainer* tube : Manager()->PlaceContainers()) slots += tube->SlotCount();
    EXPECT_EQ(slots, static_cast<int>(Manager()->AllSortItems().size())) << "one slot per ball";
    EXPECT_TRUE(shell->completions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, SortBallDragTest,
    ::testing::Values(DragCase{DropAt::EmptyTube, {{2, 2}, {1}, {1, 2, 1}}, "onto the empty tube"},
                      DragCase{DropAt::FullTube, {{2, 2, 1}, {}, {1, 2, 1}}, "onto a full tube: back home"},
                      DragCase{DropAt::Nowhere, {{2, 2, 1}, {}, {1, 2, 1}}, "beside every tube: back home"}));

TEST_F(SortPlayFixture, ADisabledBallIsNotCarried) {
    Load(1);
    SortItem* ball = Tube(0)->Balls().back();
    ball->Enable();
    // Enabling the ball first makes it reachable by the touch, so the flag alone has to stop the
    // drag. The log line checked below shows that the touch did arrive at the ball.
    ball->SetIsDisabled(true);  // still on a layer the touch reaches
    const engine::Vector3 at = ball->transform()->position();
    const engine::Vector2 from = engine::testing::WorldToScreen(at);
    const engine::Vector2 to = engine::testing::WorldToScreen(Tube(1)->transform()->position());
    engine::testing::Drag(host, from, to, 10);
    host.Step(2);
    EXPECT_TRUE(host.LogContains("Disabled"));
    EXPECT_EQ(Board(), (Tubes{{2, 2, 1}, {}, {1, 2, 1}}));
    // The position has to be exactly the old one: a refused drag does not move the ball even for a
    // moment that would leave it off its place.
    EXPECT_EQ(ball->transform()->position(), at);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(drops, 0);
}

}  // namespace
