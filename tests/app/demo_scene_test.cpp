/*
 * Renders the demo scene without a window and checks it by pixels, then checks how it behaves over
 * several frames. The first test turns the frame's draw list into a surface and samples it where
 * the camera projects known world points. The second compares the star's angle and the text
 * rasterisation count before and after more frames. Both need the scene registered before it is
 * loaded, and frames stepped before anything is read.
 */
#include <gtest/gtest.h>

#include "app/demo_scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

Color32 PixelAt(SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and may include row padding, so it is divided by 4 to step in 32-bit
    // pixels; the surface must have that pixel size.
    uint32_t v = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    uint8_t r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Screen position (top-left origin) of a world point seen by the main camera.
std::pair<int, int> ScreenOf(Vector3 world) {
    Vector3 p = Camera::main()->WorldToScreenPoint(world);
    // World screen points count y from the bottom and surfaces from the top: at height 960, y 0
    // becomes row 959.
    return {static_cast<int>(p.x), Screen::height() - 1 - static_cast<int>(p.y)};
}

}  // namespace

TEST(DemoScene, RendersOffscreenWithThingsWhereTheyBelong) {
    engine::testing::TestHost host({.screen_width = 540, .screen_height = 960, .dpi = 160});
    app::RegisterDemoScene();
    host.LoadScene("Demo");
    host.Step(5);
    const DrawList& list = RenderSystem::Get().drawList();
    auto surface = sdl::RenderDrawListToSurface(list, 540, 960);
    ASSERT_NE(surface, nullptr);

    auto [rx, ry] = ScreenOf({app::DemoLayout::kRedSquareX, app::DemoLayout::kRedSquareY, 0});
    Color32 red = PixelAt(surface.get(), rx, ry);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    EXPECT_LT(red.b, 40);

    auto [bx, by] = ScreenOf({app::DemoLayout::kBlueCircleX, app::DemoLayout::kBlueCircleY, 0});
    Color32 blue = PixelAt(surface.get(), bx, by);
    EXPECT_LT(blue.r, 40);
    EXPECT_GT(blue.b, 200);

    Color32 corner = PixelAt(surface.get(), 2, 940);  // camera background
    EXPECT_NEAR(corner.r, 31, 3);
    EXPECT_NEAR(corner.g, 36, 3);
    EXPECT_NEAR(corner.b, 51, 3);
    EXPECT_FALSE(host.LogContains("missing glyph"));
}

TEST(DemoScene, TheStarKeepsTurningAndTextsAreNotRasterisedAgain) {
    engine::testing::TestHost host({.screen_width = 540, .screen_height = 960, .dpi = 160});
    app::RegisterDemoScene();
    host.LoadScene("Demo");
    host.Step(2);
    GameObject* star = GameObject::Find("Star");
    ASSERT_NE(star, nullptr);
    float before = star->transform()->eulerAngles().z;
    // Read after two frames, so the first drawing of the texts is already counted and only
    // repeated work would raise it.
    uint64_t rasterized = Text::rasterizeCount();
    host.Step(15);
    float after = star->transform()->eulerAngles().z;
    // DeltaAngle takes the short way round, so a turn from 355 to 15 degrees counts as 20, not
    // 340.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(before, after)), 10.0f);
    EXPECT_EQ(Text::rasterizeCount(), rasterized);
}
