/*
 * Holds the moving and touchable parts of the maze and the code that builds its walls. Build lays
 * colliders, floor, exit trigger and start point as children of the maze, in maze units, so they
 * scale and turn with it. Pointer input is turned into signed angles about the maze's centre, and
 * the body is rotated in the fixed step. The ball collides with the walls until it is wholly
 * outside; then it changes layer, passes through them and is kept within the field until it meets
 * the line, whose event reports the contact.
 */
#include "quendle/games/maze/maze_pieces.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/pointer.h"

namespace GameScripts::Maze {

namespace {

engine::Vector2 PointerWorld() {
    const engine::Vector3 p = Pointer::WorldPosition(0, 0);
    return {p.x, p.y};
}

float ZAngle(const engine::Transform* t) { return t->eulerAngles().z; }

}  // namespace

void MazeBall::Start() { Rb = gameObject()->GetComponent<engine::Rigidbody2D>(); }

// The two lengths are in the maze's units, the field in world units. The ball's present layer is
// remembered for Return, so call this while the ball is still on its own layer. The ignored layer
// pair is what lets an escaped ball drop past a turning maze.
void MazeBall::Watch(engine::Transform* maze, float outerHalf, float radius, engine::Rect field) {
    _maze = maze;
    _outerHalf = outerHalf;
    _radius = radius;
    _field = field;
    _layer = gameObject()->layer();
    engine::Physics2D::IgnoreLayerCollision(kMazeWallsLayer, kBallOutLayer, true);
}

void MazeBall::Return() {
    if (!_out) return;
    _out = false;
    gameObject()->SetLayer(_layer);
}

void MazeBall::FixedUpdate() {
    engine::Rigidbody2D* rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    engine::Transform* maze = _maze.get();
    if (!rb || !maze) return;
    if (!_out) {
        // Wholly beyond the outer wall: only the exit lets a ball get there.
        const engine::Vector2 p = rb->position();
        // In the maze's own space the outer wall stays an upright square, so one test serves at
        // every angle. With half side 0.533 and radius 0.093 the limit is 0.626: a ball at (0.1,
        // -0.6) is still in, at (0.1, -0.63) it is out. Once out it stays out until Return, even
        // if a corner sweeps over it.
        const engine::Vector3 local = maze->InverseTransformPoint({p.x, p.y, 0});
        if (std::max(std::fabs(local.x), std::fabs(local.y)) <= _outerHalf + _radius) return;
        _out = true;
        gameObject()->SetLayer(kBallOutLayer);
        engine::Log::Info("MazeBall : out of the maze");
    }
    KeepInField(rb);
}

// Looks one step ahead and trims the velocity so that the step ends at the edge. With the right
// limit at 2, the ball at 1.95, speed 5 and a step of 0.02, it would reach 2.05, so the speed
// becomes 0.05 / 0.02 = 2.5. A ball already past a limit gets a speed back towards it. There is no
// lower limit, because the ball has to reach the line.
void MazeBall::KeepInField(engine::Rigidbody2D* rb) const {
    const float dt = engine::Time::fixedDeltaTime();
    // The ball is spawned at the maze's scale, so its own scale turns the radius into world units.
    const float r = _radius * transform()->lossyScale().x;
    const engine::Vector2 p = rb->position();
    engine::Vector2 v = rb->velocity();
    const float left = _field.xMin() + r, right = _field.xMax() - r, top = _field.yMax() - r;
    if (p.x + v.x * dt > right) v.x = std::min(v.x, (right - p.x) / dt);
    if (p.x + v.x * dt < left) v.x = std::max(v.x, (left - p.x) / dt);
    if (p.y + v.y * dt > top) v.y = std::min(v.y, (top - p.y) / dt);
    if (v.x != rb->velocity().x || v.y != rb->velocity().y) rb->SetVelocity(v);
}

// The radius goes to the collider and the diameter to the art child. The ball's own scale is left
// alone, as the controller sets it and KeepInField reads it.
void MazeBall::Fit(float radius) {
    if (auto* circle = gameObject()->GetComponent<engine::CircleCollider2D>()) circle->SetRadius(radius);
    if (engine::Transform* art = transform()->Find("Art")) art->SetLocalScale({2 * radius, 2 * radius, 1});
}

// The other object is not examined, so contact with any body raises the event.
void MazeBotLine::OnCollisionEnter2D(const engine::Collision2D&) { OnBallDropped.Invoke(); }

void MazeExit::OnTriggerEnter2D(engine::Collider2D* other) {
    MazeBall* ball = other ? other->gameObject()->GetComponent<MazeBall>() : nullptr;
    if (!ball) return;
    // Rb is filled in by the ball's Start; without it the drag is left as it is, but the event is
    // still raised.
    if (engine::Rigidbody2D* rb = ball->Rb.get()) rb->SetDrag(rb->drag() * 0.5f);
    OnBallPassed.Invoke();
}

void MazeMbNew::Start() {
    const engine::Vector3 p = transform()->position();
    _pos = {p.x, p.y};
    _camera = engine::Camera::main();
    _currentZAngle = ZAngle(transform());
}

void MazeMbNew::StartTouch(engine::Vector2 startTouch) {
    if (!_camera) return;
    const engine::Vector3 w = _camera->ScreenToWorldPoint({startTouch.x, startTouch.y, 0});
    _previousPos = {w.x, w.y};
    // Touches at or above TopY start no rotation; the controller sets that height from the top
    // panel's corner.
    if (_previousPos.y < TopY) _isRotating = true;
}

void MazeMbNew::ResetPrevPos(engine::Vector2) {
    _isRotating = false;
    _previousPos = {};
}

void MazeMbNew::FixedUpdate() {
    if (IsDisabled || !_isRotating || engine::Input::touchCount() > 1) return;
    engine::Rigidbody2D* rb = _rb.get();
    if (!rb) return;
    const engine::Vector2 pointer = PointerWorld();
    // Measured from the pointer back to its last position, so it is the negative of the finger's
    // turn, and subtracting it below follows the finger. A finger moved 10 degrees
    // counterclockwise gives a = -10 and a positive rotation.
    const float a = TapAngleRigidbody2DRotator::SignedAngle(pointer - _pos, _previousPos - _pos);
    // A jump of 25 degrees or more turns nothing and keeps the old _previousPos, so the next
    // pointer is still measured from there.
    if (!(a > -25 && a < 25)) return;
    rb->MoveRotation(rb->rotation() - a * engine::Time::fixedDeltaTime() * _speed);
    const float z = ZAngle(transform());
    // Compared with the angle at the last tick, not the last step, so slow turning adds up to a
    // tick as well.
    if (std::fabs(z - _currentZAngle) > 15) {
        if (auto* audio = AudioManager::Instance()) audio->PlayTickSound(0.25f);
        _currentZAngle = z;
    }
    _previousPos = pointer;
}

void MazeMb::Start() {
    const engine::Vector3 p = transform()->position();
    _pos = {p.x, p.y};
}

void MazeMb::SetFirstTouch(engine::Vector2 touchPos) {
    engine::Log::Info(engine::Format("TouchPos ({0}, {1})", touchPos.x, touchPos.y));
    engine::Camera* camera = engine::Camera::main();
    // Without a main camera the touch counts as the world origin.
    const engine::Vector3 w = camera ? camera->ScreenToWorldPoint({touchPos.x, touchPos.y, 0}) : engine::Vector3{};
    _firstTouch = {w.x, w.y};
}

void MazeMb::ResetTouch(engine::Vector2 touchEnd) {
    engine::Log::Info(engine::Format("Reset ({0}, {1})", touchEnd.x, touchEnd.y));
    _firstTouch = {};
}

// Positive rotation is counterclockwise, so turning right subtracts.
void MazeMb::RotateRight(float s) {
    if (engine::Rigidbody2D* rb = _rb.get()) rb->MoveRotation(rb->rotation() - _speed * s * engine::Time::fixedDeltaTime());
}

void MazeMb::RotateLeft(float s) {
    if (engine::Rigidbody2D* rb = _rb.get()) rb->MoveRotation(rb->rotation() + _speed * s * engine::Time::fixedDeltaTime());
}

// Turns by a diagonal swipe, with the larger component as the strength. A swipe along one axis, or
// a first touch level with the centre on either axis, does nothing. For a touch at the upper left,
// a swipe of (3, 1) turns right with strength 3 and (-3, -1) turns left; (3, -1) matches neither
// and is ignored.
void MazeMb::Rotate(engine::Vector2 rot) {
    const float s = std::fabs(rot.x) >= std::fabs(rot.y) ? std::fabs(rot.x) : std::fabs(rot.y);
    const bool left = _firstTouch.x < _pos.x, right = _firstTouch.x > _pos.x;
    const bool above = _firstTouch.y > _pos.y, below = _firstTouch.y < _pos.y;
    const int sx = rot.x > 0 ? 1 : (rot.x < 0 ? -1 : 0);
    const int sy = rot.y > 0 ? 1 : (rot.y < 0 ? -1 : 0);
    if (sx == 0 || sy == 0 || !(left || right) || !(above || below)) return;
    // The swipe signs that turn right from the touch's quarter; their opposite turns left.
    int rx = -1, ry = -1;
    // The starting values -1, -1 already serve the remaining quarter, right and below.
    if (left && above) {
        rx = 1;
        ry = 1;
    } else if (right && above) {
        rx = 1;
        ry = -1;
    } else if (left && below) {
        rx = -1;
        ry = 1;
    }
    if (sx == rx && sy == ry) RotateRight(s);
    else if (sx == -rx && sy == -ry) RotateLeft(s);
}

// Needs a layout that passed ReadMazeSO, as it indexes the cells unchecked. Without a wall picture
// the colliders are still made, only without art.
void MazeWalls::Build(const MazeLayout& layout) {
    const int n = layout.size;
    const float cell = layout.CellSize();
    const float t = layout.wall * cell;
    engine::SpritePtr wallSprite = _wallPicture.empty() ? nullptr : engine::LoadSprite(_wallPicture);
    auto addBox = [&](const char* name, engine::Vector2 center, engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(name, transform());
        go->SetLayer(kMazeWallsLayer);
        go->transform()->SetLocalPosition({center.x, center.y, 0});
        // The collider gets its size directly and the scaling goes to a child, so the art's scale
        // cannot stretch the collider.
        go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        if (wallSprite) {
            engine::GameObject* art = engine::GameObject::Create("Art", go->transform());
            art->transform()->SetLocalScale({size.x, size.y, 1});
            auto* sr = art->AddComponent<engine::SpriteRenderer>();
            sr->SetSprite(wallSprite);
            sr->SetSortingOrder(_sortingOrder);
        }
        return go;
    };
    // The floor lies under the walls up to their middle, but on the exit's side it ends at the walls'
    // inner faces, so none of it shows in the opening; under that side's walls a strip across their
    // inner face goes on with it, so no seam opens between the floor and a wall.
    engine::SpritePtr boardSprite = _boardPicture.empty() ? nullptr : engine::LoadSprite(_boardPicture);
    const engine::Vector2 out = layout.exitSide == kTop      ? engine::Vector2{0, 1}
                                : layout.exitSide == kBottom ? engine::Vector2{0, -1}
                                : layout.exitSide == kRight  ? engine::Vector2{1, 0}
                                                             : engine::Vector2{-1, 0};
    auto addFloor = [&](engine::Vector2 center, engine::Vector2 size) {
        if (!boardSprite) return;
        engine::GameObject* board = engine::GameObject::Create("Board", transform());
        board->transform()->SetLocalPosition({center.x, center.y, 0});
        board->transform()->SetLocalScale({size.x, size.y, 1});
        auto* sr = board->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(boardSprite);
        sr->SetSortingOrder(_sortingOrder - 1);
    };
    // Picks the axis across the exit's side: (0, 1) for top and bottom, (1, 0) for left and right.
    const engine::Vector2 normal{std::fabs(out.x), std::fabs(out.y)};
    // With t = 0.08 and the exit below, the floor is 0.96 high and centred at y = 0.02. It runs
    // from -0.46, the wall's inner face, up to 0.5.
    addFloor(out * (-t / 4), engine::Vector2{1, 1} - normal * (t / 2));
    // Under a wall of the exit's side: from a quarter thickness inside its inner face to its middle.
    auto addStrip = [&](engine::Vector2 center, engine::Vector2 size) {
        // Keeps the wall's extent along the side and replaces the other axis. With t = 0.08 the
        // strip reaches from 0.44 to 0.5 outwards, overlapping the floor by 0.02, since the inner
        // face is at 0.46.
        const engine::Vector2 along{1 - normal.x, 1 - normal.y};
        addFloor(engine::Vector2{center.x * along.x, center.y * along.y} + out * (0.5f - 3 * t / 8),
                 engine::Vector2{size.x * along.x, size.y * along.y} + normal * (3 * t / 4));
    };
    // Horizontal walls: grid line i lies above row i; runs of neighbouring segments become one box.
    for (int i = 0; i <= n; ++i) {
        const float y = 0.5f - cell * static_cast<float>(i);
        int runStart = -1;
        for (int c = 0; c <= n; ++c) {
            bool wall = false;
            // Line n has no row below it, so it is read from the bottom bits of the last row.
            // Column n is no cell but a closing step with no wall, which ends a run that reaches
            // the right edge.
            if (c < n) wall = i < n ? (layout.WallsAt({i, c}) & kTop) : (layout.WallsAt({n - 1, c}) & kBottom);
            if (wall && runStart < 0) runStart = c;
            if (!wall && runStart >= 0) {
                const float x0 = -0.5f + cell * static_cast<float>(runStart), x1 = -0.5f + cell * static_cast<float>(c);
                // The extra t carries each end half a thickness past its grid point, filling the
                // corners. In a size 3 maze with wall 0.2, a wall above cell (1, 1) alone runs
                // from -0.167 to 0.167 and becomes a box 0.4 wide.
                addBox("Wall", {(x0 + x1) * 0.5f, y}, {x1 - x0 + t, t});
                if ((i == 0 && layout.exitSide == kTop) || (i == n && layout.exitSide == kBottom))
                    addStrip({(x0 + x1) * 0.5f, y}, {x1 - x0 + t, t});
                runStart = -1;
            }
        }
    }
    // The same for vertical walls: line j lies left of column j, and line n is read from the right
    // bits of the last column. Runs go downwards, so y0 is the upper end.
    for (int j = 0; j <= n; ++j) {
        const float x = -0.5f + cell * static_cast<float>(j);
        int runStart = -1;
        for (int r = 0; r <= n; ++r) {
            bool wall = false;
            if (r < n) wall = j < n ? (layout.WallsAt({r, j}) & kLeft) : (layout.WallsAt({r, n - 1}) & kRight);
            if (wall && runStart < 0) runStart = r;
            if (!wall && runStart >= 0) {
                const float y0 = 0.5f - cell * static_cast<float>(runStart), y1 = 0.5f - cell * static_cast<float>(r);
                addBox("Wall", {x, (y0 + y1) * 0.5f}, {t, y0 - y1 + t});
                if ((j == 0 && layout.exitSide == kLeft) || (j == n && layout.exitSide == kRight))
                    addStrip({x, (y0 + y1) * 0.5f}, {t, y0 - y1 + t});
                runStart = -1;
            }
        }
    }
    // The exit: a trigger across the opening.
    const engine::Vector2 mid = layout.CenterOf(layout.exit);
    // The trigger sits on the outer wall's centre line and fills the gap between the neighbouring
    // walls. For size 3, wall 0.2 and the exit below cell (2, 2), it is centred at (0.333, -0.5)
    // and measures 0.267 by 0.067.
    const bool across = layout.exitSide == kTop || layout.exitSide == kBottom;
    engine::Vector2 at = mid;
    if (layout.exitSide == kTop) at.y += cell * 0.5f;
    if (layout.exitSide == kBottom) at.y -= cell * 0.5f;
    if (layout.exitSide == kRight) at.x += cell * 0.5f;
    if (layout.exitSide == kLeft) at.x -= cell * 0.5f;
    engine::GameObject* exitGo = engine::GameObject::Create("Exit", transform());
    exitGo->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* exitBox = exitGo->AddComponent<engine::BoxCollider2D>();
    exitBox->SetSize(across ? engine::Vector2{cell - t, t} : engine::Vector2{t, cell - t});
    exitBox->SetIsTrigger(true);
    auto* mb = gameObject()->GetComponent<MazeMbNew>();
    if (!mb) return;
    mb->_exits = {exitGo->AddComponent<MazeExit>()};
    // A child of the maze, so the start point turns and scales with it; the controller and the
    // restart read its world position.
    engine::GameObject* start = engine::GameObject::Create("BallPos", transform());
    const engine::Vector2 s = layout.CenterOf(layout.start);
    start->transform()->SetLocalPosition({s.x, s.y, 0});
    mb->_ballPos = start->transform();
}

}  // namespace GameScripts::Maze

// Degrees from one vector to the other, positive counterclockwise: (1, 0) to (0, 1) gives 90, the
// reverse -90. Exactly opposite vectors give 180, and a vector of zero length gives 0.
float TapAngleRigidbody2DRotator::SignedAngle(engine::Vector2 from, engine::Vector2 to) {
    const double q = std::sqrt(static_cast<double>(from.SqrMagnitude()) * static_cast<double>(to.SqrMagnitude()));
    if (q < 1e-15) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double cosine = std::clamp(static_cast<double>(engine::Vector2::Dot(from, to)) / q, -1.0, 1.0);
    const float magnitude = static_cast<float>(std::acos(cosine) * 57.29578);
    return from.x * to.y - from.y * to.x >= 0 ? magnitude : -magnitude;
}

void TapAngleRigidbody2DRotator::Update() {
    engine::Rigidbody2D* body = rb.get();
    if (!body) return;
    const engine::Vector2 p = GameScripts::Maze::PointerWorld();
    // Presses and releases are picked up per frame, as one could fall between fixed steps; the
    // body itself is turned in FixedUpdate. Storing the direction on the press makes the drag
    // start without a jump.
    if (engine::Input::GetMouseButtonDown(0)) {
        _isDragging = true;
        _prevDirection = body->position() - p;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        _isDragging = false;
    }
}

void TapAngleRigidbody2DRotator::FixedUpdate() {
    if (rb && _isDragging) OnDrag();
}

void TapAngleRigidbody2DRotator::OnDrag() {
    engine::Rigidbody2D* body = rb.get();
    if (!body) return;
    _currentDirection = body->position() - GameScripts::Maze::PointerWorld();
    // Keeping _prevDirection here lets tiny movements add up until they pass the threshold.
    if ((_currentDirection - _prevDirection).SqrMagnitude() < 1e-10f) return;
    const float a = SignedAngle(_prevDirection, _currentDirection);
    // A turn beyond the limit is cut, and the excess is dropped because _prevDirection moves on
    // regardless. With a limit of 20, a turn of 30 counts as 20; at speed 50 and a step of 0.02
    // the body then turns 20 degrees.
    _angle = std::clamp(a, -maxAnglePerFrame, maxAnglePerFrame);
    body->MoveRotation(body->rotation() + _angle * speed * engine::Time::fixedDeltaTime());
    _prevDirection = _currentDirection;
}
