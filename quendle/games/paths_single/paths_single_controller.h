#pragma once
// Runs one single-path level: loads it (from its file, or the generator when the kind is flagged
// random), has the field built, creates the drawing rules one physics step later, completes once
// when they report a full path, and points the tutorial arrow from the start to its neighbour.

#include <memory>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/games/paths_single/paths_single_field.h"
#include "quendle/games/paths_single/paths_single_rules.h"

namespace GameScripts::PathsSingle {

class PathSingleGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_tutorialDelay = 0.8f;

    void Start() override;
    // No tutorial on a field without a start cell.
    void Tutorial() override;
    void TryCompleteLevel() override;
    void DisableRaycastTarget() override;
    void OnDestroy() override;

    // The nearest cell right of the start; else the nearest other cell; null when the start is
    // alone.
    PathSquare* TutorialTarget() const;

    // State, for tests.
    PathSingleSquareController* Rules() const { return _controller.get(); }
    const PathsLevelJSON& Level() const { return _level; }
    // The field's cell at (row, column); null for a hole or outside.
    PathSquare* CellAt(Cell cell) const;

    // Editor-set.
    engine::Ref<PathSingleFieldSpawner> _fieldSpawner;
    std::shared_ptr<const PathSquareDataSO> _squareData;
    engine::Ref<PathSquare> _marker;
    engine::Template _linePrefab;

private:
    engine::Routine InitContr();

    PathsLevelJSON _level;
    std::unique_ptr<PathSingleSquareController> _controller;
    int _formedToken = 0;
    bool _completed = false;
};

}  // namespace GameScripts::PathsSingle
