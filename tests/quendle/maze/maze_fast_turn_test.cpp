// The maze turned faster than any finger on the tablet, over every shipped level: one way, the
// other, reversing at random, and with a second finger going down and up. The ball stays inside
// the walls, leaves only through the exit, and once out falls within the field onto the line.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/input/touch_driver.h"
#include "maze_support.h"

namespace {

using namespace maze_test;

constexpr int kLevels = 45;
// A finger's sweep around the maze in one frame: far past the rotator's limit, so every step turns
// the maze as fast as it can turn.
constexpr float kSweep = 40;

enum class Fingers { Clockwise, CounterClockwise, Reversing, SecondFinger };

struct Pattern {
    const char* name;
    Fingers fingers;
};

constexpr Pattern kPatterns[] = {{"clockwise", Fingers::Clockwise},
                                 {"counter-clockwise", Fingers::CounterClockwise},
                                 {"reversing", Fingers::Reversing},
                                 {"second finger", Fingers::SecondFinger}};

class MazeTabletFixture : public MazeFixture {
protected:
    MazeTabletFixture() : MazeFixture({.screen_width = 1536, .screen_height = 2048}) {}
};

class MazeFastTurnTest : public MazeTabletFixture, public ::testing::WithParamInterface<int> {
protected:
    // A point beside the maze at `degrees` around its centre.
    engine::Vector2 Beside(float degrees) {
        MazeGameController* c = Controller();
        const engine::Vector3 m = c->Maze()->transform()->position();
        const float r = 0.6f * c->Maze()->transform()->localScale().x, a = degrees * engine::Mathf::Deg2Rad;
        return engine::testing::WorldToScreen({m.x + r * std::cos(a), m.y + r * std::sin(a), 0});
    }

    // Checks the ball after a frame: inside the walls; or out, having left by the exit, within the
    // field. Counts the frames it has been out.
    void CheckBall(const Pattern& p, int frame) {
        MazeGameController* c = Controller();
        const MazeLayout& layout = *c->layout();
        const engine::Vector2 local = BallLocal(c);
        if (outFrames == 0 && layout.Contains(local)) return;
        if (outFrames++ == 0) {
            const engine::Vector2 gap = layout.CenterOf(layout.exit);
            ASSERT_LT((local - gap).Magnitude(), 1.5f * layout.CellSize() + 0.05f)
                << p.name << ": through a wall at frame " << frame << ", at " << local.x << ", " << local.y;
            return;
        }
        const engine::Vector3 ball = c->Ball()->transform()->position();
        const engine::Vector2 size = c->GetGameFieldSize(), at = c->GetGameFieldPosition();
        EXPECT_LE(std::fabs(ball.x - at.x), size.x / 2 + 1e-3f) << p.name << ": thrown off the field's side";
        EXPECT_LE(ball.y, at.y + size.y / 2 + 1e-3f) << p.name << ": thrown over the field";
        ASSERT_LT(outFrames, 3 * 60) << p.name << ": out of the maze and not caught by the line";
    }

    int outFrames = 0;
};

TEST_P(MazeFastTurnTest, TheBallStaysInsideOrFallsOntoTheLine) {
    for (const Pattern& p : kPatterns) {
        Load(GetParam());
        engine::Ref<MazeGameController> c(Controller());
        ASSERT_NE(c->Maze(), nullptr);
        std::mt19937 rng(static_cast<unsigned>(GetParam() * 4 + static_cast<int>(p.fingers)));
        outFrames = 0;
        float first = 0, second = 180, way = p.fingers == Fingers::Clockwise ? -1.0f : 1.0f;
        bool firstDown = true, secondDown = false;
        engine::testing::Press(host, Beside(first));
        for (int frame = 0; frame < 5 * 60 && c && !c->levelCompleted(); ++frame) {
            if (p.fingers >= Fingers::Reversing && rng() % 20 == 0) way = -way;
            if (p.fingers == Fingers::SecondFinger && rng() % 15 == 0) {
                // The second finger goes down or up; now and then the first lifts and comes back.
                if (secondDown && rng() % 3 == 0) {
                    firstDown ? engine::testing::Release(host, 0) : engine::testing::Press(host, Beside(first), 0);
                    firstDown = !firstDown;
                } else {
                    secondDown ? engine::testing::Release(host, 1) : engine::testing::Press(host, Beside(second), 1);
                    secondDown = !secondDown;
                }
            }
            first += way * kSweep;
            second -= way * kSweep;
            if (secondDown) engine::testing::MoveTo(host, Beside(second), 1);
            if (firstDown) engine::testing::MoveTo(host, Beside(first), 0);
            if (!firstDown && !secondDown) {
                engine::testing::Press(host, Beside(first), 0);
                firstDown = true;
            }
            ASSERT_NO_FATAL_FAILURE(CheckBall(p, frame)) << "level " << GetParam();
        }
        if (firstDown) engine::testing::Release(host, 0);
        if (secondDown) engine::testing::Release(host, 1);
        if (outFrames > 0) {
            EXPECT_TRUE(c && c->levelCompleted()) << p.name << " on level " << GetParam();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MazeFastTurnTest, ::testing::Range(1, kLevels + 1));

// The fault as seen on the tablet's first level: spun fast either way, the maze flings the ball
// out of its exit far faster than it falls; it lands on the line and the level completes.
TEST_F(MazeTabletFixture, ABallFlungOutOfTheExitLandsOnTheLine) {
    Load(1);
    engine::Ref<MazeGameController> c(Controller());
    const engine::Vector3 m = c->Maze()->transform()->position();
    const float r = 0.6f * c->Maze()->transform()->localScale().x;
    auto at = [&](float degrees) {
        const float a = degrees * engine::Mathf::Deg2Rad;
        return engine::testing::WorldToScreen({m.x + r * std::cos(a), m.y + r * std::sin(a), 0});
    };
    float phi = 0, way = 1;
    std::mt19937 rng(309);
    engine::testing::Press(host, at(phi));
    bool out = false;
    float fastest = 0;
    for (int frame = 0; frame < 60 * 60 && c && !c->levelCompleted(); ++frame) {
        if (frame % (10 + static_cast<int>(rng() % 40)) == 0) way = rng() % 2 ? 1.0f : -1.0f;
        phi += way * kSweep;
        engine::testing::MoveTo(host, at(phi));
        auto* ball = c->Ball()->GetComponent<MazeBall>();
        if (ball->IsOut() && !out) {
            out = true;
            fastest = c->Ball()->GetComponent<engine::Rigidbody2D>()->velocity().Magnitude();
        }
    }
    engine::testing::Release(host);
    ASSERT_TRUE(out) << "the spin never threw the ball out";
    EXPECT_TRUE(c && c->levelCompleted()) << "thrown out at " << fastest;
    EXPECT_TRUE(host.LogContains("MazeBall : out of the maze"));
}

}  // namespace
