/*
 * Takes a single-path level from loading to completion. Start reads the matrix and builds the
 * field at once, but the drawing rules come from a routine that first waits a physics step, so
 * until then _controller is null and the methods using it test for that. The rules report a formed
 * path through an event, which leads to TryCompleteLevel and shuts off input before the completion
 * routine runs.
 */
#include "quendle/games/paths_single/paths_single_controller.h"

#include <limits>

#include "engine/physics/collider2d.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/paths/paths_controller.h"
#include "quendle/games/paths_single/paths_single_generator.h"

namespace GameScripts::PathsSingle {

void PathSingleGameController::Start() {
    if (LevelTracker::IsRandom()) {
        PathsSingleRandomLevelLoader loader;
        loader.Load();
        _level = loader.LevelJSON();
    } else {
        PathsSingleLevelLoader loader;
        loader.Load();
        _level = loader.LevelJSON();
    }
    // Each comparison adds 0 or 1, so the cells 1, 2, 1, 2 give two starts and an error. The level
    // is still built. An empty matrix is not reported here, as that is what an unreadable level
    // yields.
    int starts = 0;
    for (int v : _level.Matrix.Cells()) starts += v == c_startValue;
    if (!_level.Matrix.Empty() && starts != 1)
        engine::Log::Error(engine::Format("PathSingleGameController : The level has {0} start cells, not one; it cannot "
                                          "be won",
                                          starts));
    if (PathSingleFieldSpawner* field = _fieldSpawner.get())
        field->Initialize(_level.Matrix);
    else
        engine::Log::Error("PathSingleGameController : Set _fieldSpawner");
    // The routine creates the rules only after its wait, so the base Start below runs without
    // them.
    StartRoutine(InitContr());
    if (LevelTracker::IsRandom()) engine::Log::Info("FINALMATRIX: ");
    AbstractGameController::Start();
}

engine::Routine PathSingleGameController::InitContr() {
    co_await engine::WaitForFixedUpdate{};
    PathSingleFieldSpawner* field = _fieldSpawner.get();
    // Without a field the rules are still created, over no cells.
    std::vector<PathSquare*> squares = field ? field->Squares() : std::vector<PathSquare*>{};
    engine::Log::Info(engine::Format("{0} sqCount", static_cast<int>(squares.size())));
    _controller = std::make_unique<PathSingleSquareController>(std::move(squares), _squareData, _linePrefab, _marker.get());
    // The handler holds a checked reference, not a bare this, so a report after the controller is
    // gone does nothing.
    engine::Ref<PathSingleGameController> self(this);
    _formedToken = _controller->SubscribeOnFormedLine([self] {
        if (self) self->TryCompleteLevel();
    });
}

void PathSingleGameController::TryCompleteLevel() {
    // A call before the rules exist is dropped without raising the flag, so a later one can still
    // complete the level. Once raised, the flag stops repeats.
    if (_completed || !_controller) return;
    _completed = true;
    _controller->UnsubscribeOnFormedLine(_formedToken);
    engine::Log::Info("Match!");
    DisableRaycastTarget();
    DisableButtons();
    StartRoutine(LevelComplete());
}

void PathSingleGameController::DisableRaycastTarget() {
    if (_controller) Paths::DisableColliders(_controller->Squares());
}

PathSquare* PathSingleGameController::CellAt(Cell cell) const {
    if (!_fieldSpawner) return nullptr;
    for (PathSquare* s : _fieldSpawner->Squares())
        if (s->Row == cell.row && s->Column == cell.column) return s;
    return nullptr;
}

// Right means a larger x in whatever row. With the start at (0,0) and cells at (0,1) and (1,1),
// the target is (1,1), although (0,1) is nearer. On equal distances the earlier cell in the
// field's list stays.
PathSquare* PathSingleGameController::TutorialTarget() const {
    PathSingleFieldSpawner* field = _fieldSpawner.get();
    engine::GameObject* start = field ? field->FixedSquare() : nullptr;
    if (!start) return nullptr;
    const engine::Vector3 p0 = start->transform()->position();
    PathSquare* right = nullptr;
    PathSquare* nearest = nullptr;
    float rightDistance = std::numeric_limits<float>::max(), nearestDistance = rightDistance;
    for (PathSquare* cell : field->Squares()) {
        if (cell->gameObject() == start) continue;
        const engine::Vector3 p = cell->transform()->position();
        const float d = engine::Vector3::Distance(p, p0);
        if (d < rightDistance && p.x > p0.x) rightDistance = d, right = cell;
        if (d < nearestDistance) nearestDistance = d, nearest = cell;
    }
    // with nothing to the right the arrow points at the nearest cell, never off the field
    return right ? right : nearest;
}

void PathSingleGameController::Tutorial() {
    // Level numbers from LevelsCycle upwards get no arrow.
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    PathSingleFieldSpawner* field = _fieldSpawner.get();
    engine::GameObject* start = field ? field->FixedSquare() : nullptr;
    if (!start) {
        engine::Log::Error("PathSingleGameController : The field has no start cell; no tutorial");
        return;
    }
    // A start that is alone leaves a single waypoint.
    std::vector<engine::Vector3> waypoints{start->transform()->position()};
    if (PathSquare* target = TutorialTarget()) waypoints.push_back(target->transform()->position());
    engine::GameObject* arrow = engine::Instantiate(_arrowPrefab, gameObject()->transform());
    if (!arrow) return;
    _tutorial = std::make_shared<TutorialBase>(arrow, std::move(waypoints), c_tutorialDelay);
    _tutorial->StartTutorial();
}

void PathSingleGameController::OnDestroy() {
    // Destroying the rules takes their handlers off the cells before the base class is torn down.
    _controller.reset();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::PathsSingle
