/*
 * Builds one level of the rotating maze and carries it through tutorial, win and restart. The
 * camera figures are initialised first, then maze, ball and line are spawned from the level asset,
 * and after that the maze's body goes to the rotator. Placement rests on the maze's scale: its
 * diagonal sets how far down the line lies, the limits that hold the escaped ball and the field
 * rectangle given to the framework. The line's contact event leads back to the controller for the
 * win, while the discard object resets the same spawned maze and ball on restart.
 */
#include "quendle/games/maze/maze_controller.h"

#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/framework/scene_search.h"

namespace GameScripts::Maze {

namespace {

engine::Vector2 XY(engine::Vector3 v) { return {v.x, v.y}; }

// The art is a unit square, so the length of its x and y scale is its diagonal: scale 3.125 gives
// about 4.42. Unlike a bounding box, this does not change as the maze turns. A null object gives
// 0.
float ScaleDiagonal(const engine::GameObject* go) {
    if (!go) return 0;
    const engine::Vector3 s = go->transform()->localScale();
    return engine::Vector2{s.x, s.y}.Magnitude();
}

// World box of a collider's shape; boxes only, other shapes give their object's position.
engine::Bounds ColliderBounds(const engine::Collider2D* collider) {
    const engine::Transform* t = collider->transform();
    const auto* box = dynamic_cast<const engine::BoxCollider2D*>(collider);
    if (!box) return engine::Bounds::At(t->position());
    // The corners are transformed one by one because the box may be turned; a unit box at 45
    // degrees gets bounds about 1.41 wide.
    const engine::Vector2 h = box->size() * 0.5f, o = box->offset();
    engine::Bounds b = engine::Bounds::At(t->TransformPoint({o.x - h.x, o.y - h.y, 0}));
    b.Encapsulate(t->TransformPoint({o.x + h.x, o.y - h.y, 0}));
    b.Encapsulate(t->TransformPoint({o.x - h.x, o.y + h.y, 0}));
    b.Encapsulate(t->TransformPoint({o.x + h.x, o.y + h.y, 0}));
    return b;
}

}  // namespace

MazeDiscard::MazeDiscard(engine::Transform* maze, engine::Transform* ball, engine::Transform* ballPos)
    : _maze(maze), _ball(ball), _ballPos(ballPos) {}

void MazeDiscard::DiscardLevel() {
    if (engine::Transform* maze = _maze.get()) {
        // The start point is a child of the maze, so the maze must be upright before that point's
        // position is read; otherwise the ball would land on the turned spot.
        maze->SetEulerAngles({0, 0, 0});
        if (auto* rb = maze->gameObject()->GetComponent<engine::Rigidbody2D>()) {
            rb->SetRotation(0);
            rb->SetAngularVelocity(0);
        }
    }
    engine::Transform* ball = _ball.get();
    engine::Transform* start = _ballPos.get();
    if (!ball || !start) return;
    ball->SetPosition(start->position());
    // Gives an escaped ball its own layer back, so that the walls stop it again.
    if (auto* mazeBall = ball->gameObject()->GetComponent<MazeBall>()) mazeBall->Return();
    if (auto* rb = ball->gameObject()->GetComponent<engine::Rigidbody2D>()) {
        rb->SetPosition(XY(start->position()));
        rb->SetVelocity({});
        rb->SetAngularVelocity(0);
    }
}

engine::Routine MazeTutorial::StartTutorialCor() {
    const size_t n = _waypoints.size();
    if (n < 2) co_return;
    size_t i = 1;
    co_await engine::WaitForSeconds(_delay * static_cast<float>(i) - 1);
    while (true) {
        engine::GameObject* arrow = _arrow.get();
        if (!arrow) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[i], _delay);
        // With two waypoints i is already the last one, so this branch is taken only once the
        // tutorial is stopped, and ++i then ends the routine. Longer paths use it to step on to
        // the next waypoint.
        if (_isStopped || i != n - 1) {
            if (++i >= n) co_return;
            co_await engine::WaitForSeconds(_delay * static_cast<float>(i) - 1);
            continue;
        }
        co_await engine::WaitForSeconds(_delay);
        // The arrow may have been destroyed during the wait, so it is fetched again before use.
        if (!(arrow = _arrow.get())) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[0], _delay);
        co_await engine::WaitForSeconds(_delay);
        if (!_isStopped) StartRun();
        co_return;
    }
}

void MazeGameController::Start() {
    // SpawnMaze reads the calculator's width, height and top panel corner, so this comes before
    // it.
    if (CameraCalculator* calculator = _cameraCalculator.get()) calculator->Initialize();
    SpawnMaze(LevelTracker::Difficulty());
    // A failed spawn leaves _maze empty; the rotator then gets a null body and does nothing.
    if (TapAngleRigidbody2DRotator* rotator = _rigidbody2DRotater.get())
        rotator->rb = _maze ? _maze->GetComponent<engine::Rigidbody2D>() : nullptr;
    AbstractGameController::Start();
}

// The tighter of the two screen limits decides: width 5 and height 9.9 give min(5, 8) / 1.6 =
// 3.125. Without a calculator the maze keeps scale 1.
engine::Vector3 MazeGameController::CalculateScale() const {
    const CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator) return {1, 1, 0};
    const float s = std::min(calculator->SafeAreaWidth, calculator->GameAreaHeight - 1.9f) / 1.6f;
    return {s, s, 0};
}

void MazeGameController::ClearSpawned() {
    for (engine::GameObject* go : {_maze.get(), _ball.get(), _line.get()})
        if (go) engine::Destroy(go);
    _maze = nullptr;
    _ball = nullptr;
    _line = nullptr;
    _mazeMb = nullptr;
    _botLine = nullptr;
    _layout.reset();
}

void MazeGameController::SpawnMaze(int level) {
    const std::string path = MazeSOPath(level);
    std::optional<MazeSO> so = LoadMazeSO(path);
    if (!so) return;
    // The three names are checked before anything is created, so a bad one leaves no half-built
    // level.
    for (const engine::Template* t : {&so->mazePrefab, &so->ballPrefab, &so->linePrefab}) {
        if (!engine::Templates::Exists(t->name)) {
            engine::Log::Error(engine::Format("MazeGameController : {0} names no template {1}", path, t->name));
            return;
        }
    }
    _maze = InstantiateInSceneOf(gameObject(), so->mazePrefab);
    _ball = InstantiateInSceneOf(gameObject(), so->ballPrefab);
    _line = InstantiateInSceneOf(gameObject(), so->linePrefab);
    _layout = so->layout;
    // Build creates the start point and stores it in MazeMbNew, so it has to run before BallPos is
    // tested below.
    if (auto* walls = _maze->GetComponent<MazeWalls>()) walls->Build(so->layout);
    _mazeMb = _maze->GetComponent<MazeMbNew>();
    MazeBall* ball = _ball->GetComponent<MazeBall>();
    _botLine = _line->GetComponent<MazeBotLine>();
    if (!_mazeMb || !_mazeMb->BallPos() || !_maze->GetComponent<engine::Rigidbody2D>() || !ball ||
        !_ball->GetComponent<engine::Rigidbody2D>() || !_botLine) {
        engine::Log::Error(engine::Format(
            "MazeGameController : {0} has a template without its body, MazeMbNew, MazeBall or MazeBotLine", path));
        ClearSpawned();
        return;
    }
    const engine::Vector3 scale = CalculateScale();
    for (engine::GameObject* go : {_maze.get(), _ball.get(), _line.get()}) go->transform()->SetLocalScale(scale);
    ball->Fit(so->layout.ballRadius);
    if (const CameraCalculator* calculator = _cameraCalculator.get()) _mazeMb->TopY = calculator->TopPanelYCorner;
    // Read after scaling, because the start point's world position moves with the maze's scale.
    const engine::Vector3 start = _mazeMb->BallPos()->position();
    _ball->transform()->SetPosition(start);
    const float d = ScaleDiagonal(_maze.get());
    // The line lies 0.6 diagonals below the maze's centre, beyond the reach of its turning
    // corners. For size 3 and wall 0.2, in maze units, the outer corner reaches 0.754 and the line
    // is at 0.849.
    _line->transform()->SetPosition({0, _maze->transform()->position().y - 1.2f * d * 0.5f, 0});
    // The handler holds a Ref and tests it, so a contact after the controller is gone does
    // nothing.
    engine::Ref<MazeGameController> self(this);
    _dropToken = _botLine->OnBallDropped.Add([self] {
        if (self) self->TryCompleteLevel();
    });
    _discarder = std::make_shared<MazeDiscard>(_maze->transform(), _ball->transform(), _mazeMb->BallPos());
    // Out of the maze the ball falls within the field, from the top of the turning circle to the line.
    const engine::Vector2 size{d, d * 0.5f + (_maze->transform()->position().y - _line->transform()->position().y)};
    const engine::Vector3 m = _maze->transform()->position();
    // The height is 0.5 d + 0.6 d, so the rectangle's lower edge is the line itself. With the maze
    // at the origin and d = 4.42 it spans x from -2.21 to 2.21 and y from -2.65 to 2.21.
    ball->Watch(_maze->transform(), so->layout.OuterHalf(), so->layout.ballRadius,
                engine::Rect::MinMax(m.x - size.x / 2, m.y + d / 2 - size.y, m.x + size.x / 2, m.y + d / 2));
}

bool MazeGameController::CheckForMatch() {
    // The result says only that a line was spawned; the ball's position is not looked at, since
    // the contact itself is the proof.
    if (MazeBotLine* line = _botLine.get()) line->OnBallDropped.Remove(_dropToken);
    return _botLine != nullptr;
}

void MazeGameController::DisableRaycastTarget() {
    if (MazeMbNew* mb = _mazeMb.get()) mb->IsDisabled = true;
}

void MazeGameController::DisableItems() {
    if (engine::GameObject* ball = _ball.get()) {
        // Without its body the ball no longer moves under physics, so it stays where it met the
        // line.
        if (auto* rb = ball->GetComponent<engine::Rigidbody2D>()) engine::DestroyImmediate(rb);
    }
    for (engine::GameObject* go : {_line.get(), _ball.get()})
        if (go) _levelCompleteObjsToDisable.emplace_back(go);
    AbstractGameController::DisableItems();
}

void MazeGameController::Tutorial() {
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle() || !_maze || !_arrowPrefab.valid()) return;
    // The maze's walls are several colliders: the box around all of them.
    std::optional<engine::Bounds> around;
    for (engine::Collider2D* collider : _maze->GetComponentsInChildren<engine::Collider2D>()) {
        if (collider->isTrigger()) continue;
        const engine::Bounds one = ColliderBounds(collider);
        if (!around) around = one;
        around->Encapsulate(one.min);
        around->Encapsulate(one.max);
    }
    if (!around) return;
    const engine::Bounds b = *around;
    const engine::Vector3 c = b.center(), e = b.extents();
    engine::GameObject* arrow = InstantiateInSceneOf(gameObject(), _arrowPrefab);
    float halfWidth = 0;
    if (auto* sr = arrow->GetComponentInChildren<engine::SpriteRenderer>()) halfWidth = sr->bounds().extents().x;
    // Halfway between the walls' lowest point and _lineYPos, lowered by half the arrow's width: a
    // bottom at -1.7, _lineYPos -4 and half width 0.3 give -3.15.
    const float y = (c.y - e.y + _lineYPos) * 0.5f - halfWidth;
    _tutorial = std::make_shared<MazeTutorial>(arrow, std::vector<engine::Vector3>{{c.x - e.x, y, 0}, {c.x + e.x, y, 0}}, 0.8f);
    _tutorial->StartTutorial();
}

float MazeGameFieldParametersGetter::mazeDiagonal() const {
    const MazeGameController* c = _mazeGameController.get();
    return c ? ScaleDiagonal(c->Maze()) : 0;
}

engine::Vector2 MazeGameFieldParametersGetter::mazeTopPoint() const {
    const MazeGameController* c = _mazeGameController.get();
    if (!c || !c->Maze()) return {};
    const engine::Vector3 p = c->Maze()->transform()->position();
    return {p.x, p.y + 0.5f * mazeDiagonal()};
}

engine::Vector2 MazeGameFieldParametersGetter::GetGameFieldSize() {
    const MazeGameController* c = _mazeGameController.get();
    if (!c || !c->Maze() || !c->BotLine()) return {};
    // The line is placed at x = 0, so this distance is the plain height as long as the maze is
    // centred there too.
    return {mazeDiagonal(), engine::Vector2::Distance(mazeTopPoint(), XY(c->BotLine()->transform()->position()))};
}

engine::Vector2 MazeGameFieldParametersGetter::GetGameFieldPosition() {
    const MazeGameController* c = _mazeGameController.get();
    if (!c || !c->Maze() || !c->BotLine()) return {};
    const float h = engine::Vector2::Distance(mazeTopPoint(), XY(c->BotLine()->transform()->position()));
    // The rectangle's centre, half its height below the top point: top 2.21 and height 4.86 give
    // -0.22.
    return {c->Maze()->transform()->position().x, mazeTopPoint().y - 0.5f * h};
}

}  // namespace GameScripts::Maze
