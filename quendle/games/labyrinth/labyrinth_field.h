#pragma once
// The labyrinth's field: one block per 3 x 3 cells of the level's maze, laid out row by row and
// centred above the bottom panel. A block carries a LabFieldPart, which switches on the board's
// outer walls and corners on the border blocks and opens the exits, and a LabInteractivePlace,
// which takes one dropped tile.
//
// The two exits open at the level's two openings; a matrix with open ring cells on fewer than two
// sides is logged ("MAZE SPAWNED INCORRECTLY") and opens what it has, at most one exit.

#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/item_place_base.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/matrix.h"

namespace GameScripts::Labyrinth {

enum class PartType { TopLeft = 0, Top = 1, TopRight = 2, Right = 3, BotRight = 4, Bot = 5, BotLeft = 6, Left = 7, Center = 8 };
const char* ToText(PartType type);

// Marks the point of an exit.
class LabNode : public engine::Component {};

class LabWallExample : public engine::Component {
public:
    float Thickness() const { return transform()->localScale().x; }
    engine::Ref<engine::SpriteRenderer> _sr;
};

// The four sides of a block in the level matrix (top, right, bottom, left), three cells each.
using BlockSides = std::array<std::array<int, 3>, 4>;

class LabFieldPart : public engine::Component {
public:
    // Switches the walls of the block's outer sides and its corner on.
    void SetPart(PartType type);
    // Which outer sides hold an open cell, and where.
    void CheckIfCanHaveExit(const BlockSides& sides);
    // Opens the exit at `position` (0 to 2) of `side` (0 to 3) in place of its wall segment.
    void SetExit(int side, int position);

    PartType Type() const { return _type; }
    const std::vector<int>& IndexesToCheck() const { return _indexesToCheck; }
    bool CanHave(int side) const;
    // Positions of the open cells of that side; empty when it has none.
    const std::vector<int>& IndexesOfPossibleExits(int side) const;

    // Editor-set: the pieces of each outer side (top, right, bottom, left) and corner (top-left,
    // top-right, bottom-right, bottom-left), made under the block when SetPart needs them, so
    // inner blocks carry none. A side template holds its three wall segments and then its three
    // exits (each with a LabNode), all inactive, in position order.
    std::array<engine::Template, 4> _sideTemplates;
    std::array<engine::Template, 4> _cornerTemplates;

    // The pieces made, by position.
    std::vector<engine::Ref<engine::GameObject>> _top, _right, _bot, _left;
    std::vector<engine::Ref<engine::GameObject>> _corners;
    std::vector<engine::Ref<engine::GameObject>> _topExits, _rightExits, _botExits, _leftExits;

    engine::Ref<engine::Transform> ExitNode;
    bool CanHaveExit = false;
    bool CanHaveTopExit = false, CanHaveRightExit = false, CanHaveBotExit = false, CanHaveLeftExit = false;
    std::vector<int> IndexesOfPossibleExitsTop, IndexesOfPossibleExitsRight, IndexesOfPossibleExitsBot,
        IndexesOfPossibleExitsLeft;

private:
    // Makes the side's pieces (once) and switches its walls on.
    void BuildSide(int side);
    void BuildCorner(int corner);
    static void ActivateWalls(const std::vector<engine::Ref<engine::GameObject>>& walls);
    void ActivateExit(const std::vector<engine::Ref<engine::GameObject>>& walls,
                      const std::vector<engine::Ref<engine::GameObject>>& exits, int position);

    PartType _type = PartType::Center;
    std::vector<int> _indexesToCheck;
};

class LabInteractivePlace : public ItemPlaceBase, public engine::IDropHandler {
public:
    float Width() const override;
    float Height() const override;
    // Takes a labyrinth tile into an empty field place.
    void TryPlaceItem(IItem* item) override;
    void RemoveItem() override;
    // A dragged tile released over the place.
    void OnDrop(engine::PointerEventData& eventData) override;

    // Keeps the object's layer, which the place leaves while it holds a tile.
    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::SpriteRenderer> _sr;
    // The level cell of the block's top-left corner.
    Cell TopLeftCoord;

    engine::Event<> OnItemPlaced;
    engine::Event<> OnItemRemoved;
    engine::Event<LabInteractivePlace*> OnItemPlacedInThisPlace;
    engine::Event<LabInteractivePlace*> OnItemRemovedFromThisPlace;

private:
    void Unsubscribe();

    int _pickedToken = 0;
    int _thisLayer = 0;
};

class LabyrinthSpawner : public Abstractions::AbstractGridSpawner {
public:
    // Blocks, their positions centred above the panel, then the exits.
    void CreateGrid(const IntMatrix& matrix, IPLaceSpawner* placePanel) override;
    using AbstractGridSpawner::CreateGrid;
    void SpawnGridSquares(const IntMatrix& matrix) override;
    // The scale that fits the blocks between the panel and the top panel.
    engine::Vector3 GetScale(const IntMatrix& matrix) override;
    // `blocks` only gives the block rows and columns.
    void SetGridSquarePositions(const IntMatrix& blocks) override;
    void SetExits();

    static PartType TypeOf(int row, int column, int rows, int columns);
    static BlockSides GetWallsOfPartInMatrix(const IntMatrix& matrix, int i, int j);

    // The field's rectangle in world units: size and centre.
    engine::Vector2 FieldSize() const;
    engine::Vector2 FieldCentre() const;

    // Editor-set.
    std::vector<engine::Ref<engine::GameObject>> _labPlaces, _labPlacesOpened;
    engine::Ref<LabWallExample> _wallExamble;
    // The block: LabFieldPart, LabInteractivePlace and a sprite one block in size.
    engine::Template _labPart;

    // The exit nodes of the opened exits, first exit first.
    std::vector<engine::Ref<engine::Transform>> Doors;
    std::vector<engine::Ref<LabFieldPart>> _labParts;
    std::vector<engine::InterfaceRef<IItemPlace>> InteractivePlaces;
};

// The field's rectangle for the shell's camera.
class LabGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    // Editor-set.
    engine::Ref<LabyrinthSpawner> _spawner;
};

}  // namespace GameScripts::Labyrinth
