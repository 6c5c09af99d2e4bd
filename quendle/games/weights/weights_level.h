#pragma once
// The balance level record: one "Weights" row per stone, [sprite name, weight text, "1" when the
// weight is shown]. Weights are decimal text with "." as the point, read and written the same
// whatever the locale.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::Weights {

struct WeightsStone {
    std::string sprite;
    float weight = 0.f;
    bool displayed = false;
};

struct WeightsLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }
    // By the property names; a shape error or a row Validate turns down is recorded on the
    // reader, so the loader falls back.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    int amountOfPlaces = 0;
    std::vector<std::vector<std::string>> weights;

    // The first AmountOfPlaces rows as stones; rows beyond it are ignored. Only meaningful on a
    // level Validate accepts.
    std::vector<WeightsStone> Stones() const;
    // What is wrong with the level, or empty: no stones, fewer rows than places, a row that is
    // not three strings, or a weight that is not positive decimal text.
    std::string Validate() const;

    nlohmann::ordered_json ToJson() const;
};

// Digits with an optional "." and fraction ("3", "2.5", ".5"); no sign, exponent or ",".
std::optional<float> ParseWeight(const std::string& text);
// Shortest text that reads back to the same float: 3 as "3", 2.5 as "2.5".
std::string FormatWeight(float weight);

// Parses and validates a level text; on failure returns nullopt with the reason in `error`.
std::optional<WeightsLevelJSON> DecodeWeightsLevel(const std::string& text, std::string* error);

}  // namespace GameScripts::Weights
