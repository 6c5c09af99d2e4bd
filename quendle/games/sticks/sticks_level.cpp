/*
 * Reads, checks and writes the level record. ReadFrom fills the fields and then lets Validate
 * judge them as a whole, so a record that passes has a rectangular matrix, a known variant and a
 * usable budget. ToJson writes the same keys back, and Variant and StartSticks derive their
 * answers from the fields on each call.
 */
#include "quendle/games/sticks/sticks_level.h"

#include <charconv>


namespace GameScripts::SticksFigures {

namespace {

// Accepts only a text that is a number from end to end: "11" gives 11, while "11a", " 11", "+11"
// and an empty text fail, as does a value too large for int. On failure out may still have been
// written: "11a" leaves 11 in it.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

Kestrova::SticksGameType SticksFiguresLevelJSON::Variant() const {
    int value = 0;
    Kestrova::SticksGameType type = Kestrova::SticksGameType::Move;
    if (ParseInt(levelSubtype, value)) Kestrova::TryGetSticksGameType(value, type);
    return type;
}

int SticksFiguresLevelJSON::StartSticks() const {
    int n = 0;
    for (const auto& row : matrixInSquares) {
        for (int code : row) n += code == kStickCell ? 1 : 0;
    }
    return n;
}

// Returns the first problem found. The empty test must come first because the later ones read row
// 0.
std::string SticksFiguresLevelJSON::Validate() const {
    if (matrixInSquares.empty() || matrixInSquares[0].empty()) return "the level has no MatrixInSquares";
    // Row 0's width stands for the whole lattice, so each other row has to match it.
    for (size_t r = 1; r < matrixInSquares.size(); ++r) {
        if (matrixInSquares[r].size() != matrixInSquares[0].size()) {
            return "row " + std::to_string(r) + " of MatrixInSquares has " +
                   std::to_string(matrixInSquares[r].size()) + " cells, row 0 has " +
                   std::to_string(matrixInSquares[0].size());
        }
    }
    if (StartSticks() == 0) return "the level has no start stick";
    int value = 0;
    Kestrova::SticksGameType type;
    if (!ParseInt(levelSubtype, value) || !Kestrova::TryGetSticksGameType(value, type)) {
        return "levelSubtype \"" + levelSubtype + "\" is no variant (1, 11 or 111)";
    }
    // The difference of the two becomes the number of panel sticks to remove: 3 filled of 5 passes
    // and removes 2, while 6 of 5 is rejected.
    if (amountOfPlaces < 0 || amountOfFilledPlaces < 0 || amountOfFilledPlaces > amountOfPlaces) {
        return "amountOfFilledPlaces " + std::to_string(amountOfFilledPlaces) + " is outside 0.." +
               std::to_string(amountOfPlaces);
    }
    if (turns < 1) return "a level needs at least one move, turns is " + std::to_string(turns);
    if (targetCount < 0) return "targetCount must not be negative";
    return {};
}

// The ordered json type keeps the keys in the order they are assigned here.
nlohmann::ordered_json SticksFiguresLevelJSON::ToJson() const {
    nlohmann::ordered_json j;
    j["LevelType"] = levelType;
    j["LevelSubtype"] = levelSubtype;
    j["AmountOfPlaces"] = amountOfPlaces;
    j["AmountOfFilledPlaces"] = amountOfFilledPlaces;
    j["NoField"] = noField;
    j["TargetCount"] = targetCount;
    j["Turns"] = turns;
    j["MatrixInSquares"] = matrixInSquares;
    return j;
}

void SticksFiguresLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("LevelType", levelType);
    reader.Require("LevelSubtype", levelSubtype);
    reader.Optional("AmountOfPlaces", amountOfPlaces);
    reader.Optional("AmountOfFilledPlaces", amountOfFilledPlaces);
    reader.Optional("NoField", noField);
    reader.Require("TargetCount", targetCount);
    reader.Require("Turns", turns);
    reader.Require("MatrixInSquares", matrixInSquares);
    // A record that already failed to read is not validated, so a missing key is not also reported
    // as a bad default such as zero turns.
    if (!reader.ok()) return;
    const std::string problem = Validate();
    if (!problem.empty()) reader.Fail("MatrixInSquares", problem);
}

std::optional<SticksFiguresLevelJSON> DecodeSticksFiguresLevel(const std::string& text, std::string* error) {
    return DecodeLevelText<SticksFiguresLevelJSON>(text, "SticksFigures level", error);
}

}  // namespace GameScripts::SticksFigures
