#pragma once
// The single-path field: one cell per matrix entry of 1 (to cover) or 2 (the start), holes
// elsewhere, laid out as the full grid would be; its loader and its size for the shell.

#include <memory>

#include "quendle/framework/game_field.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/games/paths/paths_board.h"
#include "quendle/games/paths/paths_level.h"

namespace GameScripts::PathsSingle {

using Paths::PathsLevelJSON;
using Paths::PathSquare;
using Paths::PathSquareDataSO;

inline constexpr int c_cellValue = 1;
inline constexpr int c_startValue = 2;

// Reads "Levels/" + type + "/" + level number + "/levelJSON" when Load is called; a level that
// cannot be read is the empty field.
class PathsSingleLevelLoader : public AbstractLevelLoader<PathsLevelJSON> {
public:
    void Load();
};

class PathSingleFieldSpawner : public Paths::SquareFieldSpawner {
public:
    // The start cell's object; null without one (the later one when a level has two).
    engine::GameObject* FixedSquare() const { return _fixedSquare.get(); }
    void SetFixedSquare(engine::GameObject* go) { _fixedSquare = go; }

    // Builds the field of the matrix; an empty matrix builds nothing.
    void Initialize(const IntMatrix& matrix);
    void SpawnGridSquares(const IntMatrix& matrix) override;

private:
    engine::Ref<engine::GameObject> _fixedSquare;
};

class PathsSingleGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Ref<PathSingleFieldSpawner> _fieldSpawner;
    engine::Vector2 GetGameFieldSize() override;
};

}  // namespace GameScripts::PathsSingle
