#pragma once
// The matchstick-figures level record and its doubled lattice. Even lattice rows hold the
// horizontal stick places, odd rows the vertical ones; cell codes: 1 a start stick, 0 an empty
// place, 2 a hidden place, anything else an empty place.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contract/logic_game_type.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::SticksFigures {

inline constexpr int kEmptyCell = 0;
inline constexpr int kStickCell = 1;
inline constexpr int kHiddenCell = 2;

struct SticksFiguresLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }
    // By the property names; a shape error or a level Validate turns down is recorded on the
    // reader, so the loader falls back to the empty board.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    std::string levelSubtype;
    int amountOfPlaces = 0;
    int amountOfFilledPlaces = 0;
    int noField = 0;
    int targetCount = 0;
    int turns = 0;
    std::vector<std::vector<int>> matrixInSquares;

    int Rows() const { return static_cast<int>(matrixInSquares.size()); }
    int Cols() const { return matrixInSquares.empty() ? 0 : static_cast<int>(matrixInSquares[0].size()); }
    // The variant; Move when the subtype is no variant (Validate rejects such levels).
    Kestrova::SticksGameType Variant() const;
    bool HasPanel() const { return noField != 1; }
    int StartSticks() const;

    // What is wrong with the level, or empty when it can be played: a missing or ragged matrix,
    // no start stick, a subtype that is no variant, filled panel places outside 0..places, a
    // budget below one move or a negative target.
    std::string Validate() const;

    nlohmann::ordered_json ToJson() const;
};

// Parses and validates a level text; on failure returns nullopt with the reason in `error`.
std::optional<SticksFiguresLevelJSON> DecodeSticksFiguresLevel(const std::string& text, std::string* error);

}  // namespace GameScripts::SticksFigures
