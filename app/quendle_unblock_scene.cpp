#include "app/quendle_unblock_scene.h"

#include <string>

#include "app/quendle_scene_parts.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/unblock/unblock_controller.h"

namespace app {

namespace {

using namespace GameScripts::Unblock;

engine::GameObject* Sprite(const char* name, const std::string& picture, engine::Transform* parent, int order) {
    return quendle::SpriteObject(name, picture.c_str(), parent, order);
}

engine::SpritePtr Sliced(const char* picture) {
    engine::SpritePtr whole = engine::LoadSprite(picture);
    if (!whole) return nullptr;
    return engine::Sprite::Create(whole->texture, whole->rect, whole->pivot, whole->pixelsPerUnit, {30, 30, 30, 30});
}

// The inner field's border beside a 0.94-unit cell in its one-unit pitch, in bands of one colour
// each: the thin line along the cell's edge ([0.47, 0.5] from the centre), the frame right outside
// it ([0.5, 0.59]). Each band is a quad of its own, so pieces of neighbouring squares meet edge to
// edge and the cells meet the line.
struct Band {
    const char* picture;
    engine::Vector2 center, size;
};

constexpr float kLineIn = 0.47f, kFrameIn = 0.5f, kFrameOut = 0.59f;

// Along the square's top side.
constexpr Band kDoubleLines[] = {
    {"Unblock/border_line", {0, (kLineIn + kFrameIn) / 2}, {1, kFrameIn - kLineIn}},
    {"Unblock/border_frame", {0, (kFrameIn + kFrameOut) / 2}, {1, kFrameOut - kFrameIn}},
};

// Along the top and the left side, closing the corner outside the cell.
constexpr Band kCorner[] = {
    {"Unblock/border_line", {0, (kLineIn + kFrameIn) / 2}, {1, kFrameIn - kLineIn}},
    {"Unblock/border_line", {-(kLineIn + kFrameIn) / 2, (kLineIn - 0.5f) / 2}, {kFrameIn - kLineIn, 0.5f + kLineIn}},
    {"Unblock/border_frame", {(0.5f - kFrameOut) / 2, (kFrameIn + kFrameOut) / 2}, {0.5f + kFrameOut, kFrameOut - kFrameIn}},
    {"Unblock/border_frame", {-(kFrameIn + kFrameOut) / 2, 0}, {kFrameOut - kFrameIn, 1}},
};

template <size_t N>
engine::GameObject* BorderImage(const char* name, const Band (&bands)[N], engine::Transform* parent) {
    engine::GameObject* image = engine::GameObject::Create(name, parent);
    for (const Band& band : bands) {
        // The band pictures are ten pixels a side: one unit at ten pixels a unit.
        engine::Transform* t = quendle::SpriteObject("Band", band.picture, image->transform(), 1, 10)->transform();
        t->SetLocalPosition({band.center.x, band.center.y, 0});
        t->SetLocalScale({band.size.x, band.size.y, 1});
    }
    image->SetActive(false);
    return image;
}

engine::GameObject* BuildSquare(engine::Transform* parent) {
    engine::GameObject* go = Sprite("Square", "Unblock/cell", parent, 0);
    BorderImage("DoubleLines", kDoubleLines, go->transform());
    BorderImage("Corner", kCorner, go->transform());
    Sprite("ExitArrow", "Unblock/exit_arrow", go->transform(), 1)->SetActive(false);
    return go;
}

// A block of `length` cells: the root on its first cell, body and picture at its centre.
engine::GameObject* BuildBlock(engine::Transform* parent, int length, bool vertical, bool main) {
    engine::GameObject* root = engine::GameObject::Create("Block", parent);
    const float half = static_cast<float>(length - 1) / 2;
    const engine::Vector3 centre = vertical ? engine::Vector3{0, -half, 0} : engine::Vector3{half, 0, 0};
    const float along = static_cast<float>(length) - 0.12f, across = 0.88f;

    engine::GameObject* visual = engine::GameObject::Create("Visual", root->transform());
    visual->transform()->SetLocalPosition(centre);
    auto* sr = visual->AddComponent<engine::SpriteRenderer>();
    sr->SetDrawMode(engine::SpriteDrawMode::Sliced);
    sr->SetSize(vertical ? engine::Vector2{across, along} : engine::Vector2{along, across});
    sr->SetSortingOrder(5);

    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    body->transform()->SetLocalPosition(centre);
    auto* rb = body->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    rb->SetGravityScale(0);
    body->AddComponent<engine::BoxCollider2D>()->SetSize(vertical ? engine::Vector2{across, along} : engine::Vector2{along, across});
    auto* item = body->AddComponent<UnblockItem>();
    item->_isMain = main;
    item->Rb = rb;
    auto* view = body->AddComponent<UnblockMVP::UnblockItemView>();
    view->_visual = visual->transform();
    view->_spriteRenderer = sr;
    if (main) {
        view->_sprites = {Sliced("Unblock/block_main")};
    } else {
        view->_sprites = {Sliced("Unblock/block_1"), Sliced("Unblock/block_2"), Sliced("Unblock/block_3"),
                          Sliced("Unblock/block_4")};
    }
    sr->SetSprite(view->_sprites.front());
    return root;
}

void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Unblock Camera", {0.18f, 0.16f, 0.14f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("UnblockGame");
    auto* controller = game->AddComponent<UnblockGameController>();
    controller->_arrowPrefab = engine::Template{kUnblockArrow};
    controller->_lvlCompleteDelay = 1.0f;
    controller->_tutorialBlockIndexSortedByPositionX = 1;
    controller->_tutorialDirection = {1, 0};

    engine::GameObject* board = engine::GameObject::Create("Board", game->transform());
    auto* spawner = board->AddComponent<UnblockFieldSpawner>();
    spawner->_cameraCalculator = base.calculator;
    spawner->square = engine::Template{kUnblockSquare};
    auto grid = std::make_shared<GameScripts::GridConfigSO>();
    grid->xPadding = grid->yPadding = 0.06f;  // with the 0.94-unit square: one unit a cell
    spawner->basePlaceConfig = grid;
    spawner->_itemsConfigSo = engine::Resources::LoadConfig<UnblockItemsConfigSO>(UnblockItemsConfigSO::c_path);
    controller->_fieldSpawner = spawner;

    auto* getter = game->AddComponent<UnblockGameFieldParametersGetter>();
    getter->_fieldSpawner = spawner;
    controller->_baseGameFieldParametersGetter = getter;
}

}  // namespace

void RegisterUnblockScene() {
    engine::Templates::Register(kUnblockSquare, BuildSquare);
    engine::Templates::Register(kUnblockExitSprite,
                                [](engine::Transform* parent) { return Sprite("ExitSprite", "Unblock/exit", parent, 1); });
    engine::Templates::Register(kUnblockArrow, [](engine::Transform* parent) {
        // The picture's tip, not its middle, sits on the point the arrow is moved to.
        engine::GameObject* root = engine::GameObject::Create("Arrow", parent);
        Sprite("ArrowPicture", "Unblock/arrow", root->transform(), 20)->transform()->SetLocalPosition({0, 0.4f, 0});
        return root;
    });
    for (int code : {66, 666, 77, 777, 22, 222, 33, 333}) {
        const int length = UnblockMVP::CodeLength(code);
        const bool vertical = UnblockMVP::CodeIsVertical(code), main = UnblockMVP::CodeIsMain(code);
        engine::Templates::Register("UnblockBlock" + std::to_string(code), [length, vertical, main](engine::Transform* parent) {
            return BuildBlock(parent, length, vertical, main);
        });
    }
    engine::SceneManager::Register(kUnblockScene, BuildScene);
}

}  // namespace app
