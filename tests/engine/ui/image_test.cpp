/*
 * Checks the meshes that an image generates for its filled, sliced and aspect-preserving forms.
 * Area and MeshBounds reduce a mesh to its total surface and its extent, so most checks don't
 * depend on how a shape is cut into triangles. Each test changes settings on the fixture's image
 * and then calls mesh() for the geometry that goes with them. Positions are relative to the centre
 * of the rect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

// Adds half the absolute cross product of two edges per triangle, so winding doesn't matter.
// Overlapping triangles count twice, so a total that is too large gives an overlap away.
float Area(const UIMesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector2 p = m.vertices[static_cast<size_t>(m.indices[i])].position;
        Vector2 q = m.vertices[static_cast<size_t>(m.indices[i + 1])].position;
        Vector2 r = m.vertices[static_cast<size_t>(m.indices[i + 2])].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

// Starts from an inside-out box that the first vertex replaces. An empty mesh would leave it that
// way, which is why cases without area skip the bounds.
Rect MeshBounds(const UIMesh& m) {
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const UIVertex& v : m.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

class ImageTest : public ::testing::Test {
  protected:
    // Comes before the members below, which are initialised in order and build their objects on a
    // running engine.
    TestHost host;
    Canvas* canvas = MakeCanvas();
    // The right half of a 200x100 texture: u 0.5..1.
    SpritePtr sprite =
        Sprite::Create(Texture::Create(200, 100, Color::White()), {100, 0, 100, 100});
    Image* image = MakeGraphic<Image>("image", canvas->transform(), {100, 100});
};

}  // namespace

// Image rect: -50..50 on both axes.
TEST_F(ImageTest, FilledImagesCoverTheFilledPart) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float fill;
        float area;
        Rect bounds;
    };
    const Rect full = Rect::MinMax(-50, -50, 50, 50);
    // The whole rect is 100 x 100 = 10000, a quarter is 2500 and an eighth turn is half a
    // quadrant, 1250. Half of Radial90 from a corner cuts along the diagonal: area 5000, but full
    // bounds. The bounds also tell apart fills of equal area, such as those from the left and from
    // the right.
    const Case cases[] = {
        {"horizontal 0", Image::FillMethod::Horizontal, Image::Left, true, 0, 0, {}},
        {"horizontal 0.25 from the left", Image::FillMethod::Horizontal, Image::Left, true, 0.25f,
         2500, Rect::MinMax(-50, -50, -25, 50)},
        {"horizontal 0.25 from the right", Image::FillMethod::Horizontal, Image::Right, true, 0.25f,
         2500, Rect::MinMax(25, -50, 50, 50)},
        {"horizontal 1", Image::FillMethod::Horizontal, Image::Left, true, 1, 10000, full},
        {"radial 0", Image::FillMethod::Radial360, Image::Bottom360, true, 0, 0, {}},
        // Clockwise from the bottom, a quarter turn sweeps the bottom-left quadrant.
        {"radial 0.25 clockwise from the bottom", Image::FillMethod::Radial360, Image::Bottom360,
         true, 0.25f, 2500, Rect::MinMax(-50, -50, 0, 0)},
        {"radial 0.25 counter-clockwise from the bottom", Image::FillMethod::Radial360,
         Image::Bottom360, false, 0.25f, 2500, Rect::MinMax(0, -50, 50, 0)},
        {"radial 0.25 clockwise from the top", Image::FillMethod::Radial360, Image::Top360, true,
         0.25f, 2500, Rect::MinMax(0, 0, 50, 50)},
        // An eighth turn from the bottom ends in the bottom-left corner.
        {"radial 0.125", Image::FillMethod::Radial360, Image::Bottom360, true, 0.125f, 1250,
         Rect::MinMax(-50, -50, 0, 0)},
        {"radial 1", Image::FillMethod::Radial360, Image::Bottom360, true, 1, 10000, full},
        {"radial 90 half from the bottom-left", Image::FillMethod::Radial90, Image::BottomLeft,
         true, 0.5f, 5000, full},
        {"radial 180 half from the bottom", Image::FillMethod::Radial180, Image::Bottom180, true,
         0.5f, 5000, Rect::MinMax(-50, -50, 0, 50)},
    };
    image->SetSprite(sprite);
    image->SetType(Image::Type::Filled);
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.fill);
        const UIMesh& m = image->mesh();
        EXPECT_NEAR(Area(m), c.area, 0.05f) << c.name;
        // An empty fill must give no triangles at all; triangles of zero area would pass the area
        // check above.
        if (c.area == 0) {
            EXPECT_TRUE(m.indices.empty()) << c.name;
            continue;
        }
        Rect b = MeshBounds(m);
        EXPECT_NEAR(b.xMin(), c.bounds.xMin(), 1e-3f) << c.name;
        EXPECT_NEAR(b.yMin(), c.bounds.yMin(), 1e-3f) << c.name;
        EXPECT_NEAR(b.xMax(), c.bounds.xMax(), 1e-3f) << c.name;
        EXPECT_NEAR(b.yMax(), c.bounds.yMax(), 1e-3f) << c.name;
        // Texture coordinates follow the position inside the sprite's part of the texture.
        for (const UIVertex& v : m.vertices) {
            // The sprite takes up u 0.5 to 1 across 100 units, hence the division by 200. v runs
            // the other way from y: the bottom edge at -50 gives 1 and the top gives 0.
            EXPECT_NEAR(v.uv.x, 0.5f + (v.position.x + 50) / 200, 1e-4f) << c.name;
            EXPECT_NEAR(v.uv.y, 1 - (v.position.y + 50) / 100, 1e-4f) << c.name;
        }
    }
}

TEST_F(ImageTest, SlicedKeepsBordersAndStretchesTheMiddle) {
    auto bordered = Sprite::Create(Texture::Create(40, 40, Color::White()), {0, 0, 40, 40},
                                   {0.5f, 0.5f}, 100, {10, 5, 10, 15});
    image->SetSprite(bordered);
    image->SetType(Image::Type::Sliced);
    image->rectTransform()->SetSizeDelta({200, 100});
    const UIMesh& m = image->mesh();
    // Nine quads with four vertices each, so neighbouring quads don't share corners.
    EXPECT_EQ(m.vertices.size(), 9u * 4u);
    EXPECT_NEAR(Area(m), 200 * 100, 0.01f);
    // The corner quads are the borders' size; their uvs the borders' share of the texture.
    const UIVertex& bottom_left_inner = m.vertices[2];
    // Vertex 2 is the inner corner of the first quad, 10 in from the left edge at -100 and 5 up
    // from the bottom edge at -50. Its v is 1 - 5 / 40 = 0.875, counted from the top.
    EXPECT_FLOAT_EQ(bottom_left_inner.position.x, -100 + 10);
    EXPECT_FLOAT_EQ(bottom_left_inner.position.y, -50 + 5);
    EXPECT_FLOAT_EQ(bottom_left_inner.uv.x, 10.0f / 40);
    EXPECT_FLOAT_EQ(bottom_left_inner.uv.y, 1 - 5.0f / 40);

    // Smaller than its borders, they shrink in proportion instead of overlapping.
    image->rectTransform()->SetSizeDelta({10, 10});
    Rect b = MeshBounds(image->mesh());
    EXPECT_FLOAT_EQ(b.width, 10);
    // The exact area shows that the shrunken border quads fill the rect without covering each
    // other.
    EXPECT_NEAR(Area(image->mesh()), 100, 0.01f);
}

TEST_F(ImageTest, NativeSizeAndPreserveAspect) {
    auto wide =
        Sprite::Create(Texture::Create(64, 32, Color::White()), {0, 0, 64, 32}, {0.5f, 0.5f}, 50);
    image->SetSprite(wide);
    image->SetNativeSize();  // 50 sprite pixels per unit against the canvas's 100
    // The scale is 100 / 50 = 2, so 64 x 32 pixels become 128 x 64.
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(128, 64));

    image->rectTransform()->SetSizeDelta({100, 100});
    image->SetPreserveAspect(true);
    // A 2:1 sprite in a square rect takes the full width and half the height, and stays centred.
    Rect b = MeshBounds(image->mesh());
    EXPECT_FLOAT_EQ(b.width, 100);
    EXPECT_FLOAT_EQ(b.height, 50);
    EXPECT_FLOAT_EQ(b.center().y, 0);
}
