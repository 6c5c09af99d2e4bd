#pragma once
// Runs one unblock level: loads it, has the board and the blocks built, joins the views to the
// level model, and on the model's win launches the main block out through the exit and reports
// the completion once; offers the restart and the first levels' arrow over one block.

#include <memory>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/games/unblock/unblock_field.h"
#include "quendle/games/unblock/unblock_view.h"

namespace GameScripts::Unblock {

class UnblockGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_tutorialDelay = 0.8f;
    static constexpr float c_launchImpulse = 6;

    void Start() override;
    void Tutorial() override;
    void TryCompleteLevel() override;
    bool CheckForMatch() override { return _won; }
    void DiscardLevel() override;
    void DisableRaycastTarget() override;
    void OnDestroy() override;
    void LevelCompleteEffect();

    const UnblockLevelJSON& level() const { return _level; }
    UnblockMVP::UnblockLevelModel* levelModel() { return &_levelModel; }
    bool won() const { return _won; }

    // Editor-set.
    engine::Ref<UnblockFieldSpawner> _fieldSpawner;
    int _tutorialBlockIndexSortedByPositionX = 0;
    engine::Vector2 _tutorialDirection{1, 0};

private:
    UnblockLevelJSON _level;
    IntMatrix _matrix;
    UnblockMVP::UnblockLevelModel _levelModel;
    std::unique_ptr<UnblockMVP::UnblockItemPresenter> _itemPresenter;
    int _winToken = 0;
    bool _won = false;
};

}  // namespace GameScripts::Unblock
