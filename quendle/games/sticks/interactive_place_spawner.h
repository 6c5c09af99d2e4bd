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
    virtual ~ICounter() = default;
    virtual int MaxDimensionToCheck() const = 0;
    virtual void SetMaxDimensionToCheck(int value) = 0;
    virtual int Count() = 0;
};

// Counts the complete squares on the field's places and marks their edges (IsPartOfSquare). A
// place is filled when a stick is registered in it.
class SquareCounter : public ICounter, private ILatticeView {
public:
    explicit SquareCounter(const InteractivePlaceSpawner* field);

    int MaxDimensionToCheck() const override { return _maxDimensionToCheck; }
    void SetMaxDimensionToCheck(int value) override { _maxDimensionToCheck = value; }
    int Count() override;
    const std::vector<SticksFigurePlace*>& Places() const { return _places; }

private:
    int Rows() const override { return _rows; }
    int Cols() const override { return _cols; }
    bool IsFilled(int row, int col) const override;
    void MarkPartOfSquare(int row, int col) override;

    std::vector<SticksFigurePlace*> _places;
    int _rows = 0, _cols = 0;
    int _maxDimensionToCheck = 0;
};

}  // namespace GameScripts::SticksFigures
