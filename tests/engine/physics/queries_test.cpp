/*
 * Places named colliders in a scene and compares what Physics2D raycasts and overlap queries
 * return with lists of names. A shared fixture owns the test host; the overlap cases add
 * parameters to it and run both the list and the single-result form of a query on one scene. The
 * tests cover order, layer masks, triggers, starting points inside a collider, and transforms
 * changed between steps. The query switches for triggers and starting points are static settings
 * on Physics2D, so a test that changes one changes it for the queries that follow.
 */
#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

class QueriesTest : public ::testing::Test {
protected:
    engine::testing::TestHost host{OneStepPerFrame()};
};

}  // namespace

TEST_F(QueriesTest, RaycastAllIsOrderedByDistanceAndHonoursMaskAndTriggers) {
    // Made out of order on purpose.
    Box("far", {8, 0}, {1, 1});
    Box("near", {2, 0}, {1, 1});
    // Layer 2 is outside the default mask, so this box is missing from the default results
    // although the ray passes through it.
    Box("ignored", {3.5f, 0}, {0.5f, 0.5f}, 2);
    Box("mid", {5, 0}, {1, 1}, LayerMask::NameToLayer("GridRayTarget"));
    Box("sensor", {6.5f, 0}, {1, 1})->SetIsTrigger(true);
    // A concave outline the ray crosses through several of its convex parts: one hit.
    auto* u = Spawn("u", {11, 0})->AddComponent<PolygonCollider2D>();
    u->SetPoints(
        {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}});
    host.Step();

    auto names = [](const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->name());
        return out;
    };
    // At y = -0.75 the ray passes under the boxes, whose lower edges are at -0.5 or higher, and
    // meets the u's base, which spans -1 to -0.5.
    auto hits = Physics2D::RaycastAll({0, -0.75f}, {1, 0}, 20);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"u"})) << "only the u's base is that low";

    hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 20);
    ASSERT_EQ(names(hits), (std::vector<std::string>{"near", "mid", "sensor", "far", "u"}));
    // Distances run to the left faces: a box one unit wide centred at 2 is met at 1.5. The u is
    // met at 10, the outer side of its left arm; its right arm adds no second hit.
    const float expected_distance[] = {1.5f, 4.5f, 6, 7.5f, 10};
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(hits[i].collider->name());
        EXPECT_NEAR(hits[i].distance, expected_distance[i], 0.01f);
        // The fraction is the distance over the ray's length of 20, so near gives 1.5 / 20 =
        // 0.075.
        EXPECT_NEAR(hits[i].fraction, expected_distance[i] / 20, 1e-3f);
        EXPECT_NEAR(hits[i].point.x, expected_distance[i], 0.01f);
        EXPECT_NEAR(hits[i].normal.x, -1, 1e-4f);
        EXPECT_EQ(hits[i].transform, hits[i].collider->transform());
    }

    RaycastHit2D first = Physics2D::Raycast({0, 0}, {2, 0});  // direction need not be unit length
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->name(), "near");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));

    // A length of 5 reaches mid at 4.5 but stops before sensor at 6.
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 5)),
              (std::vector<std::string>{"near", "mid"}));
    EXPECT_EQ(
        names(Physics2D::RaycastAll({0, 0}, {1, 0}, 20, LayerMask::GetMask({"GridRayTarget"}))),
        (std::vector<std::string>{"mid"}));
    // The full mask brings in the box on layer 2, whose near face at 3.25 puts it between near and
    // mid.
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 20, Physics2D::AllLayers)),
              (std::vector<std::string>{"near", "ignored", "mid", "sensor", "far", "u"}));

    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 20)),
              (std::vector<std::string>{"near", "mid", "far", "u"}));
    // Turned back on so that the checks below run with triggers counted again.
    Physics2D::SetQueriesHitTriggers(true);

    // Starting inside a collider hits it at the origin, unless switched off.
    RaycastHit2D inside = Physics2D::Raycast({2, 0}, {1, 0}, 20);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider->name(), "near");
    EXPECT_EQ(inside.distance, 0);
    // There is no surface to take a normal from at the origin, so the hit reports the reverse of
    // the ray's direction.
    EXPECT_EQ(inside.normal, (Vector2{-1, 0}));
    Physics2D::SetQueriesStartInColliders(false);
    // With the switch off, near is skipped because the ray starts in its middle, and the next
    // collider along the ray is returned.
    EXPECT_EQ(Physics2D::Raycast({2, 0}, {1, 0}, 20).collider->name(), "mid");
}

namespace {

enum class Shape { Point, Circle, Box };

struct OverlapCase {
    const char* name;
    Shape shape;
    Vector2 at;
    // Used in full by box queries, as a radius in x by circle queries, and ignored by point
    // queries.
    Vector2 size;  // circle: x is the radius
    float angle;
    int mask;
    std::vector<std::string> expected;
};

// Inherits the host from the fixture and takes the case through the parameter interface, so both
// kinds of test share one setup.
class OverlapTest : public QueriesTest, public ::testing::WithParamInterface<OverlapCase> {};

// A mask with bit 8 set, matching layer 8, on which the circle b is spawned.
const int kGridS = 1 << 8;

}  // namespace

// Along the x axis a covers -1 to 1 and b covers 2 to 4, leaving a gap from 1 to 2 that several
// cases probe. A circle at 1.5 with radius 0.6 reaches 0.9 and 2.1 and touches both; with radius
// 0.3 it touches neither. A box 0.8 wide spans 1.1 to 1.9, but turned by 45 degrees its half
// diagonal of about 0.57 reaches both. No step is run first, so the queries must see colliders
// just created.
TEST_P(OverlapTest, FindsTheCollidersTheMaskAllows) {
    Box("a", {0, 0}, {2, 2});
    auto* b = Spawn("b", {3, 0}, 8)->AddComponent<CircleCollider2D>();
    b->SetRadius(1);
    Box("c", {0, 0}, {1, 1}, 2);  // Ignore Raycast
    Box("t", {-3, 0}, {2, 2})->SetIsTrigger(true);
    // This box and the next two cover the origin, so they would appear in the point results there
    // if a disabled collider, an inactive object or an unsimulated body still counted.
    Box("off", {0, 0}, {4, 4})->SetEnabled(false);
    Box("sleeping", {0, 0}, {4, 4})->gameObject()->SetActive(false);
    auto* ghost = Box("ghost", {0, 0}, {4, 4});
    ghost->gameObject()->AddComponent<Rigidbody2D>()->SetSimulated(false);

    const OverlapCase& p = GetParam();
    std::vector<Collider2D*> found;
    switch (p.shape) {
        case Shape::Point:
            found = Physics2D::OverlapPointAll(p.at, p.mask);
            break;
        case Shape::Circle:
            found = Physics2D::OverlapCircleAll(p.at, p.size.x, p.mask);
            break;
        case Shape::Box:
            found = Physics2D::OverlapBoxAll(p.at, p.size, p.angle, p.mask);
            break;
    }
    EXPECT_EQ(Names(found), p.expected);
    Collider2D* one = nullptr;
    switch (p.shape) {
        case Shape::Point:
            one = Physics2D::OverlapPoint(p.at, p.mask);
            break;
        case Shape::Circle:
            one = Physics2D::OverlapCircle(p.at, p.size.x, p.mask);
            break;
        case Shape::Box:
            one = Physics2D::OverlapBox(p.at, p.size, p.angle, p.mask);
            break;
    }
    // The single form must agree with the first entry of the list, and return null when the list
    // is empty. With several matches in these cases that is the collider created earliest.
    EXPECT_EQ(one ? one->name() : std::string(),
              p.expected.empty() ? std::string() : p.expected.front());
}

constexpr int kDefault = Physics2D::DefaultRaycastLayers;
constexpr int kAll = Physics2D::AllLayers;
constexpr int kIgnore = Physics2D::IgnoreRaycastLayer;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Queries, OverlapTest,
    ::testing::Values(
        OverlapCase{"PointSkipsIgnoreRaycast", Shape::Point, {0, 0}, {}, 0, kDefault, {"a"}},
        OverlapCase{"PointAllLayers", Shape::Point, {0, 0}, {}, 0, kAll, {"a", "c"}},
        OverlapCase{"PointOnlyIgnoreRaycast", Shape::Point, {0.4f, 0.4f}, {}, 0, kIgnore, {"c"}},
        OverlapCase{"PointInCircle", Shape::Point, {3, 0.9f}, {}, 0, kDefault, {"b"}},
        OverlapCase{"PointOutsideCircle", Shape::Point, {3.8f, 0.8f}, {}, 0, kDefault, {}},
        OverlapCase{"PointMaskedOut", Shape::Point, {3, 0}, {}, 0, 1, {}},
        OverlapCase{"PointInTrigger", Shape::Point, {-3, 0}, {}, 0, kDefault, {"t"}},
        OverlapCase{"CircleAcrossTwo", Shape::Circle, {1.5f, 0}, {0.6f, 0}, 0, kDefault, {"a", "b"}},
        OverlapCase{"CircleOnlyGridS", Shape::Circle, {1.5f, 0}, {0.6f, 0}, 0, kGridS, {"b"}},
        OverlapCase{"CircleInTheGap", Shape::Circle, {1.5f, 0}, {0.3f, 0}, 0, kDefault, {}},
        OverlapCase{"BoxInTheGap", Shape::Box, {1.5f, 0}, {0.8f, 0.8f}, 0, kDefault, {}},
        OverlapCase{"TurnedBoxReachesBoth", Shape::Box, {1.5f, 0}, {0.8f, 0.8f}, 45, kDefault, {"a", "b"}},
        OverlapCase{"WideBoxAll", Shape::Box, {0, 0}, {7, 0.2f}, 0, kAll, {"a", "b", "c", "t"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(QueriesTest, TriggersCanBeLeftOutOfQueries) {
    Box("t", {0, 0}, {2, 2})->SetIsTrigger(true);
    Box("solid", {0, 0}, {1, 1});
    // The trigger is larger and created first, so it would lead both lists if the switch did not
    // apply to overlap queries.
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"solid"}));
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 3)), (std::vector<std::string>{"solid"}));
}

// No step follows the moves, so the queries themselves have to pick up the changed transforms.
TEST_F(QueriesTest, QueriesSeeTransformsMovedSinceTheLastStep) {
    GameObject* parent = Spawn("parent", {0, 0});
    Box("child", {0, 0}, {1, 1}, 0, parent->transform());
    auto* ball = Ball("ball", {5, 5}, 0.5f);
    host.Step();
    ASSERT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"child"}));

    // Moving a parent moves its static colliders; moving a body's transform moves the body.
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({3, 3, 1});
    ball->transform()->SetPosition({-5, 0, 0});
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    // Tests position and scale together: the child now spans 8.5 to 11.5 in x and -1.5 to 1.5 in
    // y. With the move alone it would end at 10.5 and 0.5.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({11.4f, 1.4f})),
              (std::vector<std::string>{"child"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({-5, 0})), (std::vector<std::string>{"ball"}));
    // Reading the body directly shows that it has moved as well, not just the shape the query
    // sees.
    EXPECT_NEAR(ball->attachedRigidbody()->position().x, -5, 1e-5);
}

TEST_F(QueriesTest, PickingOrderIsDepthThenSortKeyThenCreation) {
    Box("back", {0, 0}, {2, 2})->transform()->SetPosition({0, 0, 5});
    Box("first", {0, 0}, {2, 2});
    Box("second", {0, 0}, {2, 2});
    Box("front", {0, 0}, {2, 2})->transform()->SetPosition({0, 0, -1});
    Box("elsewhere", {5, 0}, {1, 1});

    // Smaller z comes first, so front at -1 leads and back at 5 is last. The two at z = 0 keep the
    // order in which they were made.
    EXPECT_EQ(Names(Physics2D::OverlapPointAllSorted({0, 0})),
              (std::vector<std::string>{"front", "first", "second", "back"}));
    // A larger key wins among equal depths, which puts second before first. It does not outrank
    // depth: front has key 0 and still leads.
    auto key = [](Collider2D* c) { return c->name() == "second" ? 10 : 0; };
    EXPECT_EQ(Names(Physics2D::OverlapPointAllSorted({0, 0}, Physics2D::DefaultRaycastLayers, key)),
              (std::vector<std::string>{"front", "second", "first", "back"}));
}

// Nothing is spawned and no step is run, so the queries must cope with a world that holds no
// colliders.
TEST_F(QueriesTest, QueriesBeforeAnyColliderFindNothing) {
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
}
