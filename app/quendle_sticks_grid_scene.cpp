/*
 * Assembles the scene for matchstick figures on a square or a hexagonal grid. Both grids are wired
 * into the one scene under the same controller, each with a cell spawner and a place spawner
 * sharing one object. Cells and places are built later from templates that share two build
 * functions and differ in picture, scale and collider kind. Sticks use the template registered by
 * the matchstick-figures scene, so that registration is needed as well.
 */
#include "app/quendle_sticks_grid_scene.h"

#include <algorithm>

#include "app/quendle_scene_parts.h"
#include "app/quendle_sticks_scene.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/sticks_grid/sticks_grid_controller.h"

namespace app {

namespace {

using namespace GameScripts::SticksFigures;

// Places a little shorter than the step between cells, so sticks meeting at a cell do not touch;
// up to six meet at a hexagonal cell.
constexpr float kSquarePlaceScale = 0.82f;
// On a step of one unit, 0.7 leaves 0.15 free at each end of a place, against 0.09 for the square
// grid's 0.82. Sticks meeting at 60 degrees crowd each other sooner than at 90, hence the larger
// gap.
constexpr float kHexPlaceScale = 0.7f;

// The collider size is set in local units and shrinks with the object: the 0.3 minimum becomes
// 0.246 at scale 0.82 and 0.21 at 0.7. The minimum keeps a thin picture easy to hit across its
// width. Without a picture there is no size to take, and no collider is added.
engine::GameObject* BuildPlace(engine::Transform* parent, const char* name, const char* picture, float scale) {
    engine::GameObject* go = quendle::SpriteObject(name, picture, parent, 1);
    auto* sr = go->GetComponent<engine::SpriteRenderer>();
    go->transform()->SetLocalScale({scale, scale, 1});
    if (sr->sprite()) {
        const engine::Vector2 size = sr->sprite()->worldSize();
        go->AddComponent<engine::BoxCollider2D>()->SetSize({std::max(size.x, 0.3f), std::max(size.y, 0.3f)});
    }
    return go;
}

// Cell can be any component with a _sr field that accepts the renderer. Cells are drawn at order
// 0, beneath the places at 1.
template <class Cell>
engine::GameObject* BuildCell(engine::Transform* parent, const char* name, const char* picture, bool trigger) {
    engine::GameObject* go = quendle::SpriteObject(name, picture, parent, 0);
    auto* sr = go->GetComponent<engine::SpriteRenderer>();
    if (sr->sprite()) {
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        // Half the picture's width and height, so a 1 by 1 cell gets a 0.5 by 0.5 box in its
        // middle. The outer band is left to the places on the cell's boundary, whose colliders
        // would otherwise be overlapped.
        box->SetSize(sr->sprite()->worldSize() * 0.5f);
        box->SetIsTrigger(trigger);
    }
    go->AddComponent<Cell>()->_sr = sr;
    return go;
}

// The two grids are wired separately and share just the camera calculator and the controller, so a
// change to one set of templates leaves the other alone.
void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("SticksGrid Camera", {0.13f, 0.2f, 0.27f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("SticksGridGame");
    auto* controller = game->AddComponent<SticksGridGameController>();
    controller->_itemPrefab = engine::Template{kSticksItem};

    engine::GameObject* squaresRoot = engine::GameObject::Create("SquaresGrid", game->transform());
    auto* squarePlaces = squaresRoot->AddComponent<SticksFigurePlaceSpawnerSquares>();
    squarePlaces->_horizontalPlace = engine::Template{kSticksGridHorizontalPlace};
    squarePlaces->_verticalPlace = engine::Template{kSticksGridVerticalPlace};
    // Set on both place spawners, so the two grids treat their sticks alike.
    squarePlaces->_interactiveSticks = true;
    auto* squares = squaresRoot->AddComponent<SticksGridSpawnerSquares>();
    squares->_placeSpawner = squarePlaces;
    squares->_square = engine::Template{kSticksGridSquareCell};
    squares->_cameraCalculator = base.calculator;
    // Set for the square grid alone; the hexagonal spawner keeps its own default.
    squares->_padding = 0.1f;
    controller->_squaresSpawner = squares;

    engine::GameObject* hexRoot = engine::GameObject::Create("HexGrid", game->transform());
    auto* hexPlaces = hexRoot->AddComponent<SticksFigurePlaceSpawnerHex>();
    hexPlaces->_horizontalPlace = engine::Template{kSticksGridHexHorizontalPlace};
    // Both slants use one template, which carries no rotation of its own. The two directions must
    // therefore come from the code that positions the places.
    hexPlaces->_left = engine::Template{kSticksGridSlantPlace};
    hexPlaces->_right = engine::Template{kSticksGridSlantPlace};
    hexPlaces->_interactiveSticks = true;
    auto* hex = hexRoot->AddComponent<SticksGridSpawnerHex>();
    hex->_spawnerHex = hexPlaces;
    hex->_hexTile = engine::Template{kSticksGridHexCell};
    hex->_cameraCalculator = base.calculator;
    controller->_hexSpawner = hex;

    // The controller refers to this one getter through two fields, so replacing it means setting
    // both.
    auto* getter = game->AddComponent<SticksGridFieldParametersGetter>();
    controller->_fieldGetter = getter;
    controller->_baseGameFieldParametersGetter = getter;
}

}  // namespace

// The lambdas adapt the shared builders to the one-parameter form that templates take. Square
// cells get solid colliders and hexagonal cells get triggers.
void RegisterSticksGridScene() {
    engine::Templates::Register(kSticksGridSquareCell, [](engine::Transform* parent) {
        return BuildCell<GridCellSquare>(parent, "SquareCell", "SticksGrid/cell_square", false);
    });
    engine::Templates::Register(kSticksGridHexCell, [](engine::Transform* parent) {
        return BuildCell<GridCellHex>(parent, "HexCell", "SticksGrid/cell_hex", true);
    });
    engine::Templates::Register(kSticksGridHorizontalPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "HorizontalPlace", "SticksFigures/place_horizontal", kSquarePlaceScale);
    });
    engine::Templates::Register(kSticksGridVerticalPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "VerticalPlace", "SticksFigures/place_vertical", kSquarePlaceScale);
    });
    // The same picture as the square grid's horizontal place, registered under its own name
    // because the hexagonal scale is smaller.
    engine::Templates::Register(kSticksGridHexHorizontalPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "HorizontalPlace", "SticksFigures/place_horizontal", kHexPlaceScale);
    });
    // Starts from the horizontal picture, so an angle applied to it is measured from the
    // horizontal.
    engine::Templates::Register(kSticksGridSlantPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "SlantPlace", "SticksFigures/place_horizontal", kHexPlaceScale);
    });
    engine::SceneManager::Register(kSticksGridScene, BuildScene);
}

}  // namespace app
