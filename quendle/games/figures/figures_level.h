#pragma once
// The figures level record: a template of cells to cover ("template", non-zero = a cell, row 0
// on top) and one shape pattern per panel place ("parts", non-zero = a square of the piece):
//
//   {"levelType": "Figures", "amountOfPlaces": 2, "template": [[1,1,1],[1,1,1]],
//    "parts": [[[1,1,0],[1,0,0]], [[0,0,1],[0,1,1]]]}
//
// Where a shape sits inside its pattern does not matter; pieces are placed without turning.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/item_contracts.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::Figures {

class FigureItemGridSpawner;

struct FiguresLevelJSON : LevelJSONFields {
    // Shape errors and the faults Validate finds are recorded on the reader, so the loader falls
    // back to the empty level.
    void ReadFrom(LevelJsonReader& reader);

    IntMatrix Template;
    std::vector<IntMatrix> Parts;

    // What makes the level unplayable, or empty: no cell in the template, fewer patterns than
    // places, a pattern used by a place without any square, or no places (a missing
    // "amountOfPlaces" reads as 0) or a negative number of them.
    std::string Validate() const;
    int CellCount() const;
    nlohmann::ordered_json ToJson() const;
};

std::optional<FiguresLevelJSON> DecodeFiguresLevel(const std::string& text, std::string* error);

// One piece's data: its pattern, its own square spawner and its panel place.
class FigureData : public IItemData {
public:
    FigureData(IntMatrix pattern, FigureItemGridSpawner* gridSpawner, IItemPlace* defaultPlace)
        : Pattern(std::move(pattern)), GridSpawner(gridSpawner), DefaultPlace(defaultPlace) {}
    IntMatrix Pattern;
    FigureItemGridSpawner* GridSpawner = nullptr;
    IItemPlace* DefaultPlace = nullptr;
};

class FigureModelBuilder : public AbstractModelBuilder<FigureData, FigureModelBuilder> {
public:
    FigureModelBuilder& SetDefaultPlace(IItemPlace* place) {
        _defaultPlace = place;
        return Self();
    }
    FigureModelBuilder& SetPattern(IntMatrix pattern) {
        _pattern = std::move(pattern);
        return Self();
    }
    FigureModelBuilder& SetGridSpawner(FigureItemGridSpawner* spawner) {
        _gridSpawner = spawner;
        return Self();
    }
    std::shared_ptr<FigureData> Build() override {
        return std::make_shared<FigureData>(_pattern, _gridSpawner, _defaultPlace);
    }

private:
    IntMatrix _pattern;
    FigureItemGridSpawner* _gridSpawner = nullptr;
    IItemPlace* _defaultPlace = nullptr;
};

class FiguresLevelLoader : public AbstractLevelLoader<FiguresLevelJSON> {
public:
    FiguresLevelLoader() = default;
    // Loads nothing.
    explicit FiguresLevelLoader(IPLaceSpawner* /*placeSpawner*/) {}
    // Reads the running level and lays out the panel of its places on placeSpawner.
    FiguresLevelLoader(IPLaceSpawner* placeSpawner, int packNum, int levelNum) { Load(placeSpawner, packNum, levelNum); }
};

// ---------------- the rules of covering, without the scene ----------------

// The squares of a pattern as (row, column) offsets from its first square in row-major order.
std::vector<Cell> PatternSquares(const IntMatrix& pattern);

// A board of template cells and what covers them: -1 no cell, 0 free, k > 0 piece k - 1.
class FiguresBoard {
public:
    explicit FiguresBoard(const IntMatrix& templ);

    // Whether the piece, its first square put on (row, column), lies wholly on free cells.
    bool Fits(const IntMatrix& pattern, int row, int column) const;
    // Covers the cells; false (nothing changed) when it does not fit.
    bool Place(int piece, const IntMatrix& pattern, int row, int column);
    void Remove(int piece);
    bool Covered() const;
    const IntMatrix& Cells() const { return _cells; }

private:
    IntMatrix _cells;
};

}  // namespace GameScripts::Figures
