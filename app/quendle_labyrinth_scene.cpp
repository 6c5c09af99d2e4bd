/*
 * Builds the labyrinth scene, a small maze test scene and the templates for field blocks, their
 * borders, the movable tiles and the panel places. A block does not contain its sides and corners;
 * it holds references to their templates, in the index order that the border builders use. The
 * scene builder makes the field spawner first, then hands it to the path-finding graph, the getter
 * and the controller. Border pieces start inactive, so something has to switch on the ones a block
 * needs.
 */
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
// Border pieces are centred at 1.5 - 0.08 = 1.42 units from the block's middle.
constexpr float kInset = 0.08f;
// Places that get no name in the layer table.
constexpr int kFieldPlaceLayer = 12;
// The board's border is drawn over the tiles lying along it (a held tile is one order higher).
constexpr int kBorderOrder = 8;
// An exit lies at the same point as the wall segment of its position, so the higher order lets it
// cover that wall when both are active.
constexpr int kExitOrder = 9;

// Position is local to the parent. The piece comes back inactive and stays hidden until it is
// activated.
GameObject* Piece(const char* name, const char* picture, Transform* parent, float x, float y, int order) {
    GameObject* go = quendle::SpriteObject(name, picture, parent, order);
    go->transform()->SetLocalPosition({x, y, 0});
    go->SetActive(false);
    return go;
}

// The index is the side number that SidePoint takes, so the order of these names must match its
// cases.
const char* const kSideTemplates[4] = {"LabyrinthSideTop", "LabyrinthSideRight", "LabyrinthSideBot", "LabyrinthSideLeft"};
// Clockwise from the top left, in step with the position table in BuildCorner.
const char* const kCornerTemplates[4] = {"LabyrinthCorner0", "LabyrinthCorner1", "LabyrinthCorner2", "LabyrinthCorner3"};

// Where position p of side `side` (0 top, 1 right, 2 bottom, 3 left) lies on the block.
engine::Vector2 SidePoint(int side, int p) {
    const float edge = kHalf - kInset;
    // Positions 0, 1 and 2 become -1, 0 and 1, the centres of three unit cells along a three-unit
    // edge.
    const float along = static_cast<float>(p) - 1.0f;
    switch (side) {
        case 0: return {along, edge};
        // The sign is flipped on the vertical sides so that p counts from top to bottom, while on
        // the horizontal ones it counts from left to right. Side 1 with p = 0 gives (1.42, 1);
        // side 3 with p = 2 gives (-1.42, -1).
        case 1: return {edge, -along};
        case 2: return {along, -edge};
        default: return {-edge, -along};
    }
}

// Three wall segments, then three exits, all inactive.
GameObject* BuildSide(Transform* parent, int side) {
    // The root itself stays active; only the pieces under it are off. Walls are created for all
    // positions before any exit, so position p has the p-th wall and the p-th exit, and mixing the
    // two loops would change the order of the children.
    GameObject* root = GameObject::Create(kSideTemplates[side], parent);
    const bool across = side == 0 || side == 2;
    for (int p = 0; p < 3; ++p) {
        const engine::Vector2 at = SidePoint(side, p);
        Piece("Wall", across ? "Labyrinth/wall_h" : "Labyrinth/wall_v", root->transform(), at.x, at.y, kBorderOrder);
    }
    for (int p = 0; p < 3; ++p) {
        const engine::Vector2 at = SidePoint(side, p);
        GameObject* door = Piece("Exit", across ? "Labyrinth/exit_h" : "Labyrinth/exit_v", root->transform(), at.x, at.y,
                                 kExitOrder);
        // Exits carry a LabNode, wall segments do not.
        door->AddComponent<LabNode>();
    }
    return root;
}

GameObject* BuildCorner(Transform* parent, int corner) {
    const float edge = kHalf - kInset;
    const float at[4][2] = {{-edge, edge}, {edge, edge}, {edge, -edge}, {-edge, -edge}};
    return Piece(kCornerTemplates[corner], "Labyrinth/corner", parent, at[corner][0], at[corner][1], kBorderOrder);
}

GameObject* BuildBlock(Transform* parent) {
    GameObject* go = quendle::SpriteObject("LabyrinthBlock", "Labyrinth/block", parent, 0);
    go->SetLayer(kFieldPlaceLayer);
    // The box takes the sprite's world size. Without a sprite there is no size to take, so the
    // block gets no box, though the rest of it is still built.
    if (auto* sr = go->GetComponent<engine::SpriteRenderer>(); sr && sr->sprite())
        go->AddComponent<engine::BoxCollider2D>()->SetSize(sr->sprite()->worldSize());
    auto* part = go->AddComponent<LabFieldPart>();
    for (int i = 0; i < 4; ++i) {
        // Side i and corner i land in slot i, which keeps the numbering of the two name tables.
        part->_sideTemplates[static_cast<size_t>(i)] = engine::Template{kSideTemplates[i]};
        part->_cornerTemplates[static_cast<size_t>(i)] = engine::Template{kCornerTemplates[i]};
    }
    auto* place = go->AddComponent<LabInteractivePlace>();
    place->_sr = go->GetComponent<engine::SpriteRenderer>();
    return go;
}

GameObject* BuildTile(Transform* parent) {
    GameObject* go = quendle::SpriteObject("LabyrinthTile", "Labyrinth/tile", parent, 4);
    // Covers the nine unit cells created below, whose centres run from -1 to 1 on both axes.
    go->AddComponent<engine::BoxCollider2D>()->SetSize({3, 3});
    auto* tile = go->AddComponent<LabItem>();
    tile->_scaleCoef = 0.05f;
    // Cells are stored row by row from the top, so cell (r, c) has index r * 3 + c. Row 0, column
    // 2 is index 2 at (1, 1); row 2, column 0 is index 6 at (-1, -1). Code that reads _subSquares
    // by index depends on this order.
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

// The pointer mask is set outright here: all layers except the walls' one, whatever the raycaster
// had before. A layer to be excluded as well must be added to that expression.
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
    // Stays inactive, so it is never seen; it passes a wall's sprite renderer to the spawner
    // through LabWallExample.
    GameObject* wall = quendle::SpriteObject("WallExample", "Labyrinth/wall_h", game->transform(), 0);
    wall->SetActive(false);
    auto* example = wall->AddComponent<LabWallExample>();
    example->_sr = wall->GetComponent<engine::SpriteRenderer>();
    spawner->_wallExamble = example;
    controller->_labyrinthSpawner = spawner;

    GameObject* pathfinder = GameObject::Create("Pathfinder", game->transform());
    // The graph works on the spawner's field, and the setter is given both the graph and the
    // object that holds it.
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

// Needs no camera or controller: the one component is the whole scene.
void BuildMazeTestScene(engine::Scene&) {
    GameObject::Create("TestLabMazeGen")->AddComponent<TestLabMazeGen>();
}

}  // namespace

void RegisterLabyrinthScene() {
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the builder can run after the loop has ended,
        // when a reference to i would dangle.
        engine::Templates::Register(kSideTemplates[i], [i](Transform* parent) { return BuildSide(parent, i); });
        engine::Templates::Register(kCornerTemplates[i], [i](Transform* parent) { return BuildCorner(parent, i); });
    }
    engine::Templates::Register(kLabyrinthBlock, BuildBlock);
    engine::Templates::Register(kLabyrinthTile, BuildTile);
    engine::Templates::Register(kLabyrinthPanelPlace, BuildPanelPlace);
    engine::SceneManager::Register(kLabyrinthScene, BuildScene);
    engine::SceneManager::Register(kLabyrinthMazeTestScene, BuildMazeTestScene);
}

}  // namespace app
