#pragma once
// The equations level record and its template language.
//
//   {"LevelType": "Equations", "AmountOfPlaces": 3,
//    "Template": [["X", "+", "X", "=", "5"]], "Digits": [2, 3, 7], "TopLeftNumber": 2}
//
// Template tokens: "X" a digit place the player fills, "+", "-", "*", "/", "=" signs, " " a blank
// cell, and a decimal integer a fixed result. A row or column whose last cell is a result is an
// equation: its earlier cells, read left to right (top to bottom), without "=", are the left side.
// Columns count only in templates of more than one row.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::Equations {

using Template = std::vector<std::vector<std::string>>;

enum class CellKind { Digit, Plus, Minus, Multiply, Divide, Equals, Blank, Number };

struct TemplateCell {
    CellKind kind = CellKind::Blank;
    // The fixed number of a Number cell.
    int number = 0;
    // What the cell adds to an equation's text: "X", the sign, "" or "Result".
    std::string text;
};

// The cell a token stands for; none for a token of no meaning ("?", "1.5", "x").
std::optional<TemplateCell> ReadToken(const std::string& token);

// Largest template side and tile count a level may have.
inline constexpr int kMaxTemplateSide = 15;
inline constexpr int kMaxTiles = 40;

struct EquationsLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }
    // By the property names; a shape error or a level Validate turns down is recorded on the
    // reader, so the loader falls back.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    int amountOfPlaces = 0;
    Template templ;
    std::vector<int> digits;
    int topLeftNumber = 0;

    int Rows() const { return static_cast<int>(templ.size()); }
    int Cols() const { return templ.empty() ? 0 : static_cast<int>(templ[0].size()); }
    // The digit places ("X"), row by row.
    int DigitPlaces() const;
    // The tiles of the panel: the first AmountOfPlaces digits.
    std::vector<int> Tiles() const;

    // What is wrong with the level, or empty when it can be played: no template, ragged rows, a
    // token of no meaning, a fixed number inside an equation, fewer digits than places, fewer
    // tiles than digit places, or a size beyond the limits.
    std::string Validate() const;

    // The record as the game writes it: "LevelType" is null when empty.
    nlohmann::ordered_json ToJson() const;
};

// Parses and validates a level text; on failure returns nullopt with the reason in `error`.
std::optional<EquationsLevelJSON> DecodeEquationsLevel(const std::string& text, std::string* error);

}  // namespace GameScripts::Equations
