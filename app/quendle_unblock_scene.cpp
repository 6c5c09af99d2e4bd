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

engine::GameObject* BuildSquare(engine::Transform* parent) {
    engine::GameObject* go = Sprite("Square", "Unblock/cell", parent, 0);
    const char* children[] = {"Unblock/double_lines", "Unblock/corner", "Unblock/exit_arrow"};
    const char* names[] = {"DoubleLines", "Corner", "ExitArrow"};
    for (int i = 0; i < 3; ++i) Sprite(names[i], children[i], go->transform(), 1)->SetActive(false);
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
