#pragma once
// The matchstick-figures level record and its doubled lattice. Even lattice rows hold the
// horizontal stick places, odd rows the vertical ones; cell codes: 1 a start stick, 0 an empty
// place, 2 a hidden place, anything else an empty place.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contract/logic_game_type.h"

namespace GameScripts::SticksFigures {

inline constexpr int kEmptyCell = 0;
inline constexpr int kStickCell = 1;
inline constexpr int kHiddenCell = 2;

struct SticksFiguresLevelJSON {
    std::string LevelType;
    std::string LevelSubtype;
    int AmountOfPlaces = 0;
    int AmountOfFilledPlaces = 0;
    int NoField = 0;
    int TargetCount = 0;
    int Turns = 0;
    std::vector<std::vector<int>> MatrixInSquares;

    int Rows() const { return static_cast<int>(MatrixInSquares.size()); }
    int Cols() const { return MatrixInSquares.empty() ? 0 : static_cast<int>(MatrixInSquares[0].size()); }
    // The variant; Move when the subtype is no variant (Validate rejects such levels).
    Kestrova::SticksGameType Variant() const;
    bool HasPanel() const { return NoField != 1; }
    int StartSticks() const;

    // What is wrong with the level, or empty when it can be played: a missing or ragged matrix,
    // no start stick, a subtype that is no variant, filled panel places outside 0..places, a
    // budget below one move or a negative target.
    std::string Validate() const;

    nlohmann::ordered_json ToJson() const;
};

// Reads the record by its property names. Missing or mistyped members keep their defaults, so a
// record read from a bad text is caught by Validate.
SticksFiguresLevelJSON ReadSticksFiguresLevel(const nlohmann::json& json);

// Parses and validates a level text; on failure returns nullopt with the reason in `error`.
std::optional<SticksFiguresLevelJSON> DecodeSticksFiguresLevel(const std::string& text, std::string* error);

}  // namespace GameScripts::SticksFigures
