/*
 * Checks text placed in the world by what reaches the render system's draw list. The fixture sets
 * up one camera and one label, and the tests step the host before they look, since the list is
 * filled by a frame. One test measures the label's vertices against its place and size in units;
 * the other changes order, colour and text, and watches the draw order and the count of rasterised
 * texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

std::vector<std::string> Labels(const DrawList& list) {
    std::vector<std::string> out;
    for (auto& c : list.commands) out.push_back(c.label);
    return out;
}

// Gives the first match, or null when nothing with that label was drawn. The pointer leads into
// the list, so it is looked up again after further steps.
const DrawCommand* Find(const DrawList& list, const std::string& label) {
    for (auto& c : list.commands)
        if (c.label == label) return &c;
    return nullptr;
}

// Orthographic size 5 on a 1080x1920 screen: 192 pixels per unit, centre (540, 960).
class WorldTextTest : public ::testing::Test {
  protected:
    TestHost host;
    Camera* camera = nullptr;
    WorldText* label = nullptr;

    void SetUp() override {
        GameObject* cam = GameObject::Create("camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        GameObject* go = GameObject::Create("label");
        go->transform()->SetPosition({1, 2, 0});
        label = go->AddComponent<WorldText>();
        label->SetText("Level 12");
        label->SetFontSize(40);
        label->SetCharacterSize(0.25f);  // 0.025 units per font pixel
        label->SetAnchor(TextAnchor::MiddleCenter);
    }
};

}  // namespace

TEST_F(WorldTextTest, DrawsAtItsAnchorInTheWorld) {
    host.Step();
    const DrawCommand* cmd = Find(RenderSystem::Get().drawList(), "label");
    ASSERT_NE(cmd, nullptr);
    ASSERT_FALSE(cmd->vertices.empty());
    // The limits start inside out, so the first vertex replaces all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const DrawVertex& v : cmd->vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // The label stands at (1, 2), so its centre is expected at x 540 + 192 = 732 and y 960 - 384 =
    // 576. Screen y grows downwards, hence the minus.
    EXPECT_NEAR((x0 + x1) / 2, 540 + 192, 1.0f);
    EXPECT_NEAR((y0 + y1) / 2, 960 - 2 * 192, 1.0f);
    Rect local = label->localRect();
    EXPECT_NEAR(x1 - x0, local.width * 192, 1.0f);
    EXPECT_NEAR(y1 - y0, local.height * 192, 1.0f);
    EXPECT_GT(local.width, local.height * 2);
    Bounds b = label->bounds();
    EXPECT_NEAR(b.center().x, 1, 1e-3f);
    EXPECT_NEAR(b.center().y, 2, 1e-3f);
}

TEST_F(WorldTextTest, SortsAmongSpritesAndRasterisesOnce) {
    GameObject* go = GameObject::Create("sprite");
    go->transform()->SetPosition({1, 2, 0});
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Sprite::Create(Texture::Create(64, 64, Color::White()), {0, 0, 64, 64}));
    sprite->SetSortingOrder(1);
    host.Step();
    EXPECT_EQ(Labels(RenderSystem::Get().drawList()),
              (std::vector<std::string>{"label", "sprite"}));
    // Read after the first draw, so the checks below count just the rasterising that later changes
    // cause.
    uint64_t rasterised = Text::rasterizeCount();

    label->SetSortingOrder(2);
    // Order 2 passes the sprite's 1 and swaps the two. Neither this nor the colour may rasterise
    // the text again: the colour travels in the vertices.
    label->SetColor(Color::Red());
    host.Step(3);
    EXPECT_EQ(Labels(RenderSystem::Get().drawList()),
              (std::vector<std::string>{"sprite", "label"}));
    EXPECT_EQ(Text::rasterizeCount(), rasterised);
    EXPECT_EQ(Find(RenderSystem::Get().drawList(), "label")->vertices[0].color, Color::Red());

    // New characters need new pixels, which costs exactly one more rasterising.
    label->SetText("Level 13");
    host.Step();
    EXPECT_EQ(Text::rasterizeCount(), rasterised + 1);
}
