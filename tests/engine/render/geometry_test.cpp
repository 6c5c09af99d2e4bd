/*
 * Checks the vertices, texture coordinates, colours and indices produced for sprites, lines and
 * meshes. Most tests build a scene, draw a frame through the fixture and inspect the single draw
 * command; the line shapes are examined directly as strips instead. In the expected numbers one
 * world unit is 100 pixels, the world origin lies at pixel (100, 200), and pixel y grows
 * downwards. A command has to be fetched again after the scene changes, because fetching it is
 * what draws the new frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "render_fixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

class GeometryTest : public RenderFixture {
protected:
    const DrawCommand& OnlyCommand() {
        const DrawList& list = Frame();
        EXPECT_EQ(list.commands.size(), 1u);
        // Stands in for an empty list, so a failed count is reported without reading past the end.
        // It is static because a reference to it is returned.
        static DrawCommand none;
        return list.commands.empty() ? none : list.commands[0];
    }
};

void ExpectVertex(const DrawVertex& v, Vector2 pos, Vector2 uv) {
    EXPECT_NEAR(v.position.x, pos.x, 1e-3f);
    EXPECT_NEAR(v.position.y, pos.y, 1e-3f);
    EXPECT_NEAR(v.uv.x, uv.x, 1e-4f);
    EXPECT_NEAR(v.uv.y, uv.y, 1e-4f);
}

}  // namespace

TEST_F(GeometryTest, SimpleSpriteMapsItsRectToTheScreen) {
    // The right half of a 200x100 texture, one unit square with its centre at (0.5, 0.5).
    auto tex = Texture::Create(200, 100);
    auto* r = AddSprite("s", {0.5f, 0.5f, 0});
    r->SetSprite(Sprite::Create(tex, {100, 0, 100, 100}));
    r->SetColor({1, 0, 0, 0.5f});
    const DrawCommand& cmd = OnlyCommand();
    ASSERT_EQ(cmd.vertices.size(), 4u);
    EXPECT_EQ(cmd.texture, tex);
    // Corners run from top left to top right, bottom right and bottom left. The rect starts at
    // pixel 100 of 200, so u goes from 0.5 to 1, and v is 0 at the top.
    ExpectVertex(cmd.vertices[0], {100, 100}, {0.5f, 0});
    ExpectVertex(cmd.vertices[1], {200, 100}, {1, 0});
    ExpectVertex(cmd.vertices[2], {200, 200}, {1, 1});
    ExpectVertex(cmd.vertices[3], {100, 200}, {0.5f, 1});
    EXPECT_EQ(cmd.vertices[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(cmd.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));

    // Flipped: the texture's left edge shows on the right.
    r->SetFlipX(true);
    r->transform()->SetPosition({0, 0, 0});
    const DrawCommand& flipped = OnlyCommand();
    // Flipping moves the corners and leaves their texture coordinates: corner 0 still has u = 0.5
    // but now sits half a unit right of the origin, at 150.
    ExpectVertex(flipped.vertices[0], {150, 150}, {0.5f, 0});

    // Bounds of a turned sprite are the box around it.
    r->transform()->SetEulerAngles({0, 0, 45});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.size().x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.size().y, std::sqrt(2.0f), 1e-4f);
}

// Columns and rows of slices share their edges, so the set lists distinct edges while quads counts
// the pieces drawn.
struct SlicedCase {
    Vector2 size;
    size_t quads;
    std::set<std::pair<float, float>> edges;  // (screen x, texture u) of the slice edges
};

class SlicedTest : public GeometryTest, public ::testing::WithParamInterface<SlicedCase> {};

TEST_P(SlicedTest, SlicesKeepBordersAndStretchTheMiddle) {
    const SlicedCase& p = GetParam();
    // 40x40 pixels with 10-pixel borders: borders are 0.1 units (10 screen pixels).
    auto* r = AddSprite("s", {0, 0, 0});
    r->SetSprite(Sprite::Create(Texture::Create(40, 40), {0, 0, 40, 40}, {0.5f, 0.5f}, 100, {10, 10, 10, 10}));
    r->SetDrawMode(SpriteDrawMode::Sliced);
    r->SetSize(p.size);
    const DrawCommand& cmd = OnlyCommand();
    EXPECT_EQ(cmd.vertices.size(), p.quads * 4);
    EXPECT_EQ(cmd.indices.size(), p.quads * 6);

    // Rounds to hundredths, so that float noise does not turn one edge into two entries of the
    // set.
    auto snap = [](float v) { return std::round(v * 100) / 100; };
    std::set<std::pair<float, float>> edges;
    std::set<float> ys;
    for (const DrawVertex& v : cmd.vertices) {
        edges.insert({snap(v.position.x), snap(v.uv.x)});
        ys.insert(snap(v.position.y));
    }
    EXPECT_EQ(edges, p.edges);
    // The height of 0.5 units spans 175 to 225 round the centre at 200, with the 10-pixel borders
    // ending at 185 and 215.
    EXPECT_EQ(ys, (std::set<float>{175, 185, 215, 225}));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SlicedTest,
    ::testing::Values(SlicedCase{{1.0f, 0.5f}, 9, {{50, 0}, {60, 0.25f}, {140, 0.75f}, {150, 1}}},
                      // Narrower than both borders: they shrink to half and the middle vanishes.
                      SlicedCase{{0.1f, 0.5f}, 6, {{95, 0}, {100, 0.25f}, {100, 0.75f}, {105, 1}}}));

TEST_F(GeometryTest, TiledSpriteRepeatsAndCropsTheLastTile) {
    auto* r = AddSprite("t", {0, 0, 0});
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize({2.5f, 1});
    const DrawCommand& cmd = OnlyCommand();
    // Three tiles of four corners. The third is half a tile wide, so its right edge stops at u =
    // 0.5 instead of squeezing the whole picture in.
    ASSERT_EQ(cmd.vertices.size(), 12u);
    // Tiles from the left edge at x = -1.25 units: -25..75, 75..175 and 175..225 pixels.
    ExpectVertex(cmd.vertices[0], {-25, 150}, {0, 0});
    ExpectVertex(cmd.vertices[5], {175, 150}, {1, 0});
    ExpectVertex(cmd.vertices[9], {225, 150}, {0.5f, 0});
}

struct LineCase {
    const char* name;
    std::vector<Vector3> points;
    bool loop;
    // Six for a quad, which makes the count show how many pieces the strip has.
    size_t indices;
};

class LineTest : public GeometryTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, StripStaysWithinTheWidthOfItsPoints) {
    const LineCase& p = GetParam();
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions(p.points);
    line->SetLoop(p.loop);
    line->SetWidth(0.2f);
    LineRenderer::Strip strip = line->BuildStrip();
    EXPECT_EQ(strip.indices.size(), p.indices);
    for (const Vector3& v : strip.vertices) {
        // Repeated points have no direction, and dividing by their zero distance would give values
        // that are not finite.
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        float nearest = 1e9f;
        for (const Vector3& q : p.points) nearest = std::min(nearest, Vector3::Distance(v, q));
        // The half width is 0.1, so the limit is 0.2. On a near reversal a plain mitre would shoot
        // far beyond this.
        EXPECT_LE(nearest, 0.2f + 1e-4f) << "a join at most twice the half width from its point";
    }
    for (int i : strip.indices) EXPECT_LT(static_cast<size_t>(i), strip.vertices.size());
}

// Duplicates leaves three distinct points and so two quads, 12 indices. The two sharp turns need
// one quad more, 18. The square repeats its first point at the end; closing the loop must not add
// an empty side, so four sides give 24.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LineTest,
    ::testing::Values(LineCase{"Duplicates", {{0, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1, 0}}, false, 12},
                      LineCase{"TurnBack", {{0, 0}, {1, 0}, {0, 0}}, false, 18},
                      LineCase{"NearlyBack", {{0, 0}, {1, 0}, {0, 0.05f}}, false, 18},
                      LineCase{"OnePointTwice", {{0.3f, 0.3f}, {0.3f, 0.3f}}, false, 0},
                      LineCase{"LoopedSquare", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true, 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeometryTest, LineBlendsWidthAndColourAlongItsLength) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0}, {0.5f, 0}, {1.5f, 0}});
    line->SetStartWidth(0.2f);
    line->SetEndWidth(0.8f);
    line->SetStartColor(Color::Black());
    line->SetEndColor(Color::White());
    const DrawCommand& cmd = OnlyCommand();
    // Two vertices for a point. The blend goes by distance, not by index: the middle point is 0.5
    // along 1.5, a third, where counting points would give a half and a width of 0.5.
    ASSERT_EQ(cmd.vertices.size(), 6u);
    // A third of the way: width 0.4 (40 pixels), grey a third of the way to white.
    EXPECT_NEAR(cmd.vertices[2].position.x, 150, 1e-3f);
    EXPECT_NEAR(cmd.vertices[2].position.y, 180, 1e-3f);
    EXPECT_NEAR(cmd.vertices[3].position.y, 220, 1e-3f);
    EXPECT_NEAR(cmd.vertices[2].color.r, 1.0f / 3, 1e-4f);
    EXPECT_EQ(cmd.texture, nullptr);

    // Local positions follow the transform.
    line->SetUseWorldSpace(false);
    line->transform()->SetPosition({0, 1, 0});
    // One unit up is pixel 100, and half the start width of 0.2 is another 10 pixels up.
    EXPECT_NEAR(OnlyCommand().vertices[0].position.y, 100 - 10, 1e-3f);
}

TEST_F(GeometryTest, MeshDrawsItsTrianglesAndRefusesBadIndices) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "tri";
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2};
    mesh->colors = {Color::Red(), Color::Green(), Color::Blue()};
    mesh->uv = {{0, 0}, {1, 0}, {0, 1}};
    auto* r = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    r->SetColor({1, 1, 1, 0.5f});
    r->SetSortingOrder(3);

    const DrawCommand& cmd = OnlyCommand();
    ASSERT_EQ(cmd.vertices.size(), 3u);
    // Mesh texture coordinates have v = 0 at the bottom while draw vertices have it at the top, so
    // (1, 0) comes out as (1, 1).
    ExpectVertex(cmd.vertices[1], {200, 200}, {1, 1});
    ExpectVertex(cmd.vertices[2], {100, 100}, {0, 0});
    // The vertex colour is multiplied by the renderer's colour, which here halves the alpha of
    // green.
    EXPECT_EQ(cmd.vertices[1].color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(cmd.indices, (std::vector<int>{0, 1, 2}));

    // Index 5 points past the three vertices. The mesh is edited in place without setting it
    // again, so it has to be checked when drawn.
    mesh->triangles = {0, 1, 5};
    EXPECT_TRUE(Frame().commands.empty());
    Frame();
    // Two frames meet the bad mesh but the message appears once, so a lasting fault does not fill
    // the log.
    EXPECT_EQ(host.LogCount("MeshRenderer : mesh 'tri' on 'mesh' is invalid"), 1u);
}
