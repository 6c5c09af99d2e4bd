/*
 * Runs a level from loading to completion. Start loads the level, has the spawner build points and
 * lines, and ties each point's dropped and stopped events to TryCompleteLevel in the base class.
 * LateUpdate and CheckForMatch pass the same lines and points to JudgeLines, so the colours on
 * screen and the win follow one rule. References to points and lines are tested on each use, since
 * their objects may be gone.
 */
#include "quendle/games/untangle/untangle_game_controller.h"

#include <limits>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/scene_search.h"

namespace GameScripts::Untangle {

// Positions are read from _points because the parameter is already moved from here. A missing
// point still gets a zero entry, which keeps both vectors index-aligned for DiscardLevel.
UntangleDiscard::UntangleDiscard(std::vector<engine::Ref<engine::GameObject>> points) : _points(std::move(points)) {
    _positions.reserve(_points.size());
    for (const auto& point : _points) _positions.push_back(point ? point->transform()->position() : engine::Vector3{});
}

void UntangleDiscard::DiscardLevel() {
    for (size_t i = 0; i < _points.size(); ++i)
        if (engine::GameObject* point = _points[i].get()) point->transform()->SetPosition(_positions[i]);
}

std::vector<UntangleItem*> UntangleGameController::items() const {
    std::vector<UntangleItem*> out;
    for (const auto& ref : _items)
        if (UntangleItem* item = ref.get()) out.push_back(item);
    return out;
}

void UntangleGameController::Start() {
    UntangleLevelLoader loader;
    _level = loader.LevelJSON();
    UntangleItemSpawnerNonRandom* spawner = _itemSpawnerNonRandom.get();
    _lineColliders.clear();
    _items.clear();
    std::vector<engine::Ref<engine::GameObject>> points;
    // Points come before lines, since a line is found by the cells its points stand on.
    if (spawner) {
        spawner->Initialize(_level.pointMatrix);
        spawner->SetConnections(_level.connectionMatrix);
        for (const UntangleConnection& connection : spawner->Connections)
            if (connection.Collision) _lineColliders.push_back(connection.Collision);
        _items = spawner->Items;
    } else {
        engine::Log::Error("[Quendle] UntangleGameController : Set _itemSpawnerNonRandom");
    }
    // The handlers capture a reference and test it, so an event that outlives the controller does
    // nothing.
    engine::Ref<UntangleGameController> self(this);
    for (UntangleItem* point : items()) {
        PointWiring wiring;
        wiring.point = point;
        wiring.dropped = point->SubscribeOnDropped([self] {
            if (self) self->TryCompleteLevel();
        });
        wiring.stopped = point->SubscribeOnStoppedMoving([self] {
            if (self) self->TryCompleteLevel();
        });
        _wiring.push_back(wiring);
        points.emplace_back(point->gameObject());
    }
    // Taken after the spawner has placed the points, so these are the positions a discard returns
    // to.
    _discarder = std::make_shared<UntangleDiscard>(std::move(points));
    AbstractGameController::Start();
}

// Both DisableItems and OnDestroy come here; clearing the list makes the second call do nothing.
void UntangleGameController::Unwire() {
    for (PointWiring& wiring : _wiring)
        if (UntangleItem* point = wiring.point.get()) {
            point->UnsubscribeOnDropped(wiring.dropped);
            point->UnsubscribeOnStoppedMoving(wiring.stopped);
        }
    _wiring.clear();
}

void UntangleGameController::OnDestroy() {
    Unwire();
    AbstractGameController::OnDestroy();
}

void UntangleGameController::Tutorial() {
    // With a LevelsCycle of 10, level 9 still gets the arrow and level 10 does not.
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    UntangleItem* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (UntangleItem* point : items()) {
        const float distance = point->transform()->position().Magnitude();
        // Distance is from the world origin; on a tie the earlier point stays.
        if (distance < best) {
            best = distance;
            nearest = point;
        }
    }
    // A level without points has nothing to show.
    if (!nearest || !_arrowPrefab.valid() || !engine::Templates::Exists(_arrowPrefab.name)) return;
    const engine::Vector3 at = nearest->transform()->position();
    // The arrow's path runs one unit left and down: from (2, 1, 0) to (1, 0, 0).
    std::vector<engine::Vector3> waypoints{at, at + engine::Vector3{-1, -1, 0}};
    engine::GameObject* arrow = InstantiateInSceneOf(gameObject(), _arrowPrefab);
    _tutorial = std::make_shared<TutorialBase>(arrow, std::move(waypoints), c_tutorialDelay);
    _tutorial->StartTutorial();
}

std::vector<LineCollision*> UntangleGameController::Lines() const {
    std::vector<LineCollision*> lines;
    for (const auto& ref : _lineColliders)
        if (LineCollision* line = ref.get()) lines.push_back(line);
    return lines;
}

std::vector<engine::Transform*> UntangleGameController::Points() const {
    std::vector<engine::Transform*> points;
    for (UntangleItem* item : items()) points.push_back(item->transform());
    return points;
}

// The strokes show the crossings of the frame as drawn, by the same judgement as the win.
void UntangleGameController::LateUpdate() { JudgeLines(Lines(), Points()); }

bool UntangleGameController::CheckForMatch() {
    // Judged from settled points only: a layout still moving is no answer.
    for (UntangleItem* point : items())
        if (!point->IsAtRest()) return false;
    // JudgeLines also recolours the strokes, and returns true if any line is crossed. A level
    // without lines therefore matches.
    return !JudgeLines(Lines(), Points());
}

engine::Routine UntangleGameController::LevelComplete() {
    engine::Log::Info("[Quendle] AbstractGameController : LevelComplete");
    // Comes first because LateUpdate keeps judging during the delay; this call also locks the
    // colours.
    LineRendererController::SetAllLinesToUncrossed();
    // Done before the wait, so no point can be dragged while the delay runs.
    DisableItems();
    co_await engine::WaitForSeconds(_lvlCompleteDelay);
    if (_levelComplete) _levelComplete->CompleteLevel(_gameSceneController.get());
    engine::Log::Info("[Quendle] AbstractGameController : will FireGameCompletedEvent");
}

void UntangleGameController::DisableItems() {
    for (UntangleItem* point : items()) {
        // A point still held ends its drag first, so nothing stays picked.
        if (point->isPicked()) point->OnEndDrag(nullptr);
        point->SetIsDisabled(true);
    }
    // From here on a point that is still sliding can come to rest without asking for completion
    // again.
    Unwire();
    AbstractGameController::DisableItems();
}

}  // namespace GameScripts::Untangle
