#pragma once
// The figures game: the panel of pieces below, the board above; the level is won when every
// board cell is covered (pieces not needed may stay on the panel).
//
// Start reads the level (or generates one in random mode), lays out the panel and makes the
// pieces; one physics step later the board is built, the pieces take the board's cell scale and
// their common panel size, and the framework's common start hands the game to the shell.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/games/figures/figures_generator.h"
#include "quendle/games/figures/figures_grid.h"
#include "quendle/games/figures/figures_pieces.h"

namespace GameScripts::Figures {

// The file loader; a level that cannot be played becomes a board of two cells and two squares.
class FiguresFileLevelLoader : public FiguresLevelLoader {
public:
    FiguresLevelJSON FallbackLevel() override;
};

class FiguresGameController : public Abstractions::AbstractGameController {
public:
    void Start() override;
    void Tutorial() override;
    void TryCompleteLevel() override;
    void DiscardLevel() override;
    bool CheckForMatch() override;
    void DisableItems() override;

    // The level's template; empty before the level is read.
    const IntMatrix& Matrix() const;
    const FiguresLevelJSON* level() const;
    std::vector<FigureItem*> Pieces() const;
    const std::vector<engine::Ref<GridSquare>>& gridSquares() const { return _gridSquares; }
    bool boardBuilt() const { return _boardBuilt; }

    // Editor-set.
    engine::Ref<FiguresItemPlaceSpawner> _placeSpawnerW;
    engine::Ref<FiguresGridSpawner> _gridSpawner;
    std::shared_ptr<const GridConfigSO> _itemsPlaceConfig;
    engine::SpritePtr _sprite;
    float _yMoveOffset = 0;

private:
    engine::Routine CreateGrid(IntMatrix matrix);
    void OnGridCreated();
    void DisablePieces();

    std::vector<engine::Ref<GridSquare>> _gridSquares;
    std::unique_ptr<ILevelLoader> _lvlLoader;
    std::unique_ptr<FiguresItemSpawner> _spawner;
    std::vector<std::pair<engine::Ref<FigureItem>, int>> _placedTokens;
    bool _boardBuilt = false;
};

// The field the shell fits its camera to: the board's columns and rows times the cell size.
class FiguresGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;

    // Editor-set.
    engine::Ref<FiguresGameController> _figuresGameController;
    engine::Ref<FiguresGridSpawner> _gridSpawner;
};

}  // namespace GameScripts::Figures
