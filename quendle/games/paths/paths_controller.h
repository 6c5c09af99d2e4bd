#pragma once
// Runs one paths level: loads it (from its file, or from the generator when the kind is flagged
// random), has the board built with its drawing rules, checks for the win on
// every made line, clears the board on a restart, and traces the first line of level 1 with the
// tutorial arrow.

#include <memory>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_steps.h"
#include "quendle/games/paths/paths_board.h"
#include "quendle/games/paths/paths_rules.h"

namespace GameScripts::Paths {

// The arrow steps cell by cell: a pause and a move of `delay` each, then it glides back.
class PathsTutorial : public TutorialBase {
public:
    using TutorialBase::TutorialBase;
    engine::Routine StartTutorialCor() override;
};

class PathsGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_tutorialDelay = 0.5f;

    void Start() override;
    void Tutorial() override;
    void DiscardLevel() override;
    bool CheckForMatch() override;
    void DisableRaycastTarget() override;
    void OnDestroy() override;

    // State, for tests.
    PathSquareControllerNew* Rules() const { return _controller.get(); }
    const PathsLevelJSON& Level() const { return _level; }
    // The board's cell at (row, column); null outside the board.
    PathSquare* CellAt(Cell cell) const;
    // The cells in tutorial order: column by column from the left, each from the top.
    std::vector<PathSquare*> TutorialOrder() const;

    // Editor-set.
    engine::Ref<PathsFieldSpawner> _fieldSpawner;
    std::shared_ptr<const PathSquareDataSO> _squareData;
    engine::Template _linePrefab;
    int _tutorialFirstPointIndex = 0;
    std::vector<engine::Vector2> _tutorialNextPointsDirections;

private:
    void MakeRules();

    PathsLevelJSON _level;
    std::unique_ptr<PathSquareControllerNew> _controller;
};

}  // namespace GameScripts::Paths
