// The window draws a frame only when something on screen changed since the last frame it drew.
#include <gtest/gtest.h>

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

}  // namespace
