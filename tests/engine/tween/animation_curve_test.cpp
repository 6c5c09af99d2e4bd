/*
 * Builds keyframed curves from presets, key lists and JSON, then samples them and compares the
 * results with values worked out by hand. Most checks go through one helper that walks a list of
 * time and value pairs. A key is written as time, value, in tangent, out tangent. The curves are
 * held to sorted keys, clamped ends and Hermite segments between neighbours.
 */
#include "engine/tween/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using namespace engine;

namespace {

struct Sample {
    float time, value;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const auto& s : samples)
        EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5) << "at " << s.time;
}

TEST(AnimationCurveTest, LinearIsAStraightLineClampedOutsideItsKeys) {
    ExpectSamples(AnimationCurve::Linear(1, 10, 3, 20),
                  {{-5, 10}, {1, 10}, {1.5f, 12.5f}, {2, 15}, {2.75f, 18.75f}, {3, 20}, {9, 20}});
}

// At time 0.5 of 2, s is 0.25, so the value is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
TEST(AnimationCurveTest, EaseInOutHasFlatEnds) {
    // Hermite with zero tangents: 3s^2 - 2s^3.
    ExpectSamples(AnimationCurve::EaseInOut(0, 0, 2, 1),
                  {{0, 0}, {0.5f, 0.15625f}, {1, 0.5f}, {1.5f, 0.84375f}, {2, 1}});
}

TEST(AnimationCurveTest, TangentsShapeTheSegment) {
    // Equal values at both ends; only the tangents lift the middle.
    AnimationCurve hump({{0, 0, 0, 2}, {1, 0, -2, 0}});
    // h10(s) * 2 + h11(s) * -2 = 2 (s^3 - 2s^2 + s) - 2 (s^3 - s^2) = 2s - 2s^2
    ExpectSamples(hump, {{0.25f, 0.375f}, {0.5f, 0.5f}, {0.75f, 0.375f}});
    // The slope leaving the first key is its out tangent.
    EXPECT_NEAR((hump.Evaluate(0.001f) - hump.Evaluate(0)) / 0.001f, 2.0f, 0.01f);
}

TEST(AnimationCurveTest, KeysAreSortedAndEachSegmentUsesItsOwnKeys) {
    AnimationCurve curve({{2, 4, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0);
    EXPECT_EQ(curve.keys()[2].time, 2);
    ExpectSamples(curve, {{0, 0}, {0.5f, 0.5f}, {1, 1}, {2, 4}});
    // AddKey returns the index the key takes after sorting: 1.5 falls between the keys at 1 and 2.
    EXPECT_EQ(curve.AddKey(1.5f, 3), 2);
    ExpectSamples(curve, {{1.5f, 3}, {2, 4}});
}

TEST(AnimationCurveTest, DegenerateCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    ExpectSamples(AnimationCurve({{1, 7, 0, 0}}), {{0, 7}, {1, 7}, {5, 7}});
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent makes a step: the first key's value holds until the second key's time,
    // then jumps.
    ExpectSamples(AnimationCurve({{0, 1, 0, inf}, {1, 2, inf, 0}}),
                  {{0.5f, 1}, {0.99f, 1}, {1, 2}});
}

TEST(AnimationCurveTest, ReadsKeysFromJson) {
    // The keys are out of order and some lack fields. A missing value reads as 0, which the key at
    // 0.5 shows.
    auto j = nlohmann::json::parse(R"([
        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0},
        {"time": 0, "value": 0, "outTangent": 1},
        {"time": 0.5}
    ])");
    AnimationCurve curve = j.get<AnimationCurve>();
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].outTangent, 1);
    EXPECT_EQ(curve.keys()[1].time, 0.5f);
    EXPECT_EQ(curve.keys()[1].value, 0);
    EXPECT_EQ(curve.keys()[2].value, 1);
}

TEST(AnimationCurveTest, MalformedJsonIsLoggedAndGivesAnEmptyCurve) {
    Log::SetCapture(true);
    // An object, an array with one bad element and a bare number. The second shows that one bad
    // element discards the good keys too.
    for (const char* text : {R"({"time": 0})", R"([{"time": 0}, 3])", "12"}) {
        Log::ClearCaptured();
        AnimationCurve curve = AnimationCurve::FromJson(nlohmann::json::parse(text));
        EXPECT_EQ(curve.length(), 0) << text;
        EXPECT_TRUE(Log::Contains("AnimationCurve : ")) << text;
    }
    Log::SetCapture(false);
}

}  // namespace
