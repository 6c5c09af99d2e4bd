#pragma once
// The cross-number grid built from a level's template, the panel of digit tiles, and the field
// rectangle the shell fits its camera to.
//
// EquationsPlaceInteractiveSpawner::Initialize makes one row object per template row and one cell
// per token: digit places (an EquationsItemPlace the player fills), sign cells, blank cells, and
// filled places holding a fixed, disabled result tile. Cells are square, sized so the widest row
// spans the safe area and all rows fit interactivePanelHeightInPercentsOfSafeArea of the game
// area; the last template row is at the bottom and rows are centred on the spawner's x.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/place_panel.h"
#include "quendle/games/equations/equations_level.h"
#include "quendle/games/equations/equations_place.h"

namespace GameScripts::Equations {

struct EquationsPlaceConfigSO {
    engine::Template itemPlace;
    engine::Template emptyPlace;
    engine::Template plus;
    engine::Template minus;
    engine::Template equals;
    // The fixed-number tile put into a filled place.
    engine::Template item;
    engine::Template divide;
    engine::Template multiply;
    float interactivePanelHeightInPercentsOfSafeArea = 50;
};
void from_json(const nlohmann::json& j, EquationsPlaceConfigSO& config);

struct GridCell {
    engine::Ref<engine::GameObject> object;
    // "X", the sign, "" for a blank cell, "Result" for a filled place.
    std::string text;
};
using EquationsGrid = std::vector<std::vector<GridCell>>;

class EquationsPlaceInteractiveSpawner : public AbstractPlaceSpawner<EquationsPlaceContainer> {
public:
    // Builds the grid of a level that Validate accepts; anything else builds nothing (logged).
    void Initialize(const EquationsLevelJSON& level, std::shared_ptr<const BasePlaceConfigSO> basePlaceConfig,
                    std::shared_ptr<const EquationsPlaceConfigSO> placeConfig);
    using AbstractPlaceSpawnerBase::Initialize;

    void CalculateItemPlaceSize() override;
    void SetItemPlaceSize() override;
    void SpawnRows() override;
    void SetRowsPosition() override;
    void SetItemPlacePositions() override;

    // (cell width x cells of the bottom row, cell height x rows).
    engine::Vector2 Size() const;
    // (0, the spawner's world y + cell height x rows / 2).
    engine::Vector2 CentrPosition() const;
    const EquationsGrid& EquationsMatrix() const { return _equationsMatrix; }
    void SetEquationsMatrix(EquationsGrid matrix) { _equationsMatrix = std::move(matrix); }
    // The digit places, row by row.
    std::vector<EquationsItemPlace*> DigitPlaces() const;
    EquationsPlaceContainer* Container() const;
    engine::Vector3 CellScale() const { return _cellScale; }

    // Editor-set.
    engine::Color _transParent{0, 0, 0, 0};

private:
    engine::GameObject* SpawnCell(const engine::Template& templ, engine::Transform* row);
    EquationsItemPlace* SpawnItemPlace(engine::Transform* row);
    engine::GameObject* SpawnFilledPlace(engine::Transform* row, int value);

    EquationsGrid _equationsMatrix;
    EquationsLevelJSON _lvlJSON;
    std::shared_ptr<const EquationsPlaceConfigSO> _placeConfigSo;
    engine::Vector3 _cellScale{1, 1, 0};
};

// The bottom panel of tiles: square places in balanced rows, as wide as its longest row.
class EquationsPlacePanelSpawner : public AbstractPlaceSpawner<EquationsPlaceContainer> {
public:
    void CalculateItemPlaceSize() override;
};

class EquationsGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    // Editor-set.
    engine::Ref<EquationsPlaceInteractiveSpawner> _interactiveSpawner;
};

}  // namespace GameScripts::Equations
