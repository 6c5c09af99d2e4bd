/*
 * Takes a level from a loader, has the board built from its matrix, then builds the drawing rules
 * over that board's squares. Each line made under those rules calls back to try completing the
 * level, and the match test reads the flags of the board's fixed squares. The rules get the
 * squares once, so the board must be initialised before they are made. The tutorial works apart
 * from this, turning cell positions and directions into points for an arrow to follow.
 */
#include "quendle/games/paths/paths_controller.h"

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/tween/tween.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/singletons.h"
#include "quendle/games/paths/paths_generator.h"

namespace GameScripts::Paths {

engine::Routine PathsTutorial::StartTutorialCor() {
    const size_t n = _waypoints.size();
    if (n < 2) co_return;
    for (size_t i = 1; i < n; ++i) {
        co_await engine::WaitForSeconds(_delay);
        // The arrow can be destroyed while the routine is suspended, so it is fetched again after
        // every wait and a null one ends the run.
        engine::GameObject* arrow = _arrow.get();
        if (!arrow) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[i], _delay);
        if (i == n - 1 && !_isStopped) {
            co_await engine::WaitForSeconds(_delay);
            if (!(arrow = _arrow.get())) co_return;
            // _isStopped is tested once more after this move, because it may have changed during
            // the wait above and a stopped tutorial must not start another run.
            engine::Tween::Move(arrow->transform(), _waypoints[0], _delay / 2);
            if (!_isStopped) StartRun();
        }
    }
}

void PathsGameController::Start() {
    if (LevelTracker::IsRandom()) {
        PathsRandomLevelLoader loader;
        loader.Load();
        _level = loader.LevelJSON();
    } else {
        PathsLevelLoader loader;
        loader.Load();
        _level = loader.LevelJSON();
    }
    for (int number : UnpairedEnds(_level.Matrix))
        engine::Log::Error(engine::Format("PathsGameController : Line {0} does not have two ends; the level cannot be won",
                                          number));
    if (PathsFieldSpawner* field = _fieldSpawner.get())
        field->Initialize(_level.Matrix);
    else
        engine::Log::Error("PathsGameController : Set _fieldSpawner");
    // The rules come with the board, so that a board on screen takes a stroke from its first frame.
    MakeRules();
    AbstractGameController::Start();
}

void PathsGameController::MakeRules() {
    PathsFieldSpawner* field = _fieldSpawner.get();
    std::vector<PathSquare*> squares = field ? field->Squares() : std::vector<PathSquare*>{};
    engine::Log::Info(engine::Format("{0} sqCount", static_cast<int>(squares.size())));
    _controller = std::make_unique<PathSquareControllerNew>(std::move(squares), _squareData, _linePrefab);
    // The callback holds a Ref and tests it before use, so a line made after the controller is
    // gone does nothing.
    engine::Ref<PathsGameController> self(this);
    _controller->SubscribeOnMadeLine([self] {
        if (self) self->TryCompleteLevel();
    });
}

bool PathsGameController::CheckForMatch() {
    engine::Log::Info("Checking");
    PathsFieldSpawner* field = _fieldSpawner.get();
    if (!field) return false;
    // One null square, or one without MakesLine, is enough to fail; with no fixed squares the loop
    // is skipped and the result is true.
    for (const auto& ref : field->FixedSquares) {
        PathSquare* end = ref.get();
        if (!end || !end->MakesLine) return false;
    }
    return true;
}

void PathsGameController::DisableRaycastTarget() {
    if (_controller) DisableColliders(_controller->Squares());
}

void PathsGameController::DiscardLevel() {
    if (!_controller) {
        engine::Log::Info("PathsGameController : DiscardLevel before the drawing rules exist; nothing is drawn yet");
        return;
    }
    _controller->ResetAll();
}

PathSquare* PathsGameController::CellAt(Cell cell) const {
    if (!_level.Matrix.Contains(cell.row, cell.column) || !_fieldSpawner) return nullptr;
    std::vector<PathSquare*> cells = _fieldSpawner->Squares();
    // Squares are indexed row by row: with 6 columns, cell (2, 3) is at 2 * 6 + 3 = 15.
    const size_t at = static_cast<size_t>(cell.row * _level.Matrix.Columns() + cell.column);
    return at < cells.size() ? cells[at] : nullptr;
}

std::vector<PathSquare*> PathsGameController::TutorialOrder() const {
    PathsFieldSpawner* field = _fieldSpawner.get();
    std::vector<PathSquare*> cells = field ? field->Squares() : std::vector<PathSquare*>{};
    std::stable_sort(cells.begin(), cells.end(), [](PathSquare* a, PathSquare* b) {
        const engine::Vector3 pa = a->transform()->position(), pb = b->transform()->position();
        // The comparison is exact, so cells share a column only when their x values are equal.
        if (pa.x != pb.x) return pa.x < pb.x;
        return pa.y > pb.y;
    });
    return cells;
}

void PathsGameController::Tutorial() {
    if (LevelTracker::LevelToLoad() > LevelTracker::LevelsCycle()) return;
    std::vector<PathSquare*> cells = TutorialOrder();
    if (_tutorialFirstPointIndex < 0 || _tutorialFirstPointIndex >= static_cast<int>(cells.size())) {
        engine::Log::Error(engine::Format("PathsGameController : Tutorial cell {0} is not on the board; no tutorial",
                                          _tutorialFirstPointIndex));
        return;
    }
    PathSquare* first = cells[static_cast<size_t>(_tutorialFirstPointIndex)];
    const float step = first->Size().x * first->transform()->lossyScale().x;
    engine::Vector3 point = first->transform()->position();
    point.z = 0;
    std::vector<engine::Vector3> waypoints{point};
    for (const engine::Vector2& d : _tutorialNextPointsDirections) {
        // Each direction starts from the previous point, not from the first: with a step of 2, (1,
        // 0) then (0, -1) from the origin give (2, 0) and (2, -2).
        point = {point.x + step * d.x, point.y + step * d.y, 0};
        waypoints.push_back(point);
    }
    engine::GameObject* arrow = engine::Instantiate(_arrowPrefab, gameObject()->transform());
    if (!arrow) return;
    _tutorial = std::make_shared<PathsTutorial>(arrow, std::move(waypoints), c_tutorialDelay);
    _tutorial->StartTutorial();
}

void PathsGameController::OnDestroy() {
    _controller.reset();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::Paths
