/*
 * Reads, checks and writes the level format of the balance game, in which each stone is a row of
 * three strings: picture, weight and shown flag. ReadFrom checks the JSON types, copies the rows
 * and then lets Validate judge their content, so a problem in either step is reported through the
 * reader. ParseWeight is the one reading of a weight, shared by Validate and Stones.
 */
#include "quendle/games/weights/weights_level.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace GameScripts::Weights {

// Accepts "2", "2.5" and ".5". The scan refuses signs, exponents, spaces and words such as "inf",
// some of which from_chars would take.
std::optional<float> ParseWeight(const std::string& text) {
    int digits = 0, points = 0;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    float value = 0.f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatWeight(float weight) {
    char buf[32];
    // Gives the shortest text that reads back as the same float: 2 becomes "2" and 0.1f becomes
    // "0.1". No terminator is written, hence the string built from the range.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, weight, std::chars_format::general);
    if (ec != std::errc()) return "?";
    return std::string(buf, ptr);
}

// More lenient than Validate: malformed rows are left out, so an index here may differ from the
// row's index.
std::vector<WeightsStone> WeightsLevelJSON::Stones() const {
    std::vector<WeightsStone> stones;
    for (int i = 0; i < amountOfPlaces && i < static_cast<int>(weights.size()); ++i) {
        const auto& row = weights[static_cast<size_t>(i)];
        if (row.size() != 3) continue;
        stones.push_back({row[0], ParseWeight(row[1]).value_or(0.f), row[2] == "1"});
    }
    return stones;
}

std::string WeightsLevelJSON::Validate() const {
    if (amountOfPlaces < 1) return "a level needs at least one stone, AmountOfPlaces is " + std::to_string(amountOfPlaces);
    // Guarantees that the loop below stays inside weights. Rows beyond amountOfPlaces are not
    // checked.
    if (static_cast<int>(weights.size()) < amountOfPlaces) {
        return "Weights has " + std::to_string(weights.size()) + " rows for " + std::to_string(amountOfPlaces) + " stones";
    }
    for (int i = 0; i < amountOfPlaces; ++i) {
        const auto& row = weights[static_cast<size_t>(i)];
        if (row.size() != 3) return "row " + std::to_string(i) + " of Weights is not [sprite, weight, shown]";
        auto weight = ParseWeight(row[1]);
        // The parser takes no minus sign, so the comparison is there for zeros such as "0" or
        // "0.0".
        if (!weight || *weight <= 0.f) {
            return "row " + std::to_string(i) + " of Weights has weight \"" + row[1] + "\", not a positive decimal";
        }
    }
    return {};
}

nlohmann::ordered_json WeightsLevelJSON::ToJson() const {
    nlohmann::ordered_json j;
    j["LevelType"] = levelType;
    j["AmountOfPlaces"] = amountOfPlaces;
    j["Weights"] = weights;
    return j;
}

void WeightsLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("LevelType", levelType);
    reader.Require("AmountOfPlaces", amountOfPlaces);
    const nlohmann::json* rows = reader.Find("Weights");
    if (rows == nullptr) {
        reader.Fail("Weights", "is missing");
        return;
    }
    if (!rows->is_array()) {
        reader.Fail("Weights", "is not an array of rows");
        return;
    }
    // Rows from an earlier read must not stay in front of the new ones.
    weights.clear();
    for (const auto& row : *rows) {
        if (!row.is_array()) {
            reader.Fail("Weights", "holds a row that is not an array");
            return;
        }
        std::vector<std::string> cells;
        for (const auto& cell : row) {
            // Weights have to be quoted: "2" is accepted, a bare 2 is refused.
            if (!cell.is_string()) {
                reader.Fail("Weights", "holds a cell that is not a string");
                return;
            }
            cells.push_back(cell.get<std::string>());
        }
        weights.push_back(std::move(cells));
    }
    // After an earlier failure, such as a missing AmountOfPlaces, Validate would judge a count
    // that was never read.
    if (!reader.ok()) return;
    const std::string problem = Validate();
    if (!problem.empty()) reader.Fail("Weights", problem);
}

std::optional<WeightsLevelJSON> DecodeWeightsLevel(const std::string& text, std::string* error) {
    return DecodeLevelText<WeightsLevelJSON>(text, "Weights level", error);
}

}  // namespace GameScripts::Weights
