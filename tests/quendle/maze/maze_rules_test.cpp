// The maze's rules: the rotator's signed angle and its clamp, the ball kept inside the walls at the
// fastest turn, the exits' drag, the restart, and the line's first contact winning once.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/input/touch_driver.h"
#include "maze_support.h"

namespace {

using namespace maze_test;

// Tests the links between a finger and a win one by one: the angle between two directions, the
// turn that a touch causes, the walls' hold on the ball, the exit's trigger, the restart and the
// line. The touch tests place the finger by an angle around the maze and press before they move,
// since only a held finger drags. The later tests leave touches out and act on bodies, triggers
// and the controller directly. Angles are in degrees, and the ball is judged in the maze's own
// coordinates while the maze turns.
struct AngleCase {
    engine::Vector2 from, to;
    float degrees;
};

class SignedAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(SignedAngleTest, IsCounterClockwisePositive) {
    EXPECT_NEAR(TapAngleRigidbody2DRotator::SignedAngle(GetParam().from, GetParam().to), GetParam().degrees, 1e-3);
}

// Length must not matter, as (0, -2) shows; opposite directions give +180 rather than -180, and a
// zero vector gives 0 instead of an undefined angle.
INSTANTIATE_TEST_SUITE_P(Cases, SignedAngleTest,
                         ::testing::Values(AngleCase{{1, 0}, {0, 1}, 90}, AngleCase{{1, 0}, {0, -2}, -90},
                                           AngleCase{{1, 0}, {-1, 0}, 180}, AngleCase{{0, 0}, {1, 0}, 0},
                                           AngleCase{{2, 2}, {1, 1}, 0}, AngleCase{{0, 1}, {1, 1}, -45}));

// A finger beside the maze at `degrees` around its centre.
engine::Vector2 Beside(MazeGameController* c, float degrees) {
    const engine::Vector3 m = c->Maze()->transform()->position();
    // The radius is 0.6 of the maze's side, just past the middle of a wall at 0.5: for a side of
    // 10 the finger at 0 degrees is 6 right of the centre and the wall 5.
    const float r = 0.6f * c->Maze()->transform()->localScale().x, a = degrees * engine::Mathf::Deg2Rad;
    return engine::testing::WorldToScreen({m.x + r * std::cos(a), m.y + r * std::sin(a), 0});
}

// The sweep is signed, while the expected turn is a size without sign; the direction is checked on
// its own.
struct ClampCase {
    int level;
    float sweep;
    float turned;
};

class RotatorClampTest : public MazeFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(RotatorClampTest, OneSweepTurnsTheMazeByItUpToTheLimit) {
    Load(GetParam().level);
    MazeGameController* c = Controller();
    auto* rb = c->Maze()->GetComponent<engine::Rigidbody2D>();
    engine::testing::Press(host, Beside(c, 10));
    // A press alone must only start the drag, not turn the maze towards the finger.
    host.Step(3);
    ASSERT_TRUE(Rotator()->isDragging());
    const float before = rb->rotation();
    EXPECT_EQ(before, 0.0f) << "holding still turns nothing";
    engine::testing::MoveTo(host, Beside(c, 10 + GetParam().sweep));
    // Several steps follow a single move, so the part above the limit must be dropped and not
    // carried over: a sweep of 30 stays at 6 instead of growing towards 30.
    host.Step(6);
    EXPECT_NEAR(std::fabs(rb->rotation() - before), GetParam().turned, 1e-3);
    // Equal signs give a positive product: a sweep of -30 with a rotation of -6 gives 180.
    EXPECT_GE(rb->rotation() * GetParam().sweep, 0.0f) << "the maze turns with the finger";
    engine::testing::Release(host);
    host.Step(2);
    EXPECT_FALSE(Rotator()->isDragging());
}

// Levels 1 and 45 expect the same limit of 6 degrees, so it must not depend on the level.
INSTANTIATE_TEST_SUITE_P(Cases, RotatorClampTest,
                         ::testing::Values(ClampCase{1, 2, 2}, ClampCase{1, -4, 4}, ClampCase{1, 30, 6}, ClampCase{1, -30, 6},
                                           ClampCase{45, 30, 6}, ClampCase{45, -1, 1}));

class MazeContainmentTest : public MazeFixture, public ::testing::WithParamInterface<int> {};

// A finger whirling around the maze as fast as it can, changing direction at random: the ball stays
// inside the walls, or leaves only through the exit.
TEST_P(MazeContainmentTest, TheBallNeverLeavesButByTheExitAtTheFastestTurn) {
    Load(GetParam());
    engine::Ref<MazeGameController> c(Controller());
    const MazeLayout layout = *c->layout();
    // Seeding with the level makes a failing run repeat exactly.
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    float phi = 0, direction = 1;
    engine::testing::Press(host, Beside(c.get(), phi));
    for (int frame = 0; frame < 60 * 40 && c && !c->levelCompleted(); ++frame) {
        if (frame % 45 == 0) direction = rng() % 2 ? 1.0f : -1.0f;
        // 12 degrees a frame is twice the 6 degrees the clamp cases allow.
        phi += direction * 12.0f;
        engine::testing::MoveTo(host, Beside(c.get(), phi));
        const engine::Vector2 at = BallLocal(c.get());
        if (layout.Contains(at)) continue;
        // Out: only across the exit's opening.
        const engine::Vector2 gap = layout.CenterOf(layout.exit);
        // The distance is taken from the exit cell's centre, half a cell from its opening, which
        // leaves about one cell for the ball's movement in the frame it got out. With cells of
        // 0.25 the bound is 0.425.
        ASSERT_LT((at - gap).Magnitude(), 1.5f * layout.CellSize() + 0.05f) << "frame " << frame << " at " << at.x << ", " << at.y;
        // Only the place where the ball leaves matters here, so its fall is not followed.
        break;
    }
    engine::testing::Release(host);
}

INSTANTIATE_TEST_SUITE_P(Levels, MazeContainmentTest, ::testing::Values(3, 20, 45));

TEST_F(MazeFixture, EachExitPassedHalvesTheBallsDragAndOtherCollidersAreIgnored) {
    Load(1, false);
    MazeGameController* c = Controller();
    ASSERT_EQ(c->MazeMb()->Exits().size(), 1u);
    MazeExit* exit = c->MazeMb()->Exits()[0].get();
    int passed = 0;
    exit->OnBallPassed.Add([&] { ++passed; });
    auto* rb = c->Ball()->GetComponent<engine::Rigidbody2D>();
    const float drag = rb->drag();
    auto* ballCollider = c->Ball()->GetComponent<engine::CircleCollider2D>();
    auto* other = engine::GameObject::Create("Box")->AddComponent<engine::BoxCollider2D>();
    // The trigger is called by hand, without physics. Starting from a drag of 8, the box leaves 8
    // and the two ball passes give 4 and then 2, a quarter of the start.
    exit->OnTriggerEnter2D(other);
    exit->OnTriggerEnter2D(ballCollider);
    exit->OnTriggerEnter2D(ballCollider);
    EXPECT_FLOAT_EQ(rb->drag(), drag * 0.25f);
    EXPECT_EQ(passed, 2);
}

TEST_F(MazeFixture, ARestartPutsTheMazeUprightAndTheBallAtRestOnItsStart) {
    Load(20);
    MazeGameController* c = Controller();
    auto* maze = c->Maze()->GetComponent<engine::Rigidbody2D>();
    auto* ball = c->Ball()->GetComponent<engine::Rigidbody2D>();
    for (int i = 0; i < 30; ++i) {
        // Thirty turns of 2 degrees tilt the maze by 60, enough to set the ball rolling; the check
        // after the loop makes sure the restart has some speed to clear.
        maze->MoveRotation(maze->rotation() + 2);
        host.Step(1);
    }
    ASSERT_GT(ball->velocity().Magnitude(), 0.1f);
    c->DiscardLevel();
    // The speeds are read before any step, because one step of gravity would already make them
    // nonzero.
    EXPECT_EQ(ball->velocity().Magnitude(), 0.0f);
    EXPECT_EQ(ball->angularVelocity(), 0.0f);
    host.Step(1);
    EXPECT_NEAR(maze->rotation(), 0, 1e-3);
    const engine::Vector3 start = c->MazeMb()->BallPos()->position();
    // Only x is compared, since the ball has begun to fall by now and its y may differ.
    EXPECT_NEAR(c->Ball()->transform()->position().x, start.x, 1e-3);
    EXPECT_LT(ball->velocity().Magnitude(), 0.5f) << "one step of falling from rest";
}

TEST_F(MazeFixture, TheFirstContactWithTheLineWinsAndLaterOnesDoNothing) {
    Load(1, false);
    MazeGameController* c = Controller();
    const engine::Vector3 line = c->BotLine()->transform()->position();
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* box = engine::GameObject::Create("Falling");
        // The second box falls half a unit to the side, clear of the first one, so that it meets
        // the line itself. Plain boxes are used because the line must react to a contact that is
        // not the ball's.
        box->transform()->SetPosition({line.x + 0.5f * static_cast<float>(i), line.y + 0.5f, 0});
        box->AddComponent<engine::Rigidbody2D>();
        box->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.2f});
        host.StepSeconds(1.5f);
    }
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
    EXPECT_TRUE(c->MazeMb()->IsDisabled);
}

}  // namespace
