/*
 * Assembles the equations game in code: templates for cells, signs, tiles and the arrow, and a
 * scene builder that wires the controller to its helpers. The scene names its templates by the
 * same string keys that registration uses, so a key must be registered before anything
 * instantiates it. The builder starts with the shared scene base because both the panel and the
 * grid take its camera calculator. Sorting orders fix the layering, from cells at 1 up to the
 * arrow at 20.
 */
#include "app/quendle_equations_scene.h"

#include "app/quendle_scene_parts.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/world_text.h"
#include "quendle/games/equations/equations_controller.h"

namespace app {

namespace {

using namespace GameScripts::Equations;

// No offset is set, so the text is centred on its parent by anchor and alignment. Callers pass an
// order one above the sprite they label (6 over 5, 4 over 3); with a lower one the tile's picture
// would cover the digits.
engine::WorldText* Label(engine::Transform* parent, engine::Color colour, int order) {
    engine::GameObject* go = engine::GameObject::Create("Label", parent);
    auto* text = go->AddComponent<engine::WorldText>();
    text->SetFontSize(56);
    text->SetCharacterSize(0.1f);
    text->SetFontStyle(engine::FontStyle::Bold);
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
    text->SetAlignment(engine::TextAlignment::Center);
    text->SetColor(colour);
    text->SetSortingOrder(order);
    return text;
}

// The one template here with a collider. Its box is a fixed 1 x 1 in local units and does not
// follow the sprite, so a picture of another size needs the box changed too.
engine::GameObject* BuildTile(engine::Transform* parent) {
    engine::GameObject* go = quendle::SpriteObject("Tile", "Equations/tile", parent, 5);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    Label(go->transform(), {0.29f, 0.16f, 0.04f, 1}, 6);
    go->AddComponent<EquationsItem>();
    return go;
}

// Labelled like the digit tile, but with no box and no EquationsItem. Orders 3 and 4 keep it over
// the cells at 1 and under the digit tiles at 5 and 6.
engine::GameObject* BuildResultTile(engine::Transform* parent) {
    engine::GameObject* go = quendle::SpriteObject("ResultTile", "Equations/result", parent, 3);
    Label(go->transform(), {0.2f, 0.22f, 0.3f, 1}, 4);
    return go;
}

void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Equations Camera", {0.95f, 0.93f, 0.89f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("EquationsGame");
    auto* controller = game->AddComponent<EquationsGameController>();
    controller->_itemPrefab = engine::Template{kEquationsTile};
    controller->_arrowPrefab = engine::Template{kEquationsArrow};

    // Each build of the scene gets its own configuration; the shared pointer handed to the
    // controller keeps it alive after this function returns.
    auto config = std::make_shared<EquationsPlaceConfigSO>();
    config->itemPlace = engine::Template{kEquationsDigitPlace};
    config->emptyPlace = engine::Template{kEquationsEmptyCell};
    config->plus = engine::Template{kEquationsPlus};
    config->minus = engine::Template{kEquationsMinus};
    config->equals = engine::Template{kEquationsEquals};
    // This is the fixed result tile; the tile that carries EquationsItem is the controller's
    // _itemPrefab above.
    config->item = engine::Template{kEquationsResultTile};
    config->divide = engine::Template{kEquationsDivide};
    config->multiply = engine::Template{kEquationsMultiply};
    config->interactivePanelHeightInPercentsOfSafeArea = 58;
    controller->_placeConfigSo = config;
    controller->_randomLevelSo = engine::Resources::LoadConfig<EquationsRandomLevelSO>(kEquationsRandomLevelSO);
    controller->_panelSprite = engine::LoadSprite("Equations/panel_place");
    controller->_interactiveSprite = engine::LoadSprite("Equations/place");

    engine::GameObject* panel = engine::GameObject::Create("EquationsPanel", game->transform());
    auto* panelSpawner = panel->AddComponent<EquationsPlacePanelSpawner>();
    panelSpawner->_cameraCalculator = base.calculator;
    // The same panel goes in twice, as its spawner component and as the plain object, so replace
    // both together.
    controller->_placeSpawnerW = panelSpawner;
    controller->_itemSpawner = panel;

    engine::GameObject* gridRoot = engine::GameObject::Create("EquationsGrid", game->transform());
    auto* grid = gridRoot->AddComponent<EquationsPlaceInteractiveSpawner>();
    grid->_cameraCalculator = base.calculator;
    controller->_interactiveSpawner = grid;

    auto* getter = game->AddComponent<EquationsGameFieldParametersGetter>();
    getter->_interactiveSpawner = grid;
    controller->_baseGameFieldParametersGetter = getter;
}

}  // namespace

void RegisterEquationsScene() {
    engine::Templates::Register(kEquationsDigitPlace,
                                [](engine::Transform* parent) { return quendle::SpriteObject("DigitPlace", "Equations/place", parent, 1); });
    // A blank cell is an object without a sprite: it has a transform and draws nothing.
    engine::Templates::Register(kEquationsEmptyCell,
                                [](engine::Transform* parent) { return engine::GameObject::Create("Blank", parent); });
    engine::Templates::Register(kEquationsPlus,
                                [](engine::Transform* parent) { return quendle::SpriteObject("Plus", "Equations/plus", parent, 1); });
    engine::Templates::Register(kEquationsMinus,
                                [](engine::Transform* parent) { return quendle::SpriteObject("Minus", "Equations/minus", parent, 1); });
    engine::Templates::Register(kEquationsMultiply, [](engine::Transform* parent) {
        return quendle::SpriteObject("Multiply", "Equations/multiply", parent, 1);
    });
    engine::Templates::Register(kEquationsDivide,
                                [](engine::Transform* parent) { return quendle::SpriteObject("Divide", "Equations/divide", parent, 1); });
    engine::Templates::Register(kEquationsEquals,
                                [](engine::Transform* parent) { return quendle::SpriteObject("Equals", "Equations/equals", parent, 1); });
    engine::Templates::Register(kEquationsResultTile, BuildResultTile);
    engine::Templates::Register(kEquationsTile, BuildTile);
    engine::Templates::Register(kEquationsArrow,
                                [](engine::Transform* parent) { return quendle::SpriteObject("Arrow", "Equations/arrow", parent, 20); });
    engine::SceneManager::Register(kEquationsScene, BuildScene);
}

}  // namespace app
