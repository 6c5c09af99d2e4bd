/*
 * Builds the figures game's scene and the templates for a piece square, a board cell and a
 * pointing arrow. The scene builder narrows the camera's pointer mask, sets up the physics and
 * then links one controller with the panel, the board, the drawn grid and the field getter.
 * Controller and board share one gap configuration, and the board's spawner is handed to the grid
 * mesh and the getter as well, so it has to exist before them.
 */
#include "app/quendle_figures_scene.h"

#include "app/quendle_scene_parts.h"
#include "engine/input/event_system.h"
#include "engine/physics/collider2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/figures/figures_game_controller.h"

namespace app {

namespace {

using namespace GameScripts::Figures;
using quendle::SpriteObject;

// The gap between cells, and between a piece's squares, in cell units.
constexpr float kGap = 0.06f;

// A trigger box reports overlaps without pushing other bodies, so a piece can lie over the cells'
// boxes. Order 10 draws it over the board cells at 3 and the grid mesh at 1.
engine::GameObject* BuildPart(engine::Transform* parent) {
    engine::GameObject* go = SpriteObject("FiguresPart", "Figures/square", parent, 10);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize({1, 1});
    box->SetIsTrigger(true);
    return go;
}

engine::GameObject* BuildCell(engine::Transform* parent) {
    engine::GameObject* go = SpriteObject("FiguresCell", "Figures/cell", parent, 3);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    return go;
}

// The pointer mask holds one bit per layer, and the edit below clears two of them while leaving
// the rest as they were. If the cell layer were 9, for example, 1 << 9 is 512 and & ~512 drops
// just that bit.
void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Figures Camera", {0.1f, 0.13f, 0.22f, 1});
    // Presses reach the pieces' ray targets, never the cells under them nor a held piece's.
    if (auto* raycaster = base.camera->GetComponent<engine::Physics2DRaycaster>())
        raycaster->SetEventMask(raycaster->eventMask() & ~(1 << GridCellLayer()) & ~(1 << c_heldRayTargetLayer));
    SetupFiguresPhysics();

    engine::GameObject* game = quendle::CreateControllerObject("FiguresGame");
    auto* controller = game->AddComponent<FiguresGameController>();
    controller->_itemPrefab = engine::Template{kFiguresPart};
    controller->_arrowPrefab = engine::Template{kFiguresArrow};
    controller->_lvlCompleteDelay = 0.5f;
    // a margin around the board, which is as wide as the panel
    controller->_additionalGameFieldSize = {0.5f, 0.5f};
    controller->_sprite = engine::LoadSprite("Figures/square");
    controller->_yMoveOffset = 0;
    // One gap object serves both the controller and the board's spawner, so their spacing cannot
    // drift apart. As a gap between unit cells, 0.06 puts cell centres 1.06 apart.
    auto gap = std::make_shared<GameScripts::GridConfigSO>();
    gap->xPadding = kGap;
    gap->yPadding = kGap;
    controller->_itemsPlaceConfig = gap;

    engine::GameObject* panel = engine::GameObject::Create("FiguresPanel", game->transform());
    auto* panelSpawner = panel->AddComponent<FiguresItemPlaceSpawner>();
    panelSpawner->_cameraCalculator = base.calculator;
    controller->_placeSpawnerW = panelSpawner;
    controller->_itemSpawner = panel;

    engine::GameObject* board = engine::GameObject::Create("FiguresBoard", game->transform());
    auto* grid = board->AddComponent<FiguresGridSpawner>();
    grid->_cameraCalculator = base.calculator;
    grid->basePlaceConfig = gap;
    grid->square = engine::Template{kFiguresCell};
    controller->_gridSpawner = grid;

    engine::GameObject* drawn = engine::GameObject::Create("FiguresGridMesh", game->transform());
    auto* mesh = drawn->AddComponent<engine::MeshRenderer>();
    mesh->SetSortingOrder(1);
    auto* creator = drawn->AddComponent<FiguresMeshGridCreator>();
    creator->_figuresGridSpawner = grid;
    creator->_defaultGridMF = mesh;
    // If the picture fails to load, the creator keeps its initial texture value and the scene is
    // still built.
    if (engine::SpritePtr picture = engine::LoadSprite("Figures/grid")) creator->_defaultGridCellTexture = picture->texture;
    creator->_defaultColor = {1, 1, 1, 0.85f};
    // The same order as set on the renderer above; change the two together.
    creator->_orderInLayer = 1;
    controller->_gridLineRendererCreator = drawn;

    auto* getter = game->AddComponent<FiguresGameFieldParametersGetter>();
    getter->_figuresGameController = controller;
    getter->_gridSpawner = grid;
    controller->_baseGameFieldParametersGetter = getter;
}

}  // namespace

void RegisterFiguresScene() {
    engine::Templates::Register(kFiguresPart, BuildPart);
    engine::Templates::Register(kFiguresCell, BuildCell);
    // The root is the point aimed at and the picture hangs off it. With an unscaled, unrotated
    // root at (2, 1) the picture's origin is at (2.29, 1.41).
    engine::Templates::Register(kFiguresArrow, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Arrow", parent);
        engine::GameObject* picture = SpriteObject("Picture", "Figures/arrow", go->transform(), 30);
        // the tip of the picture, pointing down, on the arrow's own position: the picture rises
        // above what it points at and stays clear of the bottom toolbar
        picture->transform()->SetLocalPosition({0.29f, 0.41f, 0});
        return go;
    });
    engine::SceneManager::Register(kFiguresScene, BuildScene);
}

}  // namespace app
