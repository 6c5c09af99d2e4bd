/*
 * Checks DecomposePolygon by the geometry of its parts instead of their exact corners. Two
 * independent helpers serve as the yardstick: signed area shows that nothing is lost or gained in
 * total, and point containment shows where parts overlap or leave a gap. Builders supply the star
 * and round outlines, and the parameterized test takes one outline at a time with a limit of eight
 * corners a part. Outlines without area are tested apart, since they must give no parts.
 */
#include "engine/physics/polygon_decomposition.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Shoelace sum, with the last point joined to the first. The sign gives the winding: positive for
// counter-clockwise, negative for clockwise, so the ClockwiseL outline yields -3.
float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

bool Inside(const std::vector<Vector2>& poly, Vector2 q) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[i], b = poly[j];
        // Counts edges crossed by a ray going right from q; an odd count means inside. Comparing
        // with > on both ends counts a shared corner once and skips level edges, so the division
        // never meets a zero height.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Even points lie on the outer radius and odd ones on the inner. Five tips give ten points, 36
// degrees apart, counter-clockwise.
std::vector<Vector2> Star(int tips, float outer, float inner) {
    std::vector<Vector2> p;
    for (int i = 0; i < tips * 2; ++i) {
        float r = i % 2 ? inner : outer,
              a = Mathf::PI * static_cast<float>(i) / static_cast<float>(tips);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

std::vector<Vector2> Circle(int n) {
    std::vector<Vector2> p;
    for (int i = 0; i < n; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        p.push_back({std::cos(a), std::sin(a)});
    }
    return p;
}

struct DecompositionCase {
    const char* name;
    std::vector<Vector2> outline;
    size_t max_parts;  // what a decent merge achieves
};

class DecompositionTest : public ::testing::TestWithParam<DecompositionCase> {};

}  // namespace

TEST_P(DecompositionTest, PartsAreConvexSmallAndCoverTheOutlineExactly) {
    const auto& outline = GetParam().outline;
    auto parts = DecomposePolygon(outline, 8);
    ASSERT_FALSE(parts.empty());
    EXPECT_LE(parts.size(), GetParam().max_parts);
    float total = 0;
    for (const auto& part : parts) {
        ASSERT_GE(part.size(), 3u);
        ASSERT_LE(part.size(), 8u);
        for (size_t i = 0; i < part.size(); ++i) {
            Vector2 a = part[i], b = part[(i + 1) % part.size()], c = part[(i + 2) % part.size()];
            // Cross product of the turn at b; the small negative tolerance lets three points in
            // line pass despite rounding.
            EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), -1e-5f)
                << "convex, counter-clockwise";
        }
        total += Area(part);
    }
    // The parts wind counter-clockwise, so their areas add up as positive numbers, while the
    // outline may be clockwise and needs its sign dropped.
    EXPECT_NEAR(total, std::fabs(Area(outline)), 1e-4f);
    // Every sample point is in a part exactly when it is in the outline (edges avoided by the
    // offsets).
    for (float x = -3.03f; x < 3; x += 0.1f) {
        for (float y = -3.07f; y < 3; y += 0.1f) {
            // Counting parts, not just asking whether one matches, makes an overlap show up as 2
            // and a gap as 0. Equal total area alone would miss an overlap that balances a gap.
            int in_parts = 0;
            for (const auto& part : parts) in_parts += Inside(part, {x, y});
            ASSERT_EQ(in_parts, Inside(outline, {x, y}) ? 1 : 0) << x << ", " << y;
        }
    }
}

// The limits follow from the shapes: a five-tipped star is five triangles round a pentagon, hence
// 6. Twelve corners exceed eight, but one cut shares two corners, giving 14 to spread over 2
// parts.
INSTANTIATE_TEST_SUITE_P(
    Outlines, DecompositionTest,
    ::testing::Values(
        DecompositionCase{"Square", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 1},
        DecompositionCase{"ClockwiseL", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 2},
        DecompositionCase{
            "U", {{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}}, 3},
        DecompositionCase{"Star", Star(5, 2.5f, 1), 6},
        DecompositionCase{"TwelveGon", Circle(12), 2},
        DecompositionCase{"RepeatsAndCollinear",
                          {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}, {0, 1}, {0, 0}},
                          2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecompositionEdgeTest, DegenerateOutlinesGiveNothing) {
    EXPECT_TRUE(DecomposePolygon({}, 8).empty());
    EXPECT_TRUE(DecomposePolygon({{0, 0}, {1, 1}}, 8).empty());
    EXPECT_TRUE(DecomposePolygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 8).empty()) << "all on one line";
    EXPECT_TRUE(DecomposePolygon({{0, 0}, {0, 0}, {0, 0}}, 8).empty());
}
