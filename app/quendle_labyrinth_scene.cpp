#include "app/quendle_labyrinth_scene.h"

#include <string>

#include "app/quendle_scene_parts.h"
#include "engine/input/event_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/equations/equations_place.h"
#include "quendle/games/labyrinth/labyrinth_controller.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"

namespace app {

namespace {

using namespace GameScripts::Labyrinth;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

// The block is 3 units a side; its border pieces lie just inside its edge.
constexpr float kHalf = 1.5f;
constexpr float kInset = 0.08f;
// Places that get no name in the layer table.
constexpr int kFieldPlaceLayer = 12;
// The board's border is drawn over the tiles lying along it (a held tile is one order higher).
constexpr int kBorderOrder = 8;
constexpr int kExitOrder = 9;

GameObject* Piece(const char* name, const char* picture, Transform* parent, float x, float y, int order) {
    GameObject* go = quendle::SpriteObject(name, picture, parent, order);
    go->transform()->SetLocalPosition({x, y, 0});
    go->SetActive(false);
    return go;
}

GameObject* BuildBlock(Transform* parent) {
    GameObject* go = quendle::SpriteObject("LabyrinthBlock", "Labyrinth/block", parent, 0);
    go->SetLayer(kFieldPlaceLayer);
    if (auto* sr = go->GetComponent<engine::SpriteRenderer>(); sr && sr->sprite())
        go->AddComponent<engine::BoxCollider2D>()->SetSize(sr->sprite()->worldSize());
    auto* part = go->AddComponent<LabFieldPart>();
    Transform* t = go->transform();
    const float edge = kHalf - kInset;
    for (int p = 0; p < 3; ++p) {
        const float along = static_cast<float>(p) - 1.0f;
        part->_top.emplace_back(Piece("WallTop", "Labyrinth/wall_h", t, along, edge, kBorderOrder));
        part->_right.emplace_back(Piece("WallRight", "Labyrinth/wall_v", t, edge, -along, kBorderOrder));
        part->_bot.emplace_back(Piece("WallBot", "Labyrinth/wall_h", t, along, -edge, kBorderOrder));
        part->_left.emplace_back(Piece("WallLeft", "Labyrinth/wall_v", t, -edge, -along, kBorderOrder));
        const struct {
            std::vector<Ref<GameObject>>* list;
            const char* picture;
            float x, y;
        } exits[] = {{&part->_topExits, "Labyrinth/exit_h", along, edge},
                     {&part->_rightExits, "Labyrinth/exit_v", edge, -along},
                     {&part->_botExits, "Labyrinth/exit_h", along, -edge},
                     {&part->_leftExits, "Labyrinth/exit_v", -edge, -along}};
        for (const auto& e : exits) {
            GameObject* door = Piece("Exit", e.picture, t, e.x, e.y, kExitOrder);
            GameObject::Create("Node", door->transform())->AddComponent<LabNode>();
            e.list->emplace_back(door);
        }
    }
    const float corners[4][2] = {{-edge, edge}, {edge, edge}, {edge, -edge}, {-edge, -edge}};
    for (const auto& c : corners) part->_corners.emplace_back(Piece("Corner", "Labyrinth/corner", t, c[0], c[1], kBorderOrder));
    auto* place = go->AddComponent<LabInteractivePlace>();
    place->_sr = go->GetComponent<engine::SpriteRenderer>();
    return go;
}

GameObject* BuildTile(Transform* parent) {
    GameObject* go = quendle::SpriteObject("LabyrinthTile", "Labyrinth/tile", parent, 4);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({3, 3});
    auto* tile = go->AddComponent<LabItem>();
    tile->_scaleCoef = 0.05f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            GameObject* cell = quendle::SpriteObject("Cell", "Labyrinth/cell", go->transform(), 6);
            cell->transform()->SetLocalPosition({static_cast<float>(c) - 1.0f, 1.0f - static_cast<float>(r), 0});
            tile->_subSquares.emplace_back(cell);
        }
    return go;
}

GameObject* BuildPanelPlace(Transform* parent) {
    GameObject* go = quendle::SpriteObject("LabyrinthPanelPlace", "Labyrinth/panel_place", parent, 1);
    go->AddComponent<GameScripts::Equations::EquationsItemPlace>();
    return go;
}

void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Labyrinth Camera", {0.13f, 0.16f, 0.22f, 1});
    // the tiles' wall cells are obstacles for the path-finder, not pointer targets
    if (auto* raycaster = base.camera->gameObject()->GetComponent<engine::Physics2DRaycaster>())
        raycaster->SetEventMask(~(1 << engine::LayerMask::NameToLayer(LabItem::c_wallsLayer)));
    GameObject* game = quendle::CreateControllerObject("LabyrinthGame");
    auto* controller = game->AddComponent<LabGameController>();
    controller->_itemPrefab = engine::Template{kLabyrinthTile};

    GameObject* panel = GameObject::Create("LabyrinthPanel", game->transform());
    auto* panelSpawner = panel->AddComponent<LabPlacePanelSpawner>();
    panelSpawner->_cameraCalculator = base.calculator;
    controller->_placeSpawnerW = panelSpawner;
    controller->_itemSpawner = panel;

    GameObject* field = GameObject::Create("LabyrinthField", game->transform());
    auto* spawner = field->AddComponent<LabyrinthSpawner>();
    spawner->_cameraCalculator = base.calculator;
    spawner->_labPart = engine::Template{kLabyrinthBlock};
    GameObject* wall = quendle::SpriteObject("WallExample", "Labyrinth/wall_h", game->transform(), 0);
    wall->SetActive(false);
    auto* example = wall->AddComponent<LabWallExample>();
    example->_sr = wall->GetComponent<engine::SpriteRenderer>();
    spawner->_wallExamble = example;
    controller->_labyrinthSpawner = spawner;

    GameObject* pathfinder = GameObject::Create("Pathfinder", game->transform());
    auto* graph = pathfinder->AddComponent<LabGridGraph>();
    graph->_field = spawner;
    auto* setter = pathfinder->AddComponent<LabyrinthGraphSetter>();
    setter->_pathfinder = pathfinder;
    setter->_pathRequester = graph;
    controller->_graphSetter = setter;

    auto* getter = game->AddComponent<LabGameFieldParametersGetter>();
    getter->_spawner = spawner;
    controller->_baseGameFieldParametersGetter = getter;
}

void BuildMazeTestScene(engine::Scene&) {
    GameObject::Create("TestLabMazeGen")->AddComponent<TestLabMazeGen>();
}

}  // namespace

void RegisterLabyrinthScene() {
    engine::Templates::Register(kLabyrinthBlock, BuildBlock);
    engine::Templates::Register(kLabyrinthTile, BuildTile);
    engine::Templates::Register(kLabyrinthPanelPlace, BuildPanelPlace);
    engine::SceneManager::Register(kLabyrinthScene, BuildScene);
    engine::SceneManager::Register(kLabyrinthMazeTestScene, BuildMazeTestScene);
}

}  // namespace app
