#pragma once
// A headless engine with a 200x400 screen and one camera showing 2x4 world units, so one world
// unit is 100 pixels and the world origin lands at pixel (100, 200) of the draw list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"

namespace render_test {

class RenderFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 200, .screen_height = 400}};
    engine::Camera* camera = nullptr;
    engine::SpritePtr unit;  // 100x100 white pixels, one world unit

    void SetUp() override {
        engine::SortingLayers::Reset();
        camera = AddCamera("Main Camera", {0, 0, -10});
        unit = engine::Sprite::Create(engine::Texture::Create(100, 100, engine::Color::White()), {0, 0, 100, 100});
    }
    void TearDown() override { engine::SortingLayers::Reset(); }

    engine::Camera* AddCamera(const std::string& name, engine::Vector3 position) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetOrthographicSize(2);
        return cam;
    }

    engine::SpriteRenderer* AddSprite(const std::string& name, engine::Vector3 position, int order = 0,
                                      const std::string& layer = "Default", engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(unit);
        r->SetSortingOrder(order);
        r->SetSortingLayerName(layer);
        return r;
    }

    const engine::DrawList& Frame() {
        host.Step();
        return engine::RenderSystem::Get().drawList();
    }

    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& c : Frame().commands) out.push_back(c.label);
        return out;
    }
};

}  // namespace render_test
