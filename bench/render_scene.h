#pragma once
// A scene of sprites for the render benchmarks: a 540x960 screen, one camera showing 96 pixels
// per unit, `count` sprites of four 38-pixel textures spread over the view at mixed orders.
// Look::Plain sprites show their textures pixel for pixel; Tinted ones are drawn at 0.8 alpha;
// TintedScaled ones also come from 64-pixel textures shrunk to 38 pixels (SDL's slowest
// software path).

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace render_bench {

enum class Look { Plain, Tinted, TintedScaled };

inline void BuildSpriteScene(int count, Look look = Look::Plain) {
    using namespace engine;
    auto* cam_go = GameObject::Create("Main Camera");
    cam_go->transform()->SetPosition({0, 0, -10});
    cam_go->AddComponent<Camera>()->SetOrthographicSize(5);
    SpritePtr sprites[4];
    const Color colors[4] = {Color::Red(), Color::Green(), Color::Blue(), Color::White()};
    int px = look == Look::TintedScaled ? 64 : 38;
    float ppu = 96.0f * static_cast<float>(px) / 38.0f;
    for (int i = 0; i < 4; ++i) {
        sprites[i] = Sprite::Create(Texture::Create(px, px, colors[i]),
                                    {0, 0, static_cast<float>(px), static_cast<float>(px)}, {0.5f, 0.5f}, ppu);
    }
    Random::InitState(7);
    auto* root = GameObject::Create("sprites");
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("s", root->transform());
        go->transform()->SetPosition({Random::Range(-2.8f, 2.8f), Random::Range(-5.0f, 5.0f), 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprites[i % 4]);
        r->SetSortingOrder(Random::Range(0, 10));
        if (look != Look::Plain) r->SetColor({1, 1, 1, 0.8f});
    }
}

}  // namespace render_bench
