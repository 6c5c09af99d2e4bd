#pragma once
// Runs one labyrinth level in its own scene ("GameLabyrinth"). The start reads the level (the
// file "Levels/Labyrinth/" + the level number, or a generated one when LevelTracker asks for
// random levels), lays a tile on every panel place and, one physics step later, builds the field,
// wires its places to the path-test matrix, hands the game to the shell (the family's common
// start) and lays about a third of the tiles on their own blocks as hints. Every tile laid on or
// taken off a block is judged by the path test one physics step later; the first success
// completes the level, once.

#include <memory>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/games/labyrinth/labyrinth_field.h"
#include "quendle/games/labyrinth/labyrinth_level.h"
#include "quendle/games/labyrinth/labyrinth_tiles.h"

namespace GameScripts::Labyrinth {

// A small grid path-finder over the field: a node per maze cell, blocked where a collider of
// the obstacle layers lies.
class LabGridGraph : public engine::Component {
public:
    // The graph the scene uses; null when none is alive.
    static LabGridGraph* Active();
    void Awake() override;
    void OnDestroy() override;

    // Fits the grid over _field (one node per cell) when set, then marks the blocked nodes.
    void Scan();
    // The node nearest to a world point; -1 for an empty grid.
    int NearestNode(engine::Vector2 world) const;
    // The two nodes are joined through free nodes (four neighbours).
    bool IsPathPossible(int from, int to) const;
    engine::Vector2 NodePosition(int node) const;
    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Walkable(int node) const { return node >= 0 && node < static_cast<int>(_walkable.size()) && _walkable[static_cast<size_t>(node)]; }

    // Editor-set.
    engine::Ref<LabyrinthSpawner> _field;
    engine::Vector2 _centre;
    float _nodeSize = 1;
    int _width = 0;
    int _height = 0;

private:
    std::vector<char> _walkable;
};

class LabyrinthGraphSetter : public engine::Component {
public:
    void Scan();
    // Logs "Possible" or "Impossible": a path joins the first two doors on the active graph.
    bool FindPath(const std::vector<engine::Ref<engine::Transform>>& doors);

    // Editor-set; not read by the two operations.
    engine::Ref<engine::GameObject> _pathfinder;
    engine::Ref<LabGridGraph> _pathRequester;
    engine::Ref<engine::Transform> _start;
    engine::Ref<engine::Transform> _end;
};

class LabGameController : public Abstractions::AbstractGameController {
public:
    static constexpr int c_hintDraw = 3;

    void Start() override;
    // Schedules a path test one physics step later.
    void TryCompleteLevel() override;
    bool CheckForMatch() override;
    void DisableItems() override;
    // The panel moves; tiles lying on the field stay there.
    void SetYPositionBottomGameDraggableElementsPanel(float yPosition) override;
    void OnDestroy() override;

    void Scan();
    bool FindPath();

    // The tile of `place` written into the path-test matrix, or its block emptied.
    void PlacedItem(LabInteractivePlace* place);
    void RemovedItem(LabInteractivePlace* place);
    // The level matrix becomes the path-test matrix.
    void ModifyMaze();

    const LabyrinthLevelJSON& level() const { return _level; }
    const IntMatrix& maze() const { return _maze; }
    std::vector<LabItem*> Tiles() const;
    std::vector<LabInteractivePlace*> FieldPlaces() const;
    bool completed() const { return _completed; }
    bool fieldReady() const { return _fieldReady; }

    // Editor-set.
    engine::Ref<LabyrinthSpawner> _labyrinthSpawner;
    engine::Ref<LabPlacePanelSpawner> _placeSpawnerW;
    engine::Ref<LabyrinthGraphSetter> _graphSetter;

private:
    struct TileWiring {
        engine::Ref<LabItem> tile;
        int picked = 0, dropped = 0;
    };
    struct PlaceWiring {
        engine::Ref<LabInteractivePlace> place;
        int placed = 0, removed = 0;
    };

    engine::Routine CreateGrid(IntMatrix matrix);
    engine::Routine PlacePartsOnField();
    engine::Routine TryComplete();
    void Unwire();

    LabyrinthLevelJSON _level;
    std::unique_ptr<LabItemSpawner> itemSpawner;
    IntMatrix _maze;
    IntMatrix _emptyPart{3, 3, 0};
    int _mazeWiderPart = 0;
    std::vector<TileWiring> _tileWiring;
    std::vector<PlaceWiring> _placeWiring;
    bool _fieldReady = false;
    bool _completed = false;
};

}  // namespace GameScripts::Labyrinth
