// The window draws a frame only when something on screen changed since the last frame it drew,
// and then only the part that changed, over the picture it keeps.
#include <gtest/gtest.h>

#include "engine/sdl/rasterizer.h"
#include "engine/sdl/window.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::sdl;

namespace {

class RedrawTest : public render_test::RenderFixture {
protected:
    std::unique_ptr<Window> window;

    void SetUp() override {
        RenderFixture::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        WindowOptions o;
        o.vsync = false;
        window = std::make_unique<Window>(o);
        if (!window->Open()) GTEST_SKIP() << "no video driver";
    }
    void TearDown() override {
        window.reset();
        RenderFixture::TearDown();
    }
    // The window's pixels as last presented.
    std::vector<Uint32> Pixels() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window->renderer(), &w, &h);
        std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_Rect all{0, 0, w, h};
        EXPECT_EQ(SDL_RenderReadPixels(window->renderer(), &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0);
        return pixels;
    }
    // One frame stepped and offered to the window; true when it drew it.
    bool Frame() {
        host.Step();
        return window->Present(RenderSystem::Get().drawList());
    }
    static void Send(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
};

TEST_F(RedrawTest, EveryChangeIsDrawnAndAStillFrameIsNot) {
    auto* sprite = AddSprite("moving", {0, 0, 0});
    EXPECT_TRUE(Frame()) << "the first frame";
    EXPECT_FALSE(Frame()) << "nothing changed";
    for (int frame = 0; frame < 10; ++frame) {
        sprite->transform()->SetPosition({0.01f * static_cast<float>(frame + 1), 0, 0});
        EXPECT_TRUE(Frame()) << "moved in frame " << frame;
    }
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(Frame()) << "still frame " << frame;

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    auto picture = Texture::Create(4, 4, Color::White());
    const Change changes[] = {
        {"colour", [&] { sprite->SetColor(Color::Red()); }},
        {"picture", [&] { sprite->SetSprite(Sprite::Create(picture, {0, 0, 4, 4}, {0.5f, 0.5f}, 4)); }},
        {"the picture's pixels", [&] {
             picture->SetPixel(1, 1, {0, 0, 0, 255});
             ++picture->version;
         }},
        {"a new renderer", [&] { AddSprite("second", {-0.5f, 0, 0}, 1); }},
        {"the camera's background", [&] { camera->SetBackgroundColor(Color::Blue()); }},
        {"a resize", [] { Send(SDL_WINDOWEVENT_SIZE_CHANGED); }},
        {"an exposed window", [] { Send(SDL_WINDOWEVENT_EXPOSED); }},
    };
    for (const Change& change : changes) {
        change.make();
        window->PumpEvents();
        EXPECT_TRUE(Frame()) << change.what;
        EXPECT_FALSE(Frame()) << "after " << change.what;
    }
    EXPECT_EQ(window->redrawGate().drawn(), 1u + 10u + std::size(changes));
}

// Frames drawn in part, scaled down to the window as a device profile is, show the same pixels as
// the same frames drawn whole: moves, a colour, a picture's pixels, a renderer added and one
// removed, with half-transparent pictures of their own texels overlapping.
TEST_F(RedrawTest, APartDrawnOverTheKeptPictureShowsWhatTheWholeFrameShows) {
    window.reset();
    WindowOptions o;
    o.vsync = false;
    o.profile = "phone";
    window = std::make_unique<Window>(o);
    ASSERT_TRUE(window->Open());
    ASSERT_TRUE(SDL_RenderTargetSupported(window->renderer()));
    camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
    auto picture = Texture::Create(8, 8, Color::White());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture->SetPixel(x, y, {static_cast<Uint8>(x * 32), static_cast<Uint8>(y * 32), 128, static_cast<Uint8>(160 + x * 10)});
    // Every picture turned a little: SDL's software renderer, which the dummy driver gives, draws
    // an upright quad as a rectangle rounded to its clip, where a GPU's scissor changes nothing of
    // what it covers; turned quads it draws as triangles, pixel by pixel, as a GPU does.
    auto turned = [](SpriteRenderer* r, float degrees) { r->transform()->SetLocalEulerAngles({0, 0, degrees}); };
    auto patterned = Sprite::Create(picture, {0, 0, 8, 8}, {0.5f, 0.5f}, 40);
    auto* back = AddSprite("back", {0, 0, 0}, 0);
    back->SetSprite(patterned);
    back->transform()->SetLocalScale({10, 17, 1});
    turned(back, 2);
    // Layers enough for the window to keep the picture.
    for (int layer = 0; layer < 2; ++layer) {
        auto* over = AddSprite("over", {0, 0, 0}, 0);
        over->transform()->SetLocalScale({3, 5, 1});
        over->SetColor({1, 1, 1, 0.1f});
    }
    auto* still = AddSprite("still", {0.3f, 0.4f, 0}, 2);
    still->SetColor({0.2f, 1, 0.5f, 0.6f});
    turned(still, -3);
    auto* moving = AddSprite("moving", {-0.6f, -0.9f, 0}, 1);
    moving->SetSprite(patterned);
    moving->SetColor({1, 1, 1, 0.7f});
    moving->transform()->SetLocalScale({2, 2, 1});
    turned(moving, 5);
    SpriteRenderer* added = nullptr;
    struct Change {
        std::function<void(int)> make;
        bool small;  // only a small part of the screen changes
    };
    const Change changes[] = {
        {[&](int step) {
             const float t = static_cast<float>(step);
             moving->transform()->SetPosition({-0.6f + 0.037f * t, -0.9f + 0.11f * t, 0});
         }, true},
        {[&](int step) { still->SetColor({1, 0.2f, 0.1f * static_cast<float>(step), 0.5f}); }, false},
        {[&](int step) {
             picture->SetPixel(3, step % 8, {255, 255, 0, 255});
             ++picture->version;
         }, false},
        {[&](int step) {
             added = AddSprite("added", {0.5f, -0.5f - 0.1f * static_cast<float>(step), 0}, 3);
             added->transform()->SetLocalScale({0.2f, 0.2f, 1});
             turned(added, 7 * static_cast<float>(step));
         }, true},
        {[&](int) {
             if (added) engine::Destroy(added->gameObject());
             added = nullptr;
         }, true},
    };
    EXPECT_TRUE(Frame()) << "the first frame";
    int step = 0;
    for (const Change& change : changes) {
        for (int repeat = 0; repeat < 3; ++repeat) {
            change.make(++step);
            host.Step();
            const DrawList& list = RenderSystem::Get().drawList();
            if (!window->Present(list)) continue;
            const Rect damage = window->redrawGate().damage();
            EXPECT_FALSE(window->redrawGate().wholeDamage()) << "step " << step;
            if (change.small) {
                EXPECT_LT(damage.width * damage.height, 0.1f * static_cast<float>(list.width * list.height))
                    << "step " << step;
            }
            const std::vector<Uint32> drawnInPart = Pixels();
            Send(SDL_WINDOWEVENT_EXPOSED);
            window->PumpEvents();
            ASSERT_TRUE(window->Present(list));
            ASSERT_TRUE(window->redrawGate().wholeDamage());
            EXPECT_TRUE(Pixels() == drawnInPart) << "step " << step;
        }
    }
    EXPECT_GE(window->redrawGate().drawn(), 2u * 13u) << "every change drawn in part, then whole";
    EXPECT_EQ(window->rasterizer()->keptDraws(), window->redrawGate().drawn()) << "all drawn into the kept picture";
}

}  // namespace
