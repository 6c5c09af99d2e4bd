#pragma once
// The field of a matchstick-figures level: the lattice of stick places built from the level's
// doubled matrix, scaled into the game area, with the start sticks on their places; the field's
// rectangle for the shell; and the square counter over its places.

#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/game_field.h"
#include "quendle/games/sticks/square_counting.h"
#include "quendle/games/sticks/sticks_level.h"
#include "quendle/games/sticks/sticks_pieces.h"

namespace GameScripts {
class CameraCalculator;
}

namespace GameScripts::SticksFigures {

class InteractivePlaceSpawner : public engine::Component {
public:
    // Builds, scales and positions the field. An empty matrix builds no place.
    void Initialize(const SticksFiguresLevelJSON& lvl, SticksItemSpawner* itemSpawner);
    void CreateGrid(const std::vector<std::vector<int>>& matrix);
    // The spread of the places' world y (x) positions, hidden places included.
    float CalculateHeightOfField() const;
    float CalculateWidthOfField() const;
    // Place (0, 0)'s sprite size times Scale: x the stick's length, y its thickness.
    engine::Vector2 GetStickSize() const;
    // The middle of the start sticks' places in x; the spawner's own x without start sticks.
    float GetXCentrPosition() const;

    engine::Vector2 Size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    float Padding() const { return _padding; }
    engine::Vector3 Scale() const { return transform()->localScale(); }
    const std::vector<SticksItem*>& ItemsOnField() const { return _itemsOnField; }
    int Rows() const { return _width; }
    int Cols() const { return _height; }
    SticksFigurePlace* PlaceAt(int row, int col) const;
    // Every place, row by row.
    std::vector<SticksFigurePlace*> AllPlaces() const;

    // Editor-set.
    engine::Template _horizontal;
    engine::Template _vertical;
    engine::Ref<CameraCalculator> _cameraCalculator;
    float _padding = 0.1f;

private:
    void HalveColliders();
    void ScaleAndPosition();

    SticksFiguresLevelJSON _lvl;
    SticksItemSpawner* _itemSpawner = nullptr;
    std::vector<std::vector<engine::Ref<SticksFigurePlace>>> _places;
    float _xOffset = 0, _yOffset = 0;
    int _width = 0;   // lattice rows
    int _height = 0;  // lattice columns
    std::vector<SticksItem*> _itemsOnField;
};

class SticksFiguresGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    // Editor-set.
    engine::Ref<InteractivePlaceSpawner> _interactivePlaceSpawner;
};

class ICounter {
public:
    // The lattice of places, rows first.
    using Lattice = std::vector<std::vector<IItemPlace*>>;

    virtual ~ICounter() = default;
    virtual const Lattice& ItemPlaces() const = 0;
    virtual void SetItemPlaces(Lattice places) = 0;
    virtual int MaxDimensionToCheck() const = 0;
    virtual void SetMaxDimensionToCheck(int value) = 0;
    virtual int Count() = 0;
};

// Counts the complete squares of side 1 to 4 on the field's places and marks their edges
// (IsPartOfSquare). A place is filled when a stick is registered in it. A square is named by its
// top-left top edge (x, y): x the lattice row, y the column.
class SquareCounter : public ICounter {
public:
    using Coord = LatticeCoord;

    explicit SquareCounter(Lattice itemPlaces);
    // Over the field's places.
    explicit SquareCounter(const InteractivePlaceSpawner* field);

    const Lattice& ItemPlaces() const override { return _itemPlaces; }
    void SetItemPlaces(Lattice places) override;
    // Not read: sides 1 to 4 are always checked.
    int MaxDimensionToCheck() const override { return _maxDimensionToCheck; }
    void SetMaxDimensionToCheck(int value) override { _maxDimensionToCheck = value; }
    int Count() override;
    // The lattice row by row.
    const std::vector<SticksFigurePlace*>& Places() const { return _places; }

    // Whether the square of side 1 (2, 3, 4) with top-left top edge (startX, startY) is
    // complete; its edges are marked when it is.
    bool FirstDimension(int startX, int startY) { return Dimension(1, startX, startY); }
    bool SecondDimension(int startX, int startY) { return Dimension(2, startX, startY); }
    bool ThirdDimension(int startX, int startY) { return Dimension(3, startX, startY); }
    bool FourthDimension(int startX, int startY) { return Dimension(4, startX, startY); }
    // Every coordinate names a place.
    bool CheckIfNotOutOfRange(const std::vector<Coord>& coordinates) const;
    // Every place at the coordinates holds a stick; then all of them are marked.
    bool CheckIfAllAreFilled(const std::vector<Coord>& coordinates);

private:
    bool Dimension(int side, int x, int y);
    SticksFigurePlace* PlaceAt(Coord coord) const;

    Lattice _itemPlaces;
    std::vector<SticksFigurePlace*> _places;
    int _maxDimensionToCheck = 0;
};

}  // namespace GameScripts::SticksFigures
