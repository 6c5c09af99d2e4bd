#pragma once
// Runs one matchstick-figures level: the field and the panel of spare sticks, the square counter
// and the move budget; decides the win, puts the figure back when the moves run out, plays the
// arrow tutorial and sends the counters (sticks, squares, moves left, variant) to the shell.

#include <memory>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_loading.h"
#include "quendle/games/sticks/interactive_place_spawner.h"
#include "quendle/games/sticks/sticks_level.h"
#include "quendle/games/sticks/sticks_pieces.h"
#include "quendle/games/sticks/sticks_turns.h"

namespace GameScripts::SticksFigures {

// The figures game's move budget; it keeps the field's places and the turns label it is given
// (neither is read) and not the camera calculator.
class SticksTurns : public BasicSticksTurns<SticksItem> {
public:
    SticksTurns(std::vector<SticksItem*> items, std::vector<SticksFigurePlace*> places, int turns,
                engine::GameObject* turnText, const CameraCalculator* /*cameraCalculator*/,
                Callback remainingTurnsChangedCallback)
        : BasicSticksTurns(std::move(items), turns, std::move(remainingTurnsChangedCallback)),
          _places(std::move(places)), _turnText(turnText) {}

private:
    std::vector<SticksFigurePlace*> _places;
    engine::Ref<engine::GameObject> _turnText;
};

// A level that cannot be read becomes the empty board: no place and no stick.
class SticksFiguresLevelLoader : public AbstractLevelLoader<SticksFiguresLevelJSON> {};

class SticksFigureGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_discardDelay = 1.5f;
    static constexpr float c_discardDisabledTime = 0.5f;
    static constexpr float c_discardSettleTime = 0.3f;
    static constexpr float c_tutorialDelay = 0.8f;

    void Start() override;
    void Tutorial() override;
    void TryCompleteLevel() override;
    void DiscardLevel() override;
    bool CheckForMatch() override;
    void DisableRaycastTarget() override;
    void DisableItems() override;
    void OnDestroy() override;
    // The panel follows the shell's fit also when it holds no stick (a remove level).
    void SetYPositionBottomGameDraggableElementsPanel(float yPosition) override;

    void RemainingTurnsChanged(int remainingTurns);
    // On every pick: a pending reset is cancelled and every stick is movable again, within the
    // budget.
    void StopDiscardCor();
    void DisableWhileDiscarding();
    void EnableAfterDiscarding();

    // State, for tests.
    const SticksFiguresLevelJSON& level() const { return _loader.LevelJSON(); }
    const SticksTurns* turns() const { return _turns.get(); }
    SticksItemSpawner* stickSpawner() const { return _stickSpawner.get(); }
    std::vector<SticksItem*> PanelSticks() const;
    int interactiveItems() const { return _interactiveItems; }
    bool isDiscarding() const { return _isDiscarding; }

    // Editor-set.
    engine::Ref<SticksPlaceSpawner> _placeSpawnerW;
    engine::Ref<InteractivePlaceSpawner> _interactivePlaceSpawner;
    engine::Ref<engine::GameObject> _turnText;

private:
    struct StickWiring {
        engine::Ref<SticksItem> stick;
        int picked = 0, dropped = 0, complete = 0, stopDiscard = 0;
    };
    struct PlaceWiring {
        engine::Ref<SticksFigurePlace> place;
        int placed = 0, turn = 0;
    };

    void Wire(SticksItem* stick);
    void Unwire(StickWiring& wiring);
    std::vector<SticksItem*> FieldSticks() const;
    engine::Routine DiscardWhenOutOfTurns();
    engine::Routine DisEn();
    engine::Routine DisableRays();

    SticksFiguresLevelLoader _loader;
    std::unique_ptr<SticksItemSpawner> _stickSpawner;
    std::unique_ptr<SticksTurns> _turns;
    std::unique_ptr<SquareCounter> _counter;
    int _targetAmount = 0;
    int _interactiveItems = 0;
    std::vector<engine::RoutineHandle> _discardCors;
    bool _isDiscarding = false;
    bool _completed = false;
    std::vector<StickWiring> _stickWiring;
    std::vector<PlaceWiring> _placeWiring;
};

}  // namespace GameScripts::SticksFigures
