/*
 * Builds the rotating-maze scene and the templates for the board, the ball, the catching line and
 * the arrow. The scene holds only the controller, the rotator and the field getter; the board,
 * ball and line exist as templates to be instantiated later. Physics bodies and their pictures are
 * set up together here, so a change of size usually touches both the collider and the art.
 */
#include "app/quendle_maze_scene.h"

#include <cmath>

#include "app/quendle_scene_parts.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/games/maze/maze_controller.h"

namespace app {

namespace {

using namespace GameScripts::Maze;

// The sprite gets an object of its own, so a caller can scale or shift the picture without
// touching the parent's collider.
engine::GameObject* Art(engine::Transform* parent, const char* picture, int order) {
    engine::GameObject* go = engine::GameObject::Create("Art", parent);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::LoadSprite(picture));
    sr->SetSortingOrder(order);
    return go;
}

// A kinematic body is moved by script and ignores gravity and collision forces, so the ball cannot
// push the maze around. The body is added first because MazeMbNew is given a pointer to it.
engine::GameObject* BuildBoard(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Maze", parent);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* mb = go->AddComponent<MazeMbNew>();
    mb->_rb = rb;
    mb->_speed = 1;
    auto* walls = go->AddComponent<MazeWalls>();
    walls->_wallPicture = "Maze/wall";
    walls->_boardPicture = "Maze/board";
    return go;
}

engine::GameObject* BuildBall(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Ball", parent);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    // The ball is only 0.1 units across; continuous detection keeps it from passing through a thin
    // wall between two physics steps at speed.
    rb->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    rb->SetDrag(1.0f);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.05f);
    Art(go->transform(), "Maze/ball", 5);
    go->AddComponent<MazeBall>();
    return go;
}

// The line is drawn as wide as the maze's turning circle and lies on top of its own position, the
// field's bottom edge. It catches wider than it is drawn, so a ball thrown sideways still lands.
engine::GameObject* BuildLine(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("BotLine", parent);
    // Box and art are both raised by half the thickness, 0.015, so they span 0 to 0.03 above the
    // line's position. The box is 3 units wide against about 1.41 drawn, which leaves roughly 0.79
    // of unseen catch on either side.
    const float thickness = 0.03f;
    const engine::Vector2 catchSize{3.0f, thickness};
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(catchSize);
    box->SetOffset({0, thickness / 2});
    engine::Transform* art = Art(go->transform(), "Maze/line", 1)->transform();
    // The square root of 2 is the diagonal of a unit square, the width a 1 x 1 maze sweeps as it
    // turns. The scale gives this size only if the picture is one unit a side.
    art->SetLocalScale({std::sqrt(2.0f), thickness, 1});
    art->SetLocalPosition({0, thickness / 2, 0});
    go->AddComponent<MazeBotLine>();
    return go;
}

void BuildScene(engine::Scene&) {
    quendle::BuildSceneBase("Maze Camera", {0.16f, 0.2f, 0.3f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("MazeGame");
    auto* controller = game->AddComponent<MazeGameController>();
    controller->_arrowPrefab = engine::Template{kMazeArrow};
    controller->_lvlCompleteDelay = 0.5f;
    // The swipe hint runs across the maze's lower half.
    controller->_lineYPos = 1;
    // Created without a parent, so it is not part of the game object's hierarchy and does not move
    // or switch off with it.
    auto* rotator = engine::GameObject::Create("MazeRotator")->AddComponent<TapAngleRigidbody2DRotator>();
    rotator->speed = 50;
    rotator->maxAnglePerFrame = 6;
    controller->_rigidbody2DRotater = rotator;
    auto* getter = game->AddComponent<MazeGameFieldParametersGetter>();
    getter->_mazeGameController = controller;
    controller->_baseGameFieldParametersGetter = getter;
}

}  // namespace

void RegisterMazeScene() {
    engine::Templates::Register(kMazeBoard, BuildBoard);
    engine::Templates::Register(kMazeBall, BuildBall);
    engine::Templates::Register(kMazeBotLine, BuildLine);
    engine::Templates::Register(kMazeArrow, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Arrow", parent);
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::LoadSprite("Maze/arrow"));
        // Above the ball at 5 and the line at 1, so the hint is not hidden by them.
        sr->SetSortingOrder(20);
        return go;
    });
    engine::SceneManager::Register(kMazeScene, BuildScene);
}

}  // namespace app
