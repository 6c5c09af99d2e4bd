#pragma once
// The untangle field: points laid out on the level's grid, the lines put together between them,
// the walls around the field rectangle and the rectangle itself.
//
// The grid is laid out before the walls exist: it is scaled to the whole game area and centred
// at y 0, as the levels were designed.

#include <vector>

#include "quendle/framework/game_field.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/framework/wall_placer.h"
#include "quendle/games/untangle/untangle_item.h"
#include "quendle/games/untangle/untangle_level.h"
#include "quendle/games/untangle/untangle_lines.h"

namespace UtilityScripts {
class Canvas;
}

namespace GameScripts::Untangle {

class UntangleWallPlacer;

// Builds one line between two points: the connection-start and -end objects from their
// templates, the stroke, the two connection points and the detector. Shared by both builders.
struct UntangleLineBuilder {
    engine::Template conPoint;
    engine::Template conEnd;
    // Distance the connection points keep from their ends.
    static constexpr float c_radius = 0.1f;

    // The connection-start object; the new line is appended to `connections`.
    engine::GameObject* Build(engine::Transform* first, engine::Transform* second,
                              std::vector<UntangleConnection>& connections) const;
};

class UntangleItemSpawnerNonRandom : public Abstractions::AbstractGridSpawner {
public:
    // Lays the points of the level's matrix out on the grid.
    void Initialize(const IntMatrix& matrix);
    // One line per entry whose two end cells hold points, in order; others are logged and skipped.
    void SetConnections(const std::vector<UntangleConnectionEntry>& connArray);
    engine::GameObject* SetConnection(engine::Transform* first, engine::Transform* second);

    void CreateGrid(const IntMatrix& matrix) override;
    using AbstractGridSpawner::CreateGrid;
    void SpawnGridSquares(const IntMatrix& matrix) override;
    engine::Vector3 GetScale(const IntMatrix& matrix) override;

    // The first point on (row, column); null when none.
    UntangleItem* PointAt(int row, int column) const;
    std::vector<UntangleItem*> ItemList() const;

    // Editor-set.
    engine::Template _point;
    engine::Template _conPoint;
    engine::Template _conEnd;
    engine::Ref<UntangleWallPlacer> _wallPlacer;

    std::vector<UntangleConnection> Connections;
    std::vector<engine::Ref<UntangleItem>> Items;
};

class UntangleWallPlacer : public WallPlacer {
public:
    // The walls stand _dotScale x |picture radius - collider radius| outside the field on every side.
    void Initialize(UtilityScripts::Canvas* canvas, engine::Vector2 gameFieldSize,
                    engine::Vector2 gameFieldPosition) override;

    // Editor-set.
    float _dotColliderRadiusInUnits = 0.25f;
    float _dotImageRadiusInUnits = 0.25f;
    float _dotScale = 1;
};

// The free area between the shell's panels, never wider than high.
class UntangleGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    void Start() override;
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    engine::Ref<UtilityScripts::Canvas> _canvas;

private:
    UtilityScripts::Canvas* FindCanvas();
};

// Row and column of a cell; nothing uses it.
class UntangleGridSquare : public engine::Component {
public:
    int Row = 0;
    int Column = 0;
};

}  // namespace GameScripts::Untangle
