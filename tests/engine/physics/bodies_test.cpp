/*
 * Checks that bodies, transforms and collider shapes stay in step with each other, then runs a
 * long simulation of a ball in a turning maze. Changes made through a transform or a collider
 * reach the simulation at the next host.Step(), so the tests change something, step, and compare
 * positions or query points. The host runs one physics step a frame, which lets a count of frames
 * stand for simulated time. Most expected values are plain geometry: the top of a surface plus the
 * half height or radius of what rests on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

class BodiesTest : public ::testing::Test {
protected:
    engine::testing::TestHost host{OneStepPerFrame()};
};

}  // namespace

TEST_F(BodiesTest, BodyAndTransformFollowEachOtherUnderAScaledParent) {
    Box("ground", {0, 0}, {40, 1});
    GameObject* parent = Spawn("parent", {1, 2});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* crate = GameObject::Create("crate", parent->transform());
    crate->transform()->SetLocalPosition({0, 3, 0});  // world (1, 8)
    auto* rb = crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>();  // 1 x 1 locally, 2 x 2 in the world

    host.StepSeconds(3);
    // Resting on the ground's top (0.5) with its scaled half height (1) below its centre.
    Vector3 world = crate->transform()->position();
    EXPECT_NEAR(world.y, 1.5f, 0.03f);
    EXPECT_NEAR(world.x, 1, 1e-3f);
    EXPECT_NEAR(rb->position().y, world.y, 1e-5f);
    // The parent sits at y = 2 with scale 2, so a world height of 1.5 must be written back as (1.5
    // - 2) / 2 = -0.25 locally.
    EXPECT_NEAR(crate->transform()->localPosition().y, (world.y - 2) / 2, 1e-5f);
    // The scaled box spans x 0 to 2 and y 0.5 to 2.5. This point near its corner would be missed
    // if the shape had kept its unscaled 1 x 1 size.
    EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 2.4f}), crate->GetComponent<Collider2D>());

    // Moving the transform moves the body at the next step.
    crate->transform()->SetLocalPosition({2, 5, 0});  // world (5, 12)
    host.Step();
    EXPECT_NEAR(rb->position().x, 5, 1e-4f);
    // Looser than x, because gravity acts during that step too: about 9.81 * 0.02 * 0.02 = 0.004.
    EXPECT_NEAR(rb->position().y, 12, 0.01f);

    // Rotating the transform turns the body; the shape turns with it.
    crate->transform()->SetLocalEulerAngles({0, 0, 45});
    // Without gravity or speed the body stays where it is, so the step changes nothing but the
    // angle.
    rb->SetGravityScale(0);
    rb->SetVelocity({});
    host.Step();
    EXPECT_NEAR(rb->rotation(), 45, 1e-3f);
    Vector2 p = rb->position();
    // Unturned, the box would end at 1 along x, so a hit at 1.35 proves the turn.
    EXPECT_NE(Physics2D::OverlapPoint(p + Vector2{1.35f, 0}), nullptr)
        << "a turned 2x2 box reaches 1.41 along x";
    // The turned box is the diamond |x| + |y| <= 1.41. This point sums to 1.8 and lies outside,
    // though the unturned square would hold it.
    EXPECT_EQ(Physics2D::OverlapPoint(p + Vector2{0.9f, 0.9f}), nullptr);
}

TEST_F(BodiesTest, KinematicMoveArrivesInOneStepAndKeepsItsVelocity) {
    GameObject* go = Spawn("platform", {0, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    go->AddComponent<BoxCollider2D>()->SetSize({2, 0.5f});
    host.Step();

    rb->MovePosition({1, 0.5f});
    rb->MoveRotation(350);  // the short way: -10 degrees
    host.Step();
    EXPECT_NEAR(rb->position().x, 1, 1e-4f);
    EXPECT_NEAR(rb->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(rb->rotation(), 350), 0, 1e-3f);
    // The body's angle is not wrapped into 0..360: from 0 it goes to -10. The comparisons with 350
    // therefore go through DeltaAngle, which takes the two as equal.
    EXPECT_NEAR(rb->rotation(), -10, 1e-3f);
    EXPECT_NEAR(go->transform()->position().x, 1, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(go->transform()->eulerAngles().z, 350), 0, 1e-3f);
    // The move needs a speed of 50 units a second along x for one step; none of it may be left on
    // the body afterwards.
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0}));
    EXPECT_EQ(rb->angularVelocity(), 0);

    host.Step();
    EXPECT_NEAR(rb->position().x, 1, 1e-4f) << "it does not keep moving";
}

TEST_F(BodiesTest, MassIsKeptWhenTheShapeChanges) {
    struct Case {
        float mass;
        Vector2 size;
    };
    for (Case c : {Case{1, {1, 1}}, Case{2, {3, 1}}, Case{0.5f, {0.2f, 0.2f}}}) {
        SCOPED_TRACE(c.mass);
        GameObject* go = Spawn("body", {0, 10});
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetMass(c.mass);
        auto* box = go->AddComponent<BoxCollider2D>();
        host.Step();
        // Resizing after the mass was set is the point of the test: a mass derived anew from the
        // area would make the 3 x 1 box three times as heavy.
        box->SetSize(c.size);
        host.Step();
        rb->AddForce({4, 0}, ForceMode2D::Impulse);
        // An impulse changes the velocity at once, without a step: 4 / 1 = 4, 4 / 2 = 2 and 4 /
        // 0.5 = 8.
        EXPECT_NEAR(rb->velocity().x, 4 / c.mass, 1e-4f);
        // Each case spawns at the same place, so the old body has to be gone before the next one
        // appears.
        DestroyImmediate(go);
    }
    GameObject* go = Spawn("body", {0, 10});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetMass(-1);
    // The refused value leaves the default mass of 1 in place.
    EXPECT_EQ(rb->mass(), 1);
    EXPECT_TRUE(host.LogContains("Rigidbody2D : mass must be positive"));
}

TEST_F(BodiesTest, ReshapedPolygonCarriesTheBallWhereItNowIs) {
    auto* floor = Spawn("floor", {0, 0})->AddComponent<PolygonCollider2D>();
    floor->SetPoints({{-4, -1}, {4, -1}, {4, 0}, {-4, 0}});
    CircleCollider2D* ball = Ball("ball", {1, 2}, 0.5f);
    host.StepSeconds(2);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);

    // Lowered: the ball drops to the new top.
    floor->SetPoints({{-4, -3}, {4, -3}, {4, -2}, {-4, -2}});
    host.StepSeconds(2);
    EXPECT_NEAR(ball->transform()->position().y, -1.5f, 0.03f);

    // A concave valley (more points than one convex part holds): the ball rolls to its bottom.
    floor->SetPoints({{-4, -4},
                      {4, -4},
                      {4, 0},
                      {3, -0.5f},
                      {2, -1.2f},
                      {1, -1.8f},
                      {0, -2},
                      {-1, -1.8f},
                      {-2, -1.2f},
                      {-3, -0.5f},
                      {-4, 0}});
    // Placed over the right slope: the surface at x = 2.5 is at about -0.85 and the ball's
    // underside at 0, so it starts clear of the new shape.
    ball->transform()->SetPosition({2.5f, 0.5f, 0});
    host.StepSeconds(8);
    Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 0, 0.3f);
    EXPECT_NEAR(p.y, -1.5f, 0.1f);
    EXPECT_TRUE(ball->IsTouching(floor));
    EXPECT_EQ(Physics2D::OverlapPoint({0, -2.5f}), floor);
    // Inside the convex hull of the points but outside the polygon, so a hit here would mean the
    // valley had been filled in.
    EXPECT_EQ(Physics2D::OverlapPoint({2.5f, -0.3f}), nullptr) << "above the valley's slope";
}

namespace {

// Turns its kinematic body by up to 90 degrees a second, changing direction now and then.
class MazeTurner : public Component {
public:
    // Summed without wrapping, so it may pass 180 or go below zero; the test compares it through
    // DeltaAngle.
    float angle = 0;
    double time = 0;
    void FixedUpdate() override {
        float dt = Time::fixedDeltaTime();
        time += dt;
        // The weights 0.6 and 0.4 add up to 1, which bounds the speed at 90 degrees a second, or
        // 1.8 degrees a step. The two different rates make the reversals irregular.
        float speed =
            90.0f * static_cast<float>(std::sin(time * 0.9) * 0.6 + std::sin(time * 0.23) * 0.4);
        angle += speed * dt;
        GetComponent<Rigidbody2D>()->MoveRotation(angle);
    }
};

struct MazeCase {
    const char* name;
    bool edges;
};

class MazeTest : public BodiesTest, public ::testing::WithParamInterface<MazeCase> {};

}  // namespace

TEST_P(MazeTest, BallStaysInsideATurningMaze) {
    constexpr float kHalf = 2;  // inner half size
    constexpr float kWall = 0.3f;
    constexpr float kRadius = 0.25f;
    GameObject* maze = Spawn("maze", {0, 0}, LayerMask::NameToLayer("LabyrinthWalls"));
    auto* rb = maze->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* turner = maze->AddComponent<MazeTurner>();
    if (GetParam().edges) {
        // The first point is repeated at the end to close the square. The second edge is the
        // spine, a wall without thickness from the floor up to y = 0.5.
        maze->AddComponent<EdgeCollider2D>()->SetPoints(
            {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}, {-kHalf, -kHalf}});
        maze->AddComponent<EdgeCollider2D>()->SetPoints({{0, -kHalf}, {0, 0.5f}});
    } else {
        // With o = 2.15 the inner faces of the walls lie at exactly 2, and len = 4.6 makes the
        // walls overlap at the corners, leaving no gap there.
        const float o = kHalf + kWall / 2, len = 2 * kHalf + 2 * kWall;
        Box("south", {0, -o}, {len, kWall}, 0, maze->transform());
        Box("north", {0, o}, {len, kWall}, 0, maze->transform());
        Box("west", {-o, 0}, {kWall, len}, 0, maze->transform());
        Box("east", {o, 0}, {kWall, len}, 0, maze->transform());
        // Centre -0.75 and height 2.5 span y from -2 to 0.5, the same as the edge version. The
        // opening of 1.5 above it lets the ball, 0.5 across, pass to the other side.
        Box("spine", {0, -0.75f}, {kWall, 2.5f}, 0, maze->transform());
    }
    CircleCollider2D* ball = Ball("ball", {1, 1}, kRadius);
    ball->attachedRigidbody()->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);

    // The ball's centre can come no nearer to a wall than its radius: 2 - 0.25 = 1.75, plus 0.02
    // of slack for contact overlap.
    const float limit = kHalf - kRadius + 0.02f;
    float min_x = 0, max_x = 0, worst = 0;
    // 10000 steps of 0.02 s are 200 simulated seconds.
    for (int step = 0; step < 10000; ++step) {
        host.Step();
        // The walls turn, so the distance to them has to be measured in the maze's own space.
        Vector3 local = maze->transform()->InverseTransformPoint(ball->transform()->position());
        float d = Vector2(ball->transform()->position()).Magnitude();
        worst = std::max({worst, std::fabs(local.x), std::fabs(local.y)});
        // The distance from the centre does not depend on the maze's angle, so it catches an
        // escape even if the transform were wrong. The farthest allowed spot is a corner, about
        // 1.41 * 1.77 = 2.5.
        ASSERT_LE(d, std::sqrt(2.0f) * limit) << "escaped at step " << step;
        ASSERT_LE(std::fabs(local.x), limit) << "through a wall at step " << step;
        ASSERT_LE(std::fabs(local.y), limit) << "through a wall at step " << step;
        min_x = std::min(min_x, local.x);
        max_x = std::max(max_x, local.x);
    }
    // Having been on both sides of the spine shows that the ball really moved about; a ball at
    // rest would pass the limits above for free.
    EXPECT_LT(min_x, -1) << "the ball went round the spine";
    EXPECT_GT(max_x, 1);
    EXPECT_NEAR(Mathf::DeltaAngle(maze->transform()->eulerAngles().z, turner->angle), 0, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(rb->rotation(), turner->angle), 0, 0.01f);
    RecordProperty("worst", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Walls, MazeTest,
                         ::testing::Values(MazeCase{"Boxes", false}, MazeCase{"Edges", true}),
                         [](const auto& info) { return std::string(info.param.name); });
