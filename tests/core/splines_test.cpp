/*
 * Checks cubic Bezier maths, the spline component built on it and the follower that moves an
 * object along a spline. The default control points lie at x = 1, 2, 3 and 4, so expected
 * positions can be worked out by hand. In a spline, points 0, 3, 6 and so on are knots that
 * neighbouring curves share, and the points between them are handles. The follower tests reuse the
 * spline fixture and advance the host frame by frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/spline_linear_follower.h"
#include "core/utils/bezier.h"
#include "engine/core/engine.h"
#include "engine/testing/test_host.h"

using namespace engine;
using Kestrova::SplineLinearFollower;
using Kestrova::ZubBezier;
using Kestrova::ZubBezierSpline;
using Kestrova::Runtime::Data::ZubBezierCurve;
using Mode = ZubBezierSpline::ControlPointMode;
using engine::testing::TestHost;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Copies the points, so a test can compare the spline before and after an edit.
std::vector<Vector3> PointsOf(const ZubBezierSpline* s) {
    std::vector<Vector3> out;
    for (int i = 0; i < s->ControlPointCount(); ++i) out.push_back(s->GetControlPoint(i));
    return out;
}

class SplineTest : public ::testing::Test {
protected:
    // The host must be declared before the spline: members are initialised in this order, and the
    // spline's initialiser already creates a game object.
    TestHost host;
    ZubBezierSpline* spline = GameObject::Create("Spline")->AddComponent<ZubBezierSpline>();
};

}  // namespace

TEST(ZubBezierTest, PointsAndDerivativesAtKnownParameters) {
    const Vector3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 2};
    struct Case {
        float t;
        Vector3 point, derivative;
    };
    // At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8, so y is 3/8 + 3/8 = 0.75 and z is 2/8
    // = 0.25. At the ends the derivative is three times the first or last leg, such as 3 * (p1 -
    // p0) = (0, 3, 0).
    const Case cases[] = {
        {0, p0, {0, 3, 0}},
        {1, p3, {0, -3, 6}},
        {0.5f, {0.5f, 0.75f, 0.25f}, {1.5f, 0, 1.5f}},
        {0.25f, {0.15625f, 0.5625f, 0.03125f}, {1.125f, 1.5f, 0.375f}},
        {-1, p0, {0, 3, 0}},  // clamped
        {2, p3, {0, -3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(ZubBezier::GetPoint(p0, p1, p2, p3, c.t), c.point);
        ExpectNear(ZubBezier::GetFirstDerivative(p0, p1, p2, p3, c.t), c.derivative);
    }
}

TEST_F(SplineTest, DefaultSplineAndItsSecondCurve) {
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_EQ(spline->CurveCount(), 1);
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 0});
    ExpectNear(spline->GetDirection(0.5f), {1, 0, 0});

    // A new curve adds three points, not four, because it starts at the old last knot.
    spline->AddCurve();
    EXPECT_EQ(spline->CurveCount(), 2);
    // Lifting one handle bends the second curve and leaves the first one straight.
    spline->SetControlPoint(5, {6, 3, 0});
    struct Case {
        float t;
        Vector3 point;
    };
    // The parameter is shared evenly by the curves, so 0.75 is the middle of the second one: x is
    // halfway from 4 to 7, and y is 3/8 of the handle's 3, which is 1.125. Values outside 0 to 1
    // give the end points.
    const Case cases[] = {
        {-0.5f, {1, 0, 0}},         {0, {1, 0, 0}}, {0.25f, {2.5f, 0, 0}}, {0.5f, {4, 0, 0}},
        {0.75f, {5.5f, 1.125f, 0}}, {1, {7, 0, 0}}, {1.5f, {7, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(spline->GetPoint(c.t), c.point);
    }
}

// Position, rotation and scale carry points into the world; velocities only turn and scale.
TEST_F(SplineTest, CurvesAndSplinesAnswerInWorldSpace) {
    auto* curve = GameObject::Create("Curve")->AddComponent<ZubBezierCurve>();
    for (Transform* t : {spline->transform(), curve->transform()}) {
        t->SetPosition({10, 0, 0});
        t->SetLocalScale({2, 2, 2});
        t->SetEulerAngles({0, 0, 90});
    }
    // The first point (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and then moved to
    // (10, 2, 0).
    ExpectNear(spline->GetPoint(0), {10, 2, 0});
    ExpectNear(spline->GetPoint(0.5f), {10, 5, 0});
    // The local velocity (3, 0, 0) becomes (0, 6, 0). The offset of 10 does not enter it.
    ExpectNear(spline->GetVelocity(0.5f), {0, 6, 0});
    ExpectNear(spline->GetDirection(0.5f), {0, 1, 0});
    ExpectNear(curve->GetPoint(0.5f), {10, 5, 0});
    ExpectNear(curve->GetVelocity(0.5f), {0, 6, 0});
    ExpectNear(curve->GetDirection(0.5f), {0, 1, 0});

    // Four equal points have no velocity. The direction must then be the zero vector and not the
    // result of dividing by a zero length.
    curve->points = {Vector3{1, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 0}};
    ExpectNear(curve->GetDirection(0.5f), {});
}

// Two curves; the interior knot is point 3 at (4, 0, 0), the outgoing handle moved 3 away.
TEST_F(SplineTest, InteriorKnotsKeepTheirHandlesAlignedOrMirrored) {
    struct Case {
        const char* name;
        Mode mode;
        int edited;
        Vector3 to;
        int other;
        Vector3 expected;
    };
    // Moving point 2 to (4, -2, 0) puts it 2 below the knot. Aligned turns point 4 straight up but
    // keeps its length 3, giving (4, 3, 0); mirrored takes over the length as well, giving (4, 2,
    // 0). From the other side, point 2 keeps its length 1 along the diagonal, hence 0.7071 on each
    // axis.
    const Case cases[] = {
        {"free", Mode::Free, 2, {4, -2, 0}, 4, {7, 0, 0}},
        {"aligned keeps the length", Mode::Aligned, 2, {4, -2, 0}, 4, {4, 3, 0}},
        {"mirrored copies it", Mode::Mirrored, 2, {4, -2, 0}, 4, {4, 2, 0}},
        {"aligned from the other side",
         Mode::Aligned,
         4,
         {5, 1, 0},
         2,
         {4 - 0.70710678f, -0.70710678f, 0}},
        {"mirrored from the other side", Mode::Mirrored, 4, {4, 0, 5}, 2, {4, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One spline serves all the cases, so each starts again from the default points.
        spline->Reset();
        spline->AddCurve();
        // The handle is placed before the mode is set, so point 2 stays 1 unit from the knot. The
        // aligned case edited from this side relies on that length.
        spline->SetControlPoint(4, {7, 0, 0});
        spline->SetControlPointMode(3, c.mode);
        spline->SetControlPoint(c.edited, c.to);
        ExpectNear(spline->GetControlPoint(c.edited), c.to);
        ExpectNear(spline->GetControlPoint(c.other), c.expected);
        // A knot and its two handles share one mode, so setting it on point 3 is visible on either
        // handle.
        EXPECT_EQ(spline->GetControlPointMode(c.other), c.mode);
    }
}

TEST_F(SplineTest, KnotsCarryTheirHandlesAndEndKnotsAreNeverEnforced) {
    spline->AddCurve();
    spline->SetControlPoint(1, {2, 1, 0});
    spline->SetControlPoint(5, {6, -1, 0});
    // The knot moves by (0, 2, 0), and its handles 2 and 4 move by the same amount. Points 1 and 5
    // belong to the end knots and stay.
    spline->SetControlPoint(3, {4, 2, 0});
    EXPECT_EQ(PointsOf(spline),
              (std::vector<Vector3>{
                  {1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}, {6, -1, 0}, {7, 0, 0}}));

    // An end knot has a single handle, with no opposite one to line up, so a stricter mode there
    // must not move a point.
    auto before = PointsOf(spline);
    spline->SetControlPointMode(0, Mode::Mirrored);
    spline->SetControlPointMode(1, Mode::Aligned);
    spline->SetControlPointMode(6, Mode::Mirrored);
    spline->SetControlPointMode(5, Mode::Aligned);
    EXPECT_EQ(PointsOf(spline), before);
}

TEST_F(SplineTest, AddCurveExtendsAlongXAndEnforcesTheOldLastKnot) {
    spline->SetControlPoint(2, {3, 1, 0});
    // While the spline has one curve, point 3 is an end knot, so the mode is stored without moving
    // anything.
    spline->SetControlPointMode(3, Mode::Mirrored);
    // The new points start at x = 5, 6 and 7. Point 3 is now an interior knot, and point 2 lies at
    // (-1, 1) from it, so point 4 is mirrored to (5, -1, 0). The new last knot takes over the old
    // one's mode.
    spline->AddCurve();
    EXPECT_EQ(spline->ControlPointCount(), 7);
    EXPECT_EQ(spline->GetControlPointMode(6), Mode::Mirrored);
    EXPECT_EQ(PointsOf(spline),
              (std::vector<Vector3>{
                  {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, -1, 0}, {6, 0, 0}, {7, 0, 0}}));
}

TEST_F(SplineTest, MalformedPointsAndIndicesAreRefused) {
    // A spline of n curves needs 3n + 1 points and n + 1 modes, with n at least 1. A single point
    // with one mode fits the formula for n = 0 but is still refused, and a refused set leaves the
    // old points in place.
    EXPECT_FALSE(spline->SetControlPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                                          {Mode::Free, Mode::Free}));
    EXPECT_FALSE(spline->SetControlPoints({{0, 0, 0}}, {Mode::Free}));
    EXPECT_FALSE(
        spline->SetControlPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {Mode::Free}));
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_TRUE(host.LogContains("ZubBezierSpline : 5 points and 2 modes do not make a spline"));

    // Reading outside the range gives a zero vector or the free mode, and writing there changes
    // nothing. Modes are addressed by point index too, so 4 is already outside.
    EXPECT_EQ(spline->GetControlPoint(9), Vector3{});
    spline->SetControlPoint(-1, {5, 5, 5});
    spline->SetControlPointMode(4, Mode::Aligned);
    EXPECT_EQ(spline->GetControlPointMode(-3), Mode::Free);
    EXPECT_EQ(PointsOf(spline), (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    EXPECT_TRUE(host.LogContains("ZubBezierSpline : GetControlPoint index 9 is outside 0..3"));
}

namespace {

class FollowerTest : public SplineTest {
protected:
    SplineLinearFollower* follower =
        GameObject::Create("Follower")->AddComponent<SplineLinearFollower>();
    int finishes = 0;

    void SetUp() override {
        follower->spline = spline;
        follower->speed = 6;
    }
    // The callback counts the arrivals, so a test can tell one finish from repeated ones.
    void Start() {
        follower->StartMoving([this] { ++finishes; });
    }
};

}  // namespace

TEST_F(FollowerTest, IdleUntilStartedThenRunsToTheEndAtAboutItsSpeed) {
    host.Step(5);
    // A follower that was never started counts as finished and has not been moved onto the spline.
    EXPECT_EQ(follower->transform()->position(), Vector3{});
    EXPECT_TRUE(follower->finished());

    Start();
    EXPECT_FLOAT_EQ(follower->speedFactor(), 0.06f);
    // The target step is a sixtieth of the speed: 6 / 60 = 0.1 units a frame.
    EXPECT_FLOAT_EQ(follower->targetStepSize(), 0.1f);
    // The first frame puts the follower exactly on the start of the spline.
    host.Step();
    EXPECT_EQ(follower->transform()->position(), (Vector3{1, 0, 0}));

    std::vector<float> steps;
    ASSERT_TRUE(host.StepUntil([&] {
        steps.push_back(follower->lastStepSize());
        return follower->finished();
    }));
    EXPECT_EQ(finishes, 1);
    // The last step must end on the final point, without running past it or stopping short.
    EXPECT_EQ(follower->transform()->position(), (Vector3{4, 0, 0}));
    // The rate grows from its start value and then hovers: the last full steps are near 0.1.
    ASSERT_GT(steps.size(), 20u);
    // The count checked above keeps this unsigned subtraction from wrapping. The last step is left
    // out because the end of the spline may cut it short.
    for (size_t i = steps.size() - 16; i + 1 < steps.size(); ++i)
        EXPECT_NEAR(steps[i], 0.1f, 0.02f) << i;

    // Frames after the arrival must not call the callback again.
    host.Step(10);
    EXPECT_EQ(finishes, 1);
}

TEST_F(FollowerTest, PausesKeepItsPlace) {
    Start();
    host.Step(10);
    Vector3 at = follower->transform()->position();
    follower->PauseMovement(true);
    host.Step(10);
    EXPECT_EQ(follower->transform()->position(), at);
    follower->PauseMovement(false);
    host.Step(2);
    EXPECT_GT(follower->transform()->position().x, at.x);
}

TEST_F(FollowerTest, FacesItsMotionAndLeavesATrace) {
    int traces = 0;
    Templates::Register("Trace", [&traces](Transform* parent) {
        ++traces;
        return GameObject::Create("Trace", parent);
    });
    follower->faceMoveDirection = true;
    follower->tracePrefab = Template{"Trace"};
    follower->transform()->SetLocalScale({2, 3, 1});
    // The points run towards smaller x, so facing the motion flips the sign of the x scale and
    // keeps its size of 2.
    ASSERT_TRUE(spline->SetControlPoints({{4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}},
                                         {Mode::Free, Mode::Free}));
    Start();
    host.Step(3);
    EXPECT_EQ(follower->transform()->localScale(), (Vector3{-2, 3, 1}));
    // Three frames leave three traces, so the first frame, which places the follower on the start,
    // leaves one too.
    EXPECT_EQ(traces, 3);

    // Swapping the points during the run takes the follower from near x = 4 back to near x = 1,
    // yet it must face right: the facing follows the direction of the spline, not the jump.
    ASSERT_TRUE(spline->SetControlPoints({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                                         {Mode::Free, Mode::Free}));
    host.Step();
    EXPECT_EQ(follower->transform()->localScale(), (Vector3{2, 3, 1}));
}

TEST_F(FollowerTest, WithoutASplineItStopsAndSaysSo) {
    follower->spline = nullptr;
    Start();
    host.Step(3);
    EXPECT_TRUE(follower->finished());
    EXPECT_EQ(finishes, 0);
    // One message in three frames shows that the follower gave up on the first, and it did so
    // without calling the finish callback.
    EXPECT_EQ(host.LogCount("SplineLinearFollower : No spline set on 'Follower'"), 1u);
}
