#include "quendle/games/sticks/sticks_level.h"

#include <charconv>

#include "engine/platform/json.h"

namespace GameScripts::SticksFigures {

namespace {

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

Kestrova::SticksGameType SticksFiguresLevelJSON::Variant() const {
    int value = 0;
    Kestrova::SticksGameType type = Kestrova::SticksGameType::Move;
    if (ParseInt(LevelSubtype, value)) Kestrova::TryGetSticksGameType(value, type);
    return type;
}

int SticksFiguresLevelJSON::StartSticks() const {
    int n = 0;
    for (const auto& row : MatrixInSquares) {
        for (int code : row) n += code == kStickCell ? 1 : 0;
    }
    return n;
}

std::string SticksFiguresLevelJSON::Validate() const {
    if (MatrixInSquares.empty() || MatrixInSquares[0].empty()) return "the level has no MatrixInSquares";
    for (size_t r = 1; r < MatrixInSquares.size(); ++r) {
        if (MatrixInSquares[r].size() != MatrixInSquares[0].size()) {
            return "row " + std::to_string(r) + " of MatrixInSquares has " +
                   std::to_string(MatrixInSquares[r].size()) + " cells, row 0 has " +
                   std::to_string(MatrixInSquares[0].size());
        }
    }
    if (StartSticks() == 0) return "the level has no start stick";
    int value = 0;
    Kestrova::SticksGameType type;
    if (!ParseInt(LevelSubtype, value) || !Kestrova::TryGetSticksGameType(value, type)) {
        return "LevelSubtype \"" + LevelSubtype + "\" is no variant (1, 11 or 111)";
    }
    if (AmountOfPlaces < 0 || AmountOfFilledPlaces < 0 || AmountOfFilledPlaces > AmountOfPlaces) {
        return "AmountOfFilledPlaces " + std::to_string(AmountOfFilledPlaces) + " is outside 0.." +
               std::to_string(AmountOfPlaces);
    }
    if (Turns < 1) return "a level needs at least one move, Turns is " + std::to_string(Turns);
    if (TargetCount < 0) return "TargetCount must not be negative";
    return {};
}

nlohmann::ordered_json SticksFiguresLevelJSON::ToJson() const {
    nlohmann::ordered_json j;
    j["LevelType"] = LevelType;
    j["LevelSubtype"] = LevelSubtype;
    j["AmountOfPlaces"] = AmountOfPlaces;
    j["AmountOfFilledPlaces"] = AmountOfFilledPlaces;
    j["NoField"] = NoField;
    j["TargetCount"] = TargetCount;
    j["Turns"] = Turns;
    j["MatrixInSquares"] = MatrixInSquares;
    return j;
}

SticksFiguresLevelJSON ReadSticksFiguresLevel(const nlohmann::json& json) {
    SticksFiguresLevelJSON level;
    engine::json::Read(json, "LevelType", level.LevelType);
    engine::json::Read(json, "LevelSubtype", level.LevelSubtype);
    engine::json::Read(json, "AmountOfPlaces", level.AmountOfPlaces);
    engine::json::Read(json, "AmountOfFilledPlaces", level.AmountOfFilledPlaces);
    engine::json::Read(json, "NoField", level.NoField);
    engine::json::Read(json, "TargetCount", level.TargetCount);
    engine::json::Read(json, "Turns", level.Turns);
    engine::json::Read(json, "MatrixInSquares", level.MatrixInSquares);
    return level;
}

std::optional<SticksFiguresLevelJSON> DecodeSticksFiguresLevel(const std::string& text, std::string* error) {
    std::string reason;
    auto json = engine::json::Parse(text, &reason);
    if (!json) {
        if (error) *error = "the level text is no JSON: " + reason;
        return std::nullopt;
    }
    SticksFiguresLevelJSON level = ReadSticksFiguresLevel(*json);
    reason = level.Validate();
    if (!reason.empty()) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return level;
}

}  // namespace GameScripts::SticksFigures
