/*
 * Builds two path-drawing scenes from one shared recipe, along with the cell, line and arrow
 * templates they use. A function template creates the camera base, controller, field spawner and
 * getter and wires them; each scene then adds what is its own, the tutorial steps in one and a
 * marker in the other. Both kinds of cell come from a common tile builder and differ in pictures,
 * colours and a backing sprite. Layering runs from backing to cell, dot, line, overlay and arrow.
 */
#include "app/quendle_paths_scene.h"

#include "app/quendle_scene_parts.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/paths/paths_controller.h"
#include "quendle/games/paths_single/paths_single_controller.h"

namespace app {

namespace {

using namespace GameScripts::Paths;

// Relies on SpriteObject having added a SpriteRenderer, as the result is used without a check. The
// default white leaves the picture's own colours unchanged.
engine::GameObject* Sprite(const char* name, const char* picture, engine::Transform* parent, int order,
                           engine::Color color = engine::Color::White()) {
    engine::GameObject* go = quendle::SpriteObject(name, picture, parent, order);
    go->GetComponent<engine::SpriteRenderer>()->SetColor(color);
    return go;
}

// A cell: its own sprite, the marker dot and the overlay (hidden until the kind shows it).
engine::GameObject* BuildTile(engine::Transform* parent, const char* picture, engine::Color dot, const char* overlay,
                              engine::Color overlayColor) {
    engine::GameObject* root = Sprite("Cell", picture, parent, 1);
    engine::GameObject* circle = Sprite("Circle", "Paths/dot", root->transform(), 2, dot);
    // Order 4 puts the overlay above the lines at 3, while the dot at 2 is covered by a line
    // running through the cell.
    engine::GameObject* filled = Sprite("Filled", overlay, root->transform(), 4, overlayColor);
    filled->SetActive(false);
    root->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    // The cell keeps references to its renderer, dot and overlay, so these are created first.
    auto* cell = root->AddComponent<PathSquare>();
    cell->_sr = root->GetComponent<engine::SpriteRenderer>();
    cell->SetCircle(circle);
    cell->SetFilledSquare(filled);
    return root;
}

// A dark tile under the cell's own (transparent) sprite, the marker dot, and the end disc that
// only end cells show.
engine::GameObject* BuildCell(engine::Transform* parent) {
    engine::GameObject* root = BuildTile(parent, "Paths/cell", engine::Color::White(), "Paths/end", engine::Color::White());
    // Order 0 places it under the cell's own sprite at 1 even though it is a child of that cell.
    Sprite("Back", "Paths/cell_back", root->transform(), 0);
    return root;
}

// One unit long up its local y axis from the origin; the child carries the colour.
engine::GameObject* BuildLine(engine::Transform* parent) {
    // Made once, when the first line is built, and shared by all later ones; a null from a failed
    // load is kept in the same way. The pivot {0.5, 0} is the middle of the bottom edge, so
    // stretching y to 3 makes the line run from 0 to 3 instead of growing both ways.
    static engine::SpritePtr sprite = [] {
        engine::SpritePtr base = engine::LoadSprite("Paths/segment");
        return base ? engine::Sprite::Create(base->texture, base->rect, {0.5f, 0}, base->pixelsPerUnit) : nullptr;
    }();
    engine::GameObject* root = engine::GameObject::Create("Line", parent);
    auto* shade = root->AddComponent<engine::SpriteRenderer>();
    shade->SetSprite(sprite);
    // Fully transparent, so the root's sprite does not show and the line is seen through its
    // child.
    shade->SetColor({0, 0, 0, 0});
    shade->SetSortingOrder(3);
    engine::GameObject* color = engine::GameObject::Create("Color", root->transform());
    auto* sr = color->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetSortingOrder(3);
    root->AddComponent<PathLine>();
    return root;
}

// The scene base, the controller's object and the board with its field getter, all wired; the
// controller's own fields are the caller's.
template <class Controller, class Spawner, class Getter>
Controller* BuildDrawingScene(const char* camera, const char* gameName, const char* fieldName, const char* cell) {
    quendle::SceneBase base = quendle::BuildSceneBase(camera, {0.1f, 0.12f, 0.18f, 1});
    engine::GameObject* game = quendle::CreateControllerObject(gameName);
    auto* controller = game->AddComponent<Controller>();
    // Loaded once and given to both the field and the controller, so they work from the same
    // table.
    auto table = engine::Resources::LoadConfig<PathSquareDataSO>(PathSquareDataSO::c_path);
    auto gaps = std::make_shared<GameScripts::GridConfigSO>();
    gaps->xPadding = 0.06f;
    gaps->yPadding = 0.06f;

    // The field is wired before the getter and the controller receive it. It hangs under the game
    // object, while the calculator comes from the scene base.
    auto* field = engine::GameObject::Create(fieldName, game->transform())->AddComponent<Spawner>();
    field->_cameraCalculator = base.calculator;
    field->basePlaceConfig = gaps;
    field->square = engine::Template{cell};
    field->_squareData = table;

    auto* getter = game->AddComponent<Getter>();
    getter->_fieldSpawner = field;
    controller->_baseGameFieldParametersGetter = getter;
    controller->_fieldSpawner = field;
    controller->_squareData = table;
    controller->_linePrefab = engine::Template{kPathsLine};
    controller->_arrowPrefab = engine::Template{kPathsArrow};
    // The controller belongs to its game object; callers use the pointer to fill in fields and
    // must not delete it.
    return controller;
}

void BuildPathsScene(engine::Scene&) {
    auto* controller = BuildDrawingScene<PathsGameController, PathsFieldSpawner, PathsGameFieldParametersGetter>(
        "Paths Camera", "PathsGame", "PathsField", kPathsCell);
    controller->_tutorialFirstPointIndex = kPathsTutorialFirstPoint;
    // The steps are copied into the controller's own list. They are directions from one point to
    // the next, starting at the index set above, so the index and the steps must be changed
    // together.
    controller->_tutorialNextPointsDirections.assign(std::begin(kPathsTutorialSteps), std::end(kPathsTutorialSteps));
}

// A white tile; the overlay marks the path's cells (and, in the start's colour, the start).
engine::GameObject* BuildSingleCell(engine::Transform* parent) {
    // BuildTile makes a dot for every cell, so a fully transparent colour is how this kind goes
    // without one.
    return BuildTile(parent, "Paths/single_cell", {0, 0, 0, 0}, "Paths/single_fill", {0.3f, 0.78f, 0.62f, 1});
}

void BuildPathsSingleScene(engine::Scene&) {
    using namespace GameScripts::PathsSingle;
    auto* controller =
        BuildDrawingScene<PathSingleGameController, PathSingleFieldSpawner, PathsSingleGameFieldParametersGetter>(
            "PathsSingle Camera", "PathsSingleGame", "PathsSingleField", kPathsSingleCell);
    // The marker is a copy of the ordinary cell, created while the scene is being built, so the
    // cell's template must be registered by then. It is switched off at once and shows only when
    // something activates it.
    auto* marker = engine::InstantiateAs<PathSquare>(engine::Template{kPathsSingleCell}, controller->transform());
    marker->gameObject()->SetActive(false);
    controller->_marker = marker;
}

}  // namespace

// The line and arrow templates serve both scenes; only the cell template differs between them.
void RegisterPathsScenes() {
    engine::Templates::Register(kPathsCell, BuildCell);
    engine::Templates::Register(kPathsLine, BuildLine);
    engine::Templates::Register(kPathsArrow,
                                [](engine::Transform* parent) { return Sprite("Arrow", "Paths/arrow", parent, 20); });
    engine::Templates::Register(kPathsSingleCell, BuildSingleCell);
    engine::SceneManager::Register(kPathsScene, BuildPathsScene);
    engine::SceneManager::Register(kPathsSingleScene, BuildPathsSingleScene);
}

}  // namespace app
