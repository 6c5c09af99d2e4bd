#pragma once
// The rotating maze's parts: the ball, the bottom line that wins the level, the exits, the maze's
// own components (the walls built from the layout, the older touch rotations) and the scene's
// rotator that turns the maze's body with the pointer's sweep around it.

#include "engine/core/engine.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_handlers.h"
#include "quendle/games/maze/maze_level.h"

namespace engine {
class Camera;
}

namespace GameScripts::Maze {

// The maze's walls and a ball that has left the maze lie on layers that never collide, so a maze
// turning on cannot strike a ball that is out.
inline constexpr int kMazeWallsLayer = 13, kBallOutLayer = 14;

class MazeBall : public engine::Component {
public:
    void Start() override;
    void FixedUpdate() override;
    // Sizes the collider and the picture to a radius in the maze's units.
    void Fit(float radius);
    // The maze the ball rolls in, the half side of its outer wall's outer edge and the ball's
    // radius (the maze's units), and the world box the ball falls within once it is out.
    void Watch(engine::Transform* maze, float outerHalf, float radius, engine::Rect field);
    // Back in the maze, as at the start.
    void Return();
    bool IsOut() const { return _out; }

    engine::Ref<engine::Rigidbody2D> Rb;

private:
    // Keeps an out ball's next step inside the field's sides and below its top.
    void KeepInField(engine::Rigidbody2D* rb) const;

    engine::Ref<engine::Transform> _maze;
    float _outerHalf = 0;
    float _radius = 0;
    engine::Rect _field;
    int _layer = 0;
    bool _out = false;
};

class MazeBotLine : public engine::Component, public engine::ICollisionHandler2D {
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    engine::Event<> OnBallDropped;
};

class MazeExit : public engine::Component, public engine::ITriggerHandler2D {
public:
    // A ball entering halves its drag.
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::Event<> OnBallPassed;
};

// On the maze: its body, the ball's start point and its exits. Its own touch rotation runs only
// between StartTouch and ResetPrevPos.
class MazeMbNew : public engine::Component {
public:
    void Start() override;
    void FixedUpdate() override;
    void StartTouch(engine::Vector2 startTouch);
    void ResetPrevPos(engine::Vector2 endTouch);

    engine::Transform* BallPos() const { return _ballPos.get(); }
    const std::vector<engine::Ref<MazeExit>>& Exits() const { return _exits; }

    // Editor-set.
    float _speed = 1;
    engine::Ref<engine::Rigidbody2D> _rb;
    engine::Ref<engine::Transform> _ballPos;
    std::vector<engine::Ref<MazeExit>> _exits;

    float TopY = 0;
    bool IsDisabled = false;

private:
    float _currentZAngle = 0;
    engine::Vector2 _pos;
    engine::Vector2 _previousPos;
    engine::Camera* _camera = nullptr;
    bool _isRotating = false;
};

// The older swipe rotation.
class MazeMb : public engine::Component {
public:
    void Start() override;
    void SetFirstTouch(engine::Vector2 touchPos);
    void ResetTouch(engine::Vector2 touchEnd);
    void Rotate(engine::Vector2 rot);
    void RotateRight(float swipe);
    void RotateLeft(float swipe);

    engine::Ref<engine::Rigidbody2D> _rb;
    float _speed = 1;

private:
    engine::Vector2 _pos;
    engine::Vector2 _firstTouch;
};

// On the maze template: makes the walls, the exit and the ball's start point from the layout, as
// children of the maze (their colliders join the maze's body).
class MazeWalls : public engine::Component {
public:
    void Build(const MazeLayout& layout);

    // Editor-set: the wall and board pictures (unit squares).
    std::string _wallPicture;
    std::string _boardPicture;
    int _sortingOrder = 2;
};

}  // namespace GameScripts::Maze

// Turns `rb` by the pointer's angular sweep around it while the primary pointer is held: the
// press is seen each frame, the turn applied each physics step.
class TapAngleRigidbody2DRotator : public engine::Component {
public:
    void Update() override;
    void FixedUpdate() override;
    void OnDrag();

    // Degrees from `from` to `to`, counter-clockwise positive (zero counts as positive).
    static float SignedAngle(engine::Vector2 from, engine::Vector2 to);
    bool isDragging() const { return _isDragging; }
    float angle() const { return _angle; }

    engine::Ref<engine::Rigidbody2D> rb;
    // Editor-set.
    float speed = 50;
    float maxAnglePerFrame = 6;

private:
    engine::Vector2 _prevDirection;
    engine::Vector2 _currentDirection;
    float _angle = 0;
    bool _isDragging = false;
};
