/*
 * Assembles the matchstick-figures scene from two groups of places: a panel and the playing field.
 * Each has its own spawner, and both spawners take the layout calculator from the shared scene
 * base. The controller is given the spawners and the stick and arrow templates, so the pieces
 * themselves are created after the scene is built. Places are drawn at order 1, sticks at 5 and
 * the arrow at 20, which keeps a stick visible over its slot.
 */
#include "app/quendle_sticks_scene.h"

#include <algorithm>

#include "app/quendle_scene_parts.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/sticks/sticks_figure_controller.h"

namespace app {

namespace {

using namespace GameScripts::SticksFigures;

// Field and panel places share this builder and differ in picture and name. The collider is added
// before the picture is checked, so a place without one still has a collider, at its default size.
engine::GameObject* BuildPlace(engine::Transform* parent, const char* name, const char* picture) {
    engine::GameObject* go = quendle::SpriteObject(name, picture, parent, 1);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    if (auto* sr = go->GetComponent<engine::SpriteRenderer>(); sr->sprite()) {
        // The 0.3 minimum applies to both axes but matters on the thin one: a picture of 1.0 by
        // 0.12 gets a box of 1.0 by 0.3, while an upright one is widened in x instead.
        const engine::Vector2 size = sr->sprite()->worldSize();
        // a little wider across the stick, so a drop near the slot lands in it
        box->SetSize({std::max(size.x, 0.3f), std::max(size.y, 0.3f)});
    }
    // The place keeps a direct pointer to its own renderer; both live on the same object, so the
    // pointer stays valid as long as the place does.
    auto* place = go->AddComponent<SticksFigurePlace>();
    place->_sr = go->GetComponent<engine::SpriteRenderer>();
    return go;
}

// The box is fixed at 1.0 by 0.3 and lies along x, so the stick's picture is expected to be
// horizontal before any turning.
engine::GameObject* BuildStick(engine::Transform* parent) {
    engine::GameObject* go = quendle::SpriteObject("Stick", "SticksFigures/stick", parent, 5);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 0.3f});
    return go;
}

// The controller object is inactive while its children and fields are set up, so the order of the
// groups below is free as long as each component exists before it is assigned.
void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("SticksFigures Camera", {0.13f, 0.2f, 0.27f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("SticksFiguresGame");
    auto* controller = game->AddComponent<SticksFigureGameController>();
    controller->_itemPrefab = engine::Template{kSticksItem};
    controller->_arrowPrefab = engine::Template{kSticksArrow};

    engine::GameObject* panel = engine::GameObject::Create("SticksPanel", game->transform());
    auto* panelSpawner = panel->AddComponent<SticksPlaceSpawner>();
    panelSpawner->_cameraCalculator = base.calculator;
    // The controller gets the panel twice, as the spawner component and as the object that carries
    // it.
    controller->_placeSpawnerW = panelSpawner;
    controller->_itemSpawner = panel;

    engine::GameObject* fieldRoot = engine::GameObject::Create("SticksField", game->transform());
    auto* field = fieldRoot->AddComponent<InteractivePlaceSpawner>();
    field->_horizontal = engine::Template{kSticksHorizontalPlace};
    field->_vertical = engine::Template{kSticksVerticalPlace};
    field->_cameraCalculator = base.calculator;
    // Field spacing belongs to this spawner; the panel's spawner is left at its default.
    field->_padding = 0.06f;
    controller->_interactivePlaceSpawner = field;

    // The getter works from the same field spawner as the controller, so both describe one field.
    auto* getter = game->AddComponent<SticksFiguresGameFieldParametersGetter>();
    getter->_interactivePlaceSpawner = field;
    controller->_baseGameFieldParametersGetter = getter;
    controller->_turnText = engine::GameObject::Create("TurnText", game->transform());
}

}  // namespace

// The stick template registered here is also named by the equation and grid scenes, so renaming or
// dropping it affects them too. Registering stores the build functions; no object is created until
// a template or the scene is asked for.
void RegisterSticksFiguresScene() {
    engine::Templates::Register(kSticksHorizontalPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "HorizontalPlace", "SticksFigures/place_horizontal");
    });
    engine::Templates::Register(kSticksVerticalPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "VerticalPlace", "SticksFigures/place_vertical");
    });
    engine::Templates::Register(kSticksPanelPlace, [](engine::Transform* parent) {
        return BuildPlace(parent, "PanelPlace", "SticksFigures/panel_place");
    });
    engine::Templates::Register(kSticksItem, BuildStick);
    engine::Templates::Register(kSticksArrow,
                                [](engine::Transform* parent) { return quendle::SpriteObject("Arrow", "SticksFigures/arrow", parent, 20); });
    engine::SceneManager::Register(kSticksFiguresScene, BuildScene);
}

}  // namespace app
