/*
 * Draws frames into memory through SDL and checks the colour of single pixels, then covers texture
 * uploads, window options and window events. Scene tests go from the fixture's frame to a draw
 * list, through RenderDrawListToSurface to a surface, and from there to PixelAt and ExpectColor.
 * The RasterizerTest cases fill a draw list by hand, in pixels from the top left, so they need no
 * scene or camera. The WindowTest cases and the screenshot test run the engine through the window
 * code and read back the screen, input and log state it leaves.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/input.h"
#include "engine/render/line_renderer.h"
#include "engine/sdl/rasterizer.h"
#include "engine/sdl/window.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::sdl;
using render_test::RenderFixture;

namespace {

// Assumes four bytes per pixel and coordinates inside the surface. Rows are stepped by pitch
// because they may be padded, and the surface's format decides which bits belong to which channel.
Color32 PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    Color32 c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Alpha is not compared. The tolerance absorbs rounding in blending and scaling.
void ExpectColor(Color32 got, Color32 want, int tolerance = 2) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

class RasterizeTest : public RenderFixture {
protected:
    void SetUp() override {
        // The base creates the camera, so it has to run before the background is set. Blue then
        // marks pixels that nothing covered.
        RenderFixture::SetUp();
        camera->SetBackgroundColor(Color::Blue());
    }
    // Each call advances the engine by one frame. The size equals the fixture's screen, so one
    // draw list pixel is one surface pixel.
    SurfacePtr Shot() { return RenderDrawListToSurface(Frame(), 200, 400); }
};

}  // namespace

TEST_F(RasterizeTest, SpritesLandWhereTheCameraShowsThem) {
    AddSprite("red", {0.5f, 0.5f, 0})->SetColor(Color::Red());  // pixels 100..200, 100..200
    SurfacePtr s = Shot();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 200);
    ExpectColor(PixelAt(s.get(), 150, 150), kRed);
    // The samples sit two or three pixels either side of the sprite's edges, so a shift of a few
    // pixels would be caught but rounding at the edge is not.
    ExpectColor(PixelAt(s.get(), 102, 102), kRed);
    ExpectColor(PixelAt(s.get(), 197, 197), kRed);
    ExpectColor(PixelAt(s.get(), 97, 150), kBlue);
    ExpectColor(PixelAt(s.get(), 150, 203), kBlue);
    ExpectColor(PixelAt(s.get(), 50, 300), kBlue);
}

TEST_F(RasterizeTest, HalfTransparentSpritesBlendOverWhatIsBelow) {
    AddSprite("red", {0, 0, 0}, 0)->SetColor(Color::Red());
    // The sprites cover columns 50..150 and 100..200, so they overlap between 100 and 150. The
    // higher order puts the glass on top, and half white over red gives 255, 128, 128.
    AddSprite("glass", {0.5f, 0, 0}, 1)->SetColor({1, 1, 1, 0.5f});
    SurfacePtr s = Shot();
    ExpectColor(PixelAt(s.get(), 125, 200), {255, 128, 128, 255});  // over red
    ExpectColor(PixelAt(s.get(), 175, 200), {128, 128, 255, 255});  // over the blue background
    ExpectColor(PixelAt(s.get(), 75, 200), kRed);
}

TEST_F(RasterizeTest, TexturesShowRowZeroAtTheTop) {
    auto tex = Texture::Create(2, 2);
    tex->SetPixel(0, 0, kRed);
    tex->SetPixel(1, 0, kGreen);
    tex->SetPixel(0, 1, kBlue);
    tex->SetPixel(1, 1, {255, 255, 255, 255});
    // Two units wide over the whole width; the top-left quarter is red.
    AddSprite("pic", {0, 0, 0})->SetSprite(Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 1));
    SurfacePtr s = Shot();
    ExpectColor(PixelAt(s.get(), 50, 150), kRed, 8);
    ExpectColor(PixelAt(s.get(), 150, 150), kGreen, 8);
    ExpectColor(PixelAt(s.get(), 50, 250), kBlue, 8);
    ExpectColor(PixelAt(s.get(), 150, 250), {255, 255, 255, 255}, 8);
}

TEST_F(RasterizeTest, LinesDrawTheirWidth) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-0.5f, -1}, {0.5f, -1}});  // y = 300 px, 10 px wide
    line->SetWidth(0.1f);
    line->SetColor(Color::Green());
    SurfacePtr s = Shot();
    ExpectColor(PixelAt(s.get(), 100, 300), kGreen);
    // The line covers columns 50..150 and rows 295..305, so row 297 is inside while row 310 and
    // column 40 are not.
    ExpectColor(PixelAt(s.get(), 60, 297), kGreen);
    ExpectColor(PixelAt(s.get(), 100, 310), kBlue);
    ExpectColor(PixelAt(s.get(), 40, 300), kBlue);
}

TEST(RasterizerTest, ClipRectsAndClearsCutWhatIsDrawn) {
    DrawList list;
    list.Reset(200, 100);
    // The 0 means before the first command. Only the right half is cleared to blue; the rest keeps
    // the surface's initial black.
    list.clears.push_back({0, {100, 0, 100, 100}, Color::Blue()});
    const Vector2 whole[4] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    const Vector2 uv[4] = {};
    DrawCommand& cmd = list.AddQuad(nullptr, whole, uv, Color::Red());
    cmd.clipped = true;
    // The quad fills the whole list, but only columns 20..60 and rows 30..50 may show.
    cmd.clip = {20, 30, 40, 20};
    list.clears.push_back({1, {0, 80, 200, 20}, Color::Green()});  // after the quad

    SurfacePtr s = RenderDrawListToSurface(list, 200, 100);
    ASSERT_NE(s, nullptr);
    ExpectColor(PixelAt(s.get(), 40, 40), kRed);
    ExpectColor(PixelAt(s.get(), 21, 31), kRed);
    ExpectColor(PixelAt(s.get(), 18, 40), kBlack);
    ExpectColor(PixelAt(s.get(), 40, 52), kBlack);
    ExpectColor(PixelAt(s.get(), 150, 40), kBlue);
    ExpectColor(PixelAt(s.get(), 40, 90), kGreen);

    // Drawn at half size the list scales with the surface.
    SurfacePtr half = RenderDrawListToSurface(list, 100, 50);
    ExpectColor(PixelAt(half.get(), 20, 20), kRed);
    ExpectColor(PixelAt(half.get(), 8, 20), kBlack);
}

// A 2x2 picture, one colour per texel: red, green on the top row; blue, white below.
TexturePtr FourTexels() {
    auto tex = Texture::Create(2, 2);
    tex->SetPixel(0, 0, {255, 0, 0, 255});
    tex->SetPixel(1, 0, {0, 255, 0, 255});
    tex->SetPixel(0, 1, {0, 0, 255, 255});
    tex->SetPixel(1, 1, {255, 255, 255, 255});
    return tex;
}

TEST(RasterizerTest, PicturesScaledFarPastTheSurfaceShowTheRightTexels) {
    TexturePtr tex = FourTexels();
    struct Case {
        const char* name;
        Vector2 corners[4];
        Vector2 uv[4];
        Color32 topLeft, bottomRight;
    };
    const Case cases[] = {
        // 4000 pixels square, its centre on the surface's centre: each quarter of the surface is one texel.
        {"centred", {{-1950, -1975}, {2050, -1975}, {2050, 2025}, {-1950, 2025}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kRed, {255, 255, 255, 255}},
        {"mirrored", {{-1950, -1975}, {2050, -1975}, {2050, 2025}, {-1950, 2025}},
         {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, kGreen, kBlue},
        // Upright up to rounding: drawn the same as exactly upright.
        {"nearly upright", {{-1950.0004f, -1975}, {2050, -1975.0003f}, {2050.0002f, 2025}, {-1950, 2025.0004f}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kRed, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.Reset(100, 50);
        list.AddQuad(tex, c.corners, c.uv, Color::White());
        SurfacePtr s = RenderDrawListToSurface(list, 100, 50);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(c.name);
        ExpectColor(PixelAt(s.get(), 0, 0), c.topLeft);
        // Pixels (49, 24) and (50, 25) touch at the centre, where the texels meet. Each texel is
        // 2000 pixels wide, so a slight error in cutting the quad down to the surface would move
        // that border.
        ExpectColor(PixelAt(s.get(), 49, 24), c.topLeft);
        ExpectColor(PixelAt(s.get(), 99, 49), c.bottomRight);
        ExpectColor(PixelAt(s.get(), 50, 25), c.bottomRight);
    }
}

TEST(RasterizerTest, TurnedQuadsCoverTheirShapeAndBlendTheirDiagonalOnce) {
    DrawList list;
    list.Reset(100, 100);
    // A diamond around (50, 50), half-transparent white over the black clear.
    // Its shared diagonal runs through the centres of column 50.
    const Vector2 diamond[4] = {{50.5f, 10.5f}, {90.5f, 50.5f}, {50.5f, 90.5f}, {10.5f, 50.5f}};
    const Vector2 uv[4] = {};
    list.AddQuad(nullptr, diamond, uv, Color{1, 1, 1, 0.5f});
    SurfacePtr s = RenderDrawListToSurface(list, 100, 100);
    ASSERT_NE(s, nullptr);
    const Color32 half{128, 128, 128, 255};
    // Blending twice here would give about 191 instead of 128, and a gap between the triangles
    // would leave black.
    ExpectColor(PixelAt(s.get(), 50, 50), half);  // on the diagonal both triangles share
    ExpectColor(PixelAt(s.get(), 49, 50), half);
    // This pixel's centre, (30.5, 30.5), lies exactly on the upper left edge, which has to count
    // as covered.
    ExpectColor(PixelAt(s.get(), 30, 30), half);
    ExpectColor(PixelAt(s.get(), 15, 15), kBlack);
    ExpectColor(PixelAt(s.get(), 85, 85), kBlack);
    for (int x = 12; x < 88; ++x) ExpectColor(PixelAt(s.get(), x, 50), half, 2);

    // Corner colours blend across a triangle; a tinted texture is multiplied by its colour.
    DrawList shaded;
    shaded.Reset(100, 100);
    DrawCommand& tri = shaded.NewCommand();
    // The colour runs from red at the top to blue at the bottom left, so halfway down the left
    // side both have a weight of about one half.
    tri.vertices = {{{0, 0}, {}, Color::Red()}, {{100, 0}, {}, Color::Red()}, {{0, 100}, {}, Color::Blue()}};
    tri.indices = {0, 1, 2};
    // The quad starts beyond the triangle's slanted edge, so the two never overlap.
    const Vector2 quad[4] = {{60, 60}, {100, 60}, {100, 100}, {60, 100}};
    const Vector2 whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    shaded.AddQuad(Texture::Create(2, 2, Color::White()), quad, whole, Color{0, 1, 0, 1});
    SurfacePtr g = RenderDrawListToSurface(shaded, 100, 100);
    ExpectColor(PixelAt(g.get(), 2, 2), kRed, 8);
    ExpectColor(PixelAt(g.get(), 0, 98), kBlue, 8);
    ExpectColor(PixelAt(g.get(), 2, 50), {127, 0, 128, 255}, 8);
    ExpectColor(PixelAt(g.get(), 80, 80), kGreen);
}

TEST(RasterizerTest, TexturesUploadOncePerVersion) {
    auto tex = Texture::Create(4, 4, Color::Red());
    DrawList list;
    list.Reset(8, 8);
    const Vector2 corners[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    list.AddQuad(tex, corners, uv, Color::White());
    list.AddQuad(tex, corners, uv, Color::White());

    OffscreenRenderer offscreen(8, 8);
    ASSERT_TRUE(offscreen.ok());
    offscreen.Render(list);
    offscreen.Render(list);
    // Two quads and two renders share a single upload, because the texture's version has not
    // changed.
    EXPECT_EQ(offscreen.rasterizer()->uploads(), 1u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, kGreen);
    // The sixteen pixel writes each raise the version, but the upload happens only at the next
    // render, so they cost one upload together.
    ExpectColor(PixelAt(offscreen.Render(list), 4, 4), kGreen);
    EXPECT_EQ(offscreen.rasterizer()->uploads(), 2u);

    // A texture nobody holds any more leaves the cache.
    list.Reset(8, 8);
    // Both the list and this pointer held the texture, so both must let go. The cache entry is
    // then dropped during the next render.
    tex.reset();
    offscreen.Render(list);
    EXPECT_EQ(offscreen.rasterizer()->cachedTextures(), 0u);
}

TEST_F(RasterizeTest, RunWindowOffscreenWritesTheScreenshotFrame) {
    AddSprite("red", {0.5f, 0.5f, 0})->SetColor(Color::Red());
    // The "shots" folder is not created here; writing the screenshot has to do that.
    std::string path = (host.dataDir() / "shots" / "frame.png").string();
    WindowOptions o;
    o.offscreen = true;
    o.width = 200;
    o.height = 400;
    o.screenshot_path = path;
    o.screenshot_frame = 3;
    EXPECT_EQ(RunWindow(host.engine(), o), 0);
    // No frame limit is set, so it is the screenshot at frame 3 that ends the run.
    EXPECT_EQ(Time::frameCount(), 3);
    ASSERT_TRUE(std::filesystem::exists(path));
    TexturePtr shot = LoadTextureFile(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 200);
    EXPECT_EQ(shot->height, 400);
    ExpectColor(shot->GetPixel(150, 150), kRed);
    ExpectColor(shot->GetPixel(50, 300), kBlue);
    // Loading the screenshot put it in the global texture cache, which this fixture does not clear
    // itself.
    ClearTextureCache();
}

TEST(WindowTest, OffscreenProfileSetsTheScreen) {
    engine::testing::TestHost host;
    WindowOptions o;
    o.offscreen = true;
    o.profile = "notch";
    o.max_frames = 1;
    EXPECT_EQ(RunWindow(host.engine(), o), 0);
    EXPECT_EQ(Screen::width(), 1125);
    EXPECT_EQ(Screen::height(), 2436);
    // The safe area starts 102 pixels in and is 2202 high, which leaves 132 at the other end of
    // the 2436.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 102, 1125, 2202}));
    EXPECT_EQ(RenderSystem::Get().drawList().width, 1125);
}

TEST(WindowTest, ParsesCommandLineOptions) {
    engine::testing::TestHost host;
    const char* args[] = {"game", "--headless", "5", "--profile", "tablet", "--screenshot", "out.png",
                          "--screenshot-frame", "7", "--frames", "x", "--offscreen", "--profile", "watch"};
    WindowOptions o = ParseWindowArgs(static_cast<int>(std::size(args)), args);
    // The later, unknown "watch" is logged and leaves the earlier valid profile in place.
    EXPECT_EQ(o.profile, "tablet");
    // This flag comes after the bad frame count, so parsing goes on past a refused value.
    EXPECT_TRUE(o.offscreen);
    EXPECT_EQ(o.screenshot_path, "out.png");
    EXPECT_EQ(o.screenshot_frame, 7);
    // Neither the 5 after --headless nor the refused "x" ends up as a frame limit.
    EXPECT_EQ(o.max_frames, 0);
    EXPECT_TRUE(host.LogContains("Window : --frames needs a positive number, not 'x'"));
    EXPECT_TRUE(host.LogContains("Window : unknown profile 'watch'"));
}

TEST(WindowTest, WindowSetsTheScreenMapsEscapeAndCloses) {
    engine::testing::TestHost host;
    // The dummy driver needs no display, but it has to be chosen before the window opens SDL's
    // video.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WindowOptions o;
    o.vsync = false;
    // Declared before the window because the callback refers to it, so it outlives the window.
    int events = 0;
    o.on_event = [&](const SDL_Event&) { ++events; };
    Window window(o);
    if (!window.Open()) GTEST_SKIP() << "no video driver";
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(window.renderer(), &w, &h);
    EXPECT_EQ(Screen::width(), w);
    EXPECT_EQ(Screen::height(), h);
    // The real output may differ from the requested 540x960, so only the proportions are compared.
    EXPECT_NEAR(static_cast<float>(w) / static_cast<float>(h), 540.0f / 960.0f, 0.01f);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    EXPECT_TRUE(window.PumpEvents());
    EXPECT_GE(events, 1);
    // The pumped key becomes visible to Input only once the engine steps.
    host.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    window.Present(RenderSystem::Get().drawList());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A false result is how the window tells its loop to stop.
    EXPECT_FALSE(window.PumpEvents());
}
