#pragma once
// Runs one level of the cell-based matchstick figures in its own scene: the grid of the level's
// kind (square cells for squares, hexagonal cells for triangles), its start sticks, the move
// budget and the counter. The level is won when, after exactly the level's moves, the figure
// holds the wanted number of shapes and every stick lies on one of them.

#include <memory>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/games/sticks/sticks_turns.h"
#include "quendle/games/sticks_grid/sticks_grid_pieces.h"

namespace GameScripts::SticksFigures {

class SticksGridGameController : public Abstractions::AbstractGameController {
public:
    static constexpr const char* c_levelsFolder = "Levels/SticksGrid/";

    void Start() override;
    void TryCompleteLevel() override;
    bool CheckForMatch() override;
    void DisableItems() override;
    void OnDestroy() override;

    const SticksGridLevelJSON& level() const { return _level; }
    const BasicSticksTurns<SticksItem>* turns() const { return _turns.get(); }
    // The field's places and sticks, in the order of the model's edges.
    std::vector<SticksFigurePlace*> Places() const;
    std::vector<SticksItem*> Sticks() const;
    std::vector<GridCellBase*> Cells() const;

    // Editor-set.
    engine::Ref<SticksGridSpawnerSquares> _squaresSpawner;
    engine::Ref<SticksGridSpawnerHex> _hexSpawner;
    engine::Ref<SticksGridFieldParametersGetter> _fieldGetter;

private:
    struct StickWiring {
        engine::Ref<SticksItem> stick;
        int picked = 0, dropped = 0;
    };
    struct PlaceWiring {
        engine::Ref<SticksFigurePlace> place;
        int turn = 0;
    };

    SticksFigurePlaceSpawnerAbstract* PlaceSpawner() const;
    void Unwire();

    SticksGridLevelJSON _level;
    std::unique_ptr<SticksItemSpawner> _stickSpawner;
    std::unique_ptr<BasicSticksTurns<SticksItem>> _turns;
    std::unique_ptr<GridCellCounter> _counter;
    std::vector<StickWiring> _stickWiring;
    std::vector<PlaceWiring> _placeWiring;
    bool _completed = false;
};

}  // namespace GameScripts::SticksFigures
