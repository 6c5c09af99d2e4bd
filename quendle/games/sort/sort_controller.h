#pragma once
// Runs one ball-sort level: loads it (from the level files, or generated), has the tubes manager
// build it, tests the win after every ball placed, rebuilds it on a restart and shows the arrow
// tutorial from the first tube's top ball to the third's.

#include <memory>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/level_steps.h"
#include "quendle/games/sort/sort_manager.h"

namespace GameScripts::Sort {

// The laid-out tubes as the field the shell fits its camera to, with room above the upper row for
// a lifted ball and the arc of a ball moving between tubes.
class SortGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Ref<SortPlaceContainerManager> _containerManager;

    // 2 with a lower row of tubes, else 1.
    float maxContainersVerticalCount() const;
    // The gap between the two rows' tap areas; 0 with one row.
    float yPadding() const;
    // How far a lifted or jumping ball rises above the tube pictures.
    float LiftAboveTubes() const;
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;
};

// The arrow pulses at each waypoint before it glides on.
class SortTutorial : public TutorialBase {
public:
    SortTutorial(engine::GameObject* arrow, std::vector<engine::Vector3> waypoints, float delay);
    engine::Routine StartTutorialCor() override;

private:
    engine::Routine Pulse(const char* line);

    engine::Vector3 _arrowScale{0.7f, 0.7f, 0};
};

class SortGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_tutorialDelay = 0.8f;

    void Start() override;
    void Tutorial() override;
    void DiscardLevel() override;
    // No tube mixes colours and no colour lies in two tubes; a board without balls is never won.
    bool CheckForMatch() override;
    void DisableRaycastTarget() override;
    void DisableItems() override;
    void OnDestroy() override;

    const SortLevelJSON& level() const { return _level; }
    const std::vector<int>& representations() const { return _representations; }

    // Editor-set.
    engine::Ref<SortPlaceContainerManager> _containerManager;

private:
    void SubscribeWinTest();
    void UnsubscribeWinTest();
    void TakeBalls();

    SortLevelJSON _level;
    std::vector<int> _representations;
    int _switchedToken = 0;
};

}  // namespace GameScripts::Sort
