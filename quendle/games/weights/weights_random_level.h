#pragma once
// A balance level made up instead of read: stones of weight 1 to 9 in two groups of equal total,
// the first stones made hidden. Nothing in the game starts it; the controller reads level files.
//
// The settings are checked before anything is drawn, so generation always ends: at least three
// stones, a total each group can hold with stones of 1 to 9, and every repeat capped.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quendle/framework/level_loading.h"
#include "quendle/games/weights/weights_level.h"

namespace GameScripts::Weights {

struct WeightsRandomLevelSO {
    int amountOfPlacesBase = 3;
    int weightBase = 5;
    int unknownWeightItems = 0;
    int randomFixerCoef = 0;
    // Stones to hide, one entry per difficulty from 1.
    std::vector<int> unknownStones;
};

void from_json(const nlohmann::json& j, WeightsRandomLevelSO& config);

class WeightsRandomLevelLoader : public AbstractLevelLoader<WeightsLevelJSON> {
public:
    static constexpr int c_maxPlaces = 8;
    static constexpr int c_maxWeight = 9;
    static constexpr int c_maxHidden = 3;
    // Draws per group, and remakes of both groups while they match, before the fallbacks.
    static constexpr int c_maxAttempts = 200;

    // Generates the level for LevelTracker::Difficulty() and lays the panel out on placeSpawner
    // (when given). spriteFolder holds the pictures whose names the stones take.
    WeightsRandomLevelLoader(IPLaceSpawner* placeSpawner, std::shared_ptr<const WeightsRandomLevelSO> settings,
                             const std::string& spriteFolder = "Default");

    WeightsLevelJSON ReadLevel(const BasePlaceConfigSO& placeConfig) override;
    WeightsLevelJSON GenerateRandomLevel();
    // k stone rows whose weights add up to weightTotal, each from 1 to 9.
    std::vector<std::vector<std::string>> GenerateItems(int amountOfItems, int weightTotal);
    std::string GetRandomSprite() const;
    void SetRemainingStones();

    const std::vector<std::string>& defaultSprites() const { return _defaultSprites; }
    void SetDefaultSprites(std::vector<std::string> names) { _defaultSprites = std::move(names); }

private:
    std::shared_ptr<const WeightsRandomLevelSO> _randomLevelSo;
    std::vector<std::string> _defaultSprites;
    int _remainingUnknownStones = 0;
    int _displayed = 1;
};

// The picture names (file names without extension) of a resource folder, sorted.
std::vector<std::string> PictureNamesIn(const std::string& folder);

}  // namespace GameScripts::Weights
