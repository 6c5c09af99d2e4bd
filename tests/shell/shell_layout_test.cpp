/*
 * Checks the layout arithmetic against numbers worked out by hand: density-independent sizes, quad
 * meshes, the camera fit around a playing field and texture scaling on the CPU. Screen size and
 * dpi are not passed to the helpers, so the tests that depend on them build a host with those
 * values first and keep it alive during the calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/test_host.h"
#include "shell/core/layout_helpers.h"

namespace {

using Shell::MeshHelper;

TEST(DpToPixConverterTest, ScalesByDpiAndCanvasHeight) {
    struct Case {
        float dpi;
        int screenHeight;
        float canvasHeight, dp, pixels;
    };
    // The result is dp * dpi / 160 * canvasHeight / screenHeight: 10 * 3 * 2 = 60 in the third
    // case. A dpi of zero or less counts as a scale of 1, and a screen height of 0 drops the
    // canvas ratio.
    const Case cases[] = {
        {320, 1920, 1920, 50, 100}, {160, 1920, 960, 50, 25}, {480, 1000, 2000, 10, 60},
        {0, 1920, 1920, 50, 50},    {-5, 1920, 1920, 8, 8},   {320, 0, 1920, 50, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        engine::testing::TestHost host({.screen_height = c.screenHeight, .dpi = c.dpi});
        EXPECT_FLOAT_EQ(Shell::DpToPixConverter::ConvertDpToPixels(c.canvasHeight, c.dp), c.pixels);
    }
}

TEST(MeshHelperTest, CachedRotationsByWholeDegrees) {
    // Angles are rounded to whole degrees with halves going to the even one, then wrapped into 0
    // to 359: 359.6 becomes 360 and so 0.
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-90, 270}, {359.6f, 0}, {720, 0}, {45, 45}};
    for (const auto& [angle, entry] : cases) {
        SCOPED_TRACE(angle);
        engine::Quaternion q = MeshHelper::GetQuaternionEuler(angle);
        // A turn about z is stored as the sine and cosine of half the angle. For -90 the entry is
        // 270, which has the opposite signs to a direct -90 although the rotation is the same.
        float half = static_cast<float>(entry) * 0.017453292f * 0.5f;
        EXPECT_FLOAT_EQ(q.z, std::sin(half));
        EXPECT_FLOAT_EQ(q.w, std::cos(half));
    }
}

TEST(MeshHelperTest, QuadArrays) {
    engine::testing::TestHost host;
    // The vectors start filled, so a size of 0 must empty them and not merely add nothing.
    std::vector<engine::Vector3> vertices{{1, 1, 1}};
    std::vector<engine::Vector2> uvs{{1, 1}};
    std::vector<int> triangles{1};
    MeshHelper::CreateEmptyMeshArrays(0, vertices, uvs, triangles);
    EXPECT_TRUE(vertices.empty() && uvs.empty() && triangles.empty());

    MeshHelper::CreateEmptyMeshArrays(2, vertices, uvs, triangles);
    ASSERT_EQ(vertices.size(), 8u);
    // Quad 1 owns vertices 4 to 7 and the indices from 6 on. With centre (10, 0) and size 2 by 4,
    // the corners lie 1 and 2 away: vertex 4 at (9, 2) and vertex 6 at (11, -2).
    MeshHelper::AddToMeshArrays(vertices, uvs, triangles, 1, {10, 0, 0}, 0, {2, 4, 0}, {0, 0}, {1, 1});
    EXPECT_EQ(vertices[4], (engine::Vector3{9, 2, 0}));
    EXPECT_EQ(vertices[6], (engine::Vector3{11, -2, 0}));
    EXPECT_EQ(uvs[4], (engine::Vector2{0, 1}));
    EXPECT_EQ(std::vector<int>(triangles.begin() + 6, triangles.end()), (std::vector<int>{4, 7, 5, 5, 7, 6}));

    // Two quads have the indices 0 and 1, so 2 is the first one outside.
    MeshHelper::AddToMeshArrays(vertices, uvs, triangles, 2, {}, 0, {1, 1, 1}, {}, {});
    EXPECT_TRUE(host.LogContains("MeshHelper : quad 2 lies outside the arrays"));
}

TEST(GameObjectCentralizerTest, FitsTheFieldWidthThenGrowsForItsHeight) {
    engine::testing::TestHost host({.screen_width = 1080, .screen_height = 1920});
    auto* go = engine::GameObject::Create("fit");
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    auto* fit = go->AddComponent<Shell::GameObjectCentralizer>();
    fit->canvasScaler = scaler;
    struct Case {
        engine::Vector2 field;
        float ortho;
        engine::Vector2 position;
    };
    // The screen is 1080 / 1920 = 0.5625 as wide as it is high. A width of 5 needs a half height
    // of 5 / 0.5625 / 2 = 4.444; a height of 12 needs 6, and the larger wins. The camera sits at
    // the centre of the field.
    const Case cases[] = {{{5, 5}, 4.4444447f, {2.5f, 2.5f}}, {{5, 12}, 6.0f, {2.5f, 6.0f}}};
    for (const auto& c : cases) {
        fit->Refresh(c.field, 0, 0, 0, 0);
        EXPECT_NEAR(fit->OrthographicSize(), c.ortho, 1e-4f);
        EXPECT_EQ(fit->Position(), c.position);
    }
    // The expected numbers are those of a field extended by 1 upwards and 0.5 on both sides: the
    // width becomes 6, and the centre moves from 2.5 to 3 in y but stays in x.
    fit->Refresh({5, 5}, 1, 0, 0.5f, 0.5f);
    EXPECT_NEAR(fit->OrthographicSize(), 6.0f / 0.5625f * 0.5f, 1e-4f);
    EXPECT_EQ(fit->Position(), (engine::Vector2{2.5f, 3.0f}));
}

TEST(GameObjectCentralizerTest, ToolbarsShiftAwayFromTheirSide) {
    engine::testing::TestHost host({.screen_width = 1080, .screen_height = 1920});
    auto* go = engine::GameObject::Create("fit");
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    auto* fit = go->AddComponent<Shell::GameObjectCentralizer>();
    fit->canvasScaler = scaler;
    auto* down = static_cast<engine::RectTransform*>(
        engine::GameObject::CreateWith<engine::RectTransform>("down")->transform());
    down->SetSizeDelta({1080, 192});
    down->SetPosition({0, -5, 0});
    fit->downToolbar = down;
    fit->Refresh({5, 5}, 0, 0, 0, 0);
    float ortho = fit->OrthographicSize();
    EXPECT_NEAR(ortho, 4.4444447f, 1e-4f);
    // The view is 8.889 units over 1920 pixels, so the bar of 192 pixels covers 0.889 units. The
    // camera drops by half of that, to about 2.056, which centres the field in the space above the
    // bar.
    EXPECT_NEAR(fit->Position().y, 2.5f - ortho * 2 / 1920 * 192 * 0.5f, 1e-5f);
    EXPECT_EQ(fit->FreeSpaceForGameObjectPix(), (engine::Vector2{1080, 1728}));
}

TEST(TextureScalerTest, ScalesOnTheCpu) {
    engine::testing::TestHost host;
    auto src = engine::Texture::Create(2, 1);
    src->SetPixel(0, 0, {0, 0, 0, 255});
    src->SetPixel(1, 0, {200, 100, 50, 255});
    // Doubling the width maps columns 0 and 1 to source pixel 0 and columns 2 and 3 to source
    // pixel 1.
    auto point = Shell::TextureScaler::ScaleAndReturnNewTextureObject(*src, 4, 2, Shell::FilterMode::Point);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->width, 4);
    EXPECT_EQ(point->GetPixel(1, 1), (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(point->GetPixel(2, 0), (engine::Color32{200, 100, 50, 255}));
    // The one target pixel lies midway between both source pixels, so it gets their average.
    auto smooth = Shell::TextureScaler::ScaleAndReturnNewTextureObject(*src, 1, 1, Shell::FilterMode::Bilinear);
    EXPECT_EQ(smooth->GetPixel(0, 0), (engine::Color32{100, 50, 25, 255}));

    // A zero side is refused with a log line and the texture keeps its size. The valid call after
    // it changes the same texture to 3 * 3 pixels of 4 bytes, 36 in total.
    Shell::TextureScaler::Scale(*src, 0, 3);
    EXPECT_EQ(src->width, 2);
    EXPECT_TRUE(host.LogContains("TextureScaler : cannot scale"));
    Shell::TextureScaler::Scale(*src, 3, 3);
    EXPECT_EQ(src->rgba.size(), 36u);
}

}  // namespace
