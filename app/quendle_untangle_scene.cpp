/*
 * Sets up the untangle game in code: templates for its pieces and a builder that assembles the
 * scene. RegisterUntangleScene hands these functions to the engine under names, and BuildScene
 * then refers to the templates by those same names. BuildScene creates the controller, the wall
 * placer and the field spawner, and connects them by filling in their fields. The point template
 * and the wall placer share the radius constants above them, so a change to a point's size reaches
 * both.
 */
#include "app/quendle_untangle_scene.h"

#include "app/quendle_scene_parts.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/untangle/untangle_game_controller.h"

namespace app {

namespace {

using namespace GameScripts::Untangle;

// World sizes: the point's picture and its collider, the stroke's width and the detector's share.
constexpr float kPointScale = 0.45f;
// World radius of the drawn point, for a picture one unit across: 0.5 * 0.45 = 0.225.
constexpr float kPointPictureRadius = 0.5f * kPointScale;
// World radius, slightly more than the picture's 0.225, so two points that touch still show a gap
// of 0.05 between their pictures.
constexpr float kPointColliderRadius = 0.25f;
constexpr float kStrokeWidth = 0.07f;
// Width multiplier for the line that carries LineCollision, not for the line on the connection's
// root.
constexpr float kDetectorShare = 0.5f;
constexpr float kPointSpeed = 12;
constexpr float kPointDrag = 6;

engine::SpriteRenderer* Sprite(engine::GameObject* go, const char* picture, int order) {
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::LoadSprite(picture));
    sr->SetSortingOrder(order);
    return sr;
}

// A point is a physics body without gravity: it stays where it is put, and the drag slows it after
// a push.
engine::GameObject* BuildPoint(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Point", parent);
    go->transform()->SetLocalScale({kPointScale, kPointScale, 1});
    Sprite(go, "Untangle/point", 5);
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetDrag(kPointDrag);
    // Collisions would otherwise spin the point and whatever is parented to it.
    body->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
    // The walls are an edge collider, which has no thickness, so a fast point checked only at its
    // step positions could pass through.
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    // The radius is local and gets multiplied by the object's scale, so the scale is divided out
    // first: 0.25 / 0.45 is about 0.556, and 0.556 * 0.45 gives 0.25 in the world again.
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(kPointColliderRadius / kPointScale);
    go->AddComponent<UntangleItem>()->_speed = kPointSpeed;
    return go;
}

engine::GameObject* BuildCell(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Cell", parent);
    Sprite(go, "Untangle/cell", 0);
    return go;
}

engine::LineRenderer* Line(engine::GameObject* go, float width, int order) {
    auto* lr = go->AddComponent<engine::LineRenderer>();
    lr->SetWidth(width);
    lr->SetSortingOrder(order);
    lr->SetColor(LineRendererController::s_uncrossedColor);
    return lr;
}

// This half carries two lines. The root's has order 2 and lies on top; the one on StartPoint has
// order 1, a reduced width multiplier and the collision component. Both objects get their
// LineRenderer before the LineRendererController.
engine::GameObject* BuildConnectionStart(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("ConnectionStart", parent);
    Line(go, kStrokeWidth, 2);
    go->AddComponent<LineRendererController>();
    engine::GameObject* start = engine::GameObject::Create("StartPoint", go->transform());
    start->AddComponent<ConnectionPoint>();
    Line(start, kStrokeWidth, 1);
    start->AddComponent<LineRendererController>()->_widthMultiplier = kDetectorShare;
    start->AddComponent<LineCollision>();
    return go;
}

// The end half has no renderer and no collision, just a connection point, because the start half
// holds both lines.
engine::GameObject* BuildConnectionEnd(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("ConnectionEnd", parent);
    engine::GameObject* end = engine::GameObject::Create("EndPoint", go->transform());
    end->AddComponent<ConnectionPoint>();
    return go;
}

engine::GameObject* BuildArrow(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Arrow", parent);
    engine::GameObject* picture = engine::GameObject::Create("Picture", go->transform());
    // the tip of the picture on the arrow's own position
    picture->transform()->SetLocalPosition({0.29f, -0.41f, 0});
    // Order 20 keeps the arrow above the points (5), the lines (1 and 2) and the cells (0).
    Sprite(picture, "Untangle/arrow", 20);
    return go;
}

void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Untangle Camera", {0.11f, 0.14f, 0.22f, 1});

    engine::GameObject* game = quendle::CreateControllerObject("UntangleGame");
    auto* controller = game->AddComponent<UntangleGameController>();
    controller->_arrowPrefab = engine::Template{kUntangleArrow};
    controller->_lvlCompleteDelay = 0.5f;

    engine::GameObject* wallsObject = engine::GameObject::Create("UntangleWalls", game->transform());
    auto* walls = wallsObject->AddComponent<UntangleWallPlacer>();
    // The edge collider sits on the placer's own object and is handed over directly, not through a
    // template.
    walls->_wallPrefabCollider = wallsObject->AddComponent<engine::EdgeCollider2D>();
    walls->_cameraCalculator = base.calculator;
    // Both radii are world sizes with kPointScale already counted in, which is why the scale below
    // stays 1.
    walls->_dotColliderRadiusInUnits = kPointColliderRadius;
    walls->_dotImageRadiusInUnits = kPointPictureRadius;
    walls->_dotScale = 1;
    controller->_wallPlacer = walls;

    engine::GameObject* field = engine::GameObject::Create("UntangleField", game->transform());
    auto* spawner = field->AddComponent<UntangleItemSpawnerNonRandom>();
    spawner->_cameraCalculator = base.calculator;
    // The grid settings are a default-constructed object made here, not a loaded asset.
    spawner->basePlaceConfig = std::make_shared<GameScripts::GridConfigSO>();
    spawner->square = engine::Template{kUntangleCell};
    spawner->_point = engine::Template{kUntanglePoint};
    spawner->_conPoint = engine::Template{kUntangleConnectionStart};
    spawner->_conEnd = engine::Template{kUntangleConnectionEnd};
    // The spawner and the controller get the same wall placer, so it has to exist before the field
    // is wired.
    spawner->_wallPlacer = walls;
    controller->_itemSpawnerNonRandom = spawner;
    controller->_itemSpawner = field;

    controller->_baseGameFieldParametersGetter = game->AddComponent<UntangleGameFieldParametersGetter>();
}

}  // namespace

void RegisterUntangleScene() {
    engine::Templates::Register(kUntanglePoint, BuildPoint);
    engine::Templates::Register(kUntangleCell, BuildCell);
    engine::Templates::Register(kUntangleConnectionStart, BuildConnectionStart);
    engine::Templates::Register(kUntangleConnectionEnd, BuildConnectionEnd);
    engine::Templates::Register(kUntangleArrow, BuildArrow);
    engine::SceneManager::Register(kUntangleScene, BuildScene);
}

}  // namespace app
