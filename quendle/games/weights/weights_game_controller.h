#pragma once
// The balance game: every stone starts in the left pan; the player drags stones between the pans
// until both carry the same weight. After every change of a pan's weight the controller waits
// 0.2 s, then completes the level or tilts the balance.
//
// The pans are compared with a small tolerance over sums taken from the stones they hold, so a
// balanced position completes whatever order the stones were moved in. A restart is the shell's
// reload of the scene; DiscardLevel only logs.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/games/weights/weights_balance.h"
#include "quendle/games/weights/weights_item.h"
#include "quendle/games/weights/weights_random_level.h"

namespace GameScripts::Weights {

class WeightsGameController : public Abstractions::AbstractGameController {
public:
    void Start() override;
    void Tutorial() override;
    void TryCompleteLevel() override;
    void DiscardLevel() override;
    bool CheckForMatch() override;
    void DisableItems() override;

    // Sets the pans' targets and the beams' angle from the pans' weights.
    void MoveScales();
    engine::Routine SetScreenTouchedToFalse();

    // The share of the total a pan is drawn with: near one half it is pushed 0.05 away from it.
    static float DrawnShare(float share);

    bool matched() const { return _matched; }
    float allItemsWeight() const { return _allItemsWeight; }
    float targetWeight() const { return _targetWeight; }
    std::vector<WeightsItem*> Stones() const;
    const WeightsLevelJSON& level() const { return _loader.LevelJSON(); }

    // Editor-set.
    engine::Ref<WeightsPlaceSpawner> _placeSpawnerW;
    std::vector<engine::Ref<WeightsPlaceContainer>> _weightsContainers;
    engine::Ref<WeightsRotatingPart> _rotatingPart;
    engine::Ref<WeightsRotatingPartInvisible> _rotatingPartInvisible;
    float _maxYDiff = 0.5f;
    // Not read: balance levels always come from the level files.
    std::shared_ptr<const WeightsRandomLevelSO> _randomLevelSo;
    // Entry k shows weight k + 1.
    std::vector<engine::SpritePtr> _weightSprites;

private:
    struct StoneWiring {
        engine::Ref<WeightsItem> stone;
        int picked = 0;
        int dropped = 0;
    };

    engine::Routine ContainerMovementCoroutine();
    std::vector<WeightsPlaceContainer*> Pans() const;
    void Unwire();

    WeightsLevelLoader _loader;
    std::unique_ptr<WeightsItemSpawner> _spawner;
    std::vector<StoneWiring> _stoneWiring;
    float _allItemsWeight = 0;
    float _targetWeight = 0;
    bool _matched = false;
    bool _playable = false;
};

// The balance's field rectangle: the editor-set size and position, as they are.
class WeightGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override { return _gameFieldSize; }
    engine::Vector2 GetGameFieldPosition() override { return _gameFieldPosition; }
};

}  // namespace GameScripts::Weights
