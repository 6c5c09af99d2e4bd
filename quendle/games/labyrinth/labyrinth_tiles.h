#pragma once
// The player's 3 x 3 maze tiles, the spawner that puts one on every panel place, and the panel.
//
// A tile draws its wall cells black (each with a box collider on the layer "LabyrinthWalls") and
// grows by _scaleCoef while held. The panel is the family's panel with the equations kind's
// container; its first row is the lowest.

#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/place_panel.h"
#include "quendle/games/equations/equations_place.h"

namespace GameScripts::Labyrinth {

class LabItem : public Abstractions::AbstractItem {
public:
    static constexpr engine::Color c_wallColour{0, 0, 0, 1};
    static constexpr const char* c_wallsLayer = "LabyrinthWalls";

    // Current and home place from the LabData; walls on the sub-squares of its 1 cells.
    void SetData() override;
    void OnBeginDrag(engine::PointerEventData* eventData) override;

    // Editor-set: the nine cells, row by row.
    std::vector<engine::Ref<engine::GameObject>> _subSquares;
    float _scaleCoef = 0.1f;

    engine::Vector3 DefaultScale() const { return _defaultScale; }

private:
    engine::Vector3 _defaultScale = engine::Vector3::One();
};

// Tile k on panel place k, from the level's tile k.
class LabItemSpawner : public AbstractItemSpawner {
public:
    using AbstractItemSpawner::AbstractItemSpawner;
    void CreateItems() override;
    std::vector<LabItem*> Tiles() const;
};

class LabPlacePanelSpawner : public AbstractPlaceSpawner<Equations::EquationsPlaceContainer> {
public:
    // Rows from the bottom up, pitch panel height / rows; the panel on the bottom toolbar's edge.
    void SetRowsPosition() override;
};

}  // namespace GameScripts::Labyrinth
