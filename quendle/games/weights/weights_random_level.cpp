/*
 * Makes up a balance level that has a solution by construction. The constructor lists the sprite
 * names, generates the level and then picks the panel layout that fits the number of stones.
 * GenerateRandomLevel settles the stone count, one total and the size of each group, then calls
 * GenerateItems once per group with that same total, so putting each group in its own pan
 * balances. The row builders share _remainingUnknownStones and _displayed, which carry the shown
 * or hidden state from one row to the next, across both groups.
 */
#include "quendle/games/weights/weights_random_level.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/matrix_utility.h"

namespace GameScripts::Weights {

namespace {

constexpr const char* kTag = "[Quendle] WeightsRandomLevelLoader : ";
constexpr const char* kDefaultStone = "Stone";

// Rounds up for a of zero or more and b above zero: 10 over 9 gives 18 / 9 = 2.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Each row must have its weight text at index 1; text that ParseWeight turns down counts as 0.
std::vector<int> WeightsOf(const std::vector<std::vector<std::string>>& rows) {
    std::vector<int> weights;
    for (const auto& row : rows) weights.push_back(static_cast<int>(ParseWeight(row[1]).value_or(0)));
    return weights;
}

}  // namespace

void from_json(const nlohmann::json& j, WeightsRandomLevelSO& config) {
    LevelJsonReader reader(j, "WeightsRandomLevelSO");
    reader.Optional("amountOfPlacesBase", config.amountOfPlacesBase);
    reader.Optional("weightBase", config.weightBase);
    reader.Optional("unknownWeightItems", config.unknownWeightItems);
    reader.Optional("randomFixerCoef", config.randomFixerCoef);
    reader.Optional("unknownStones", config.unknownStones);
}

std::vector<std::string> PictureNamesIn(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path dir = engine::Application::AssetsPath() / folder;
    // The error code forms of the iterator end the loop on a missing or unreadable folder instead
    // of throwing, so such a folder gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".svg" || ext == ".png" || ext == ".jpg")) names.push_back(it->path().stem().string());
    }
    // Directory order is unspecified, so sorting gives the same list on each platform.
    std::sort(names.begin(), names.end());
    return names;
}

WeightsRandomLevelLoader::WeightsRandomLevelLoader(IPLaceSpawner* placeSpawner,
                                                   std::shared_ptr<const WeightsRandomLevelSO> settings,
                                                   const std::string& spriteFolder)
    : _randomLevelSo(settings ? std::move(settings) : std::make_shared<const WeightsRandomLevelSO>()) {
    // Must come before the level is generated below, since GetRandomSprite picks from this list.
    _defaultSprites = PictureNamesIn(spriteFolder);
    std::shared_ptr<const BasePlaceConfigSO> config =
        engine::Resources::LoadConfig<BasePlaceConfigSO>("Default/EquationsBasePlaceConfigSO");
    if (!config) config = engine::Resources::LoadConfig<BasePlaceConfigSO>(c_defaultPlaceConfigPath);
    // Called from a constructor, ReadLevel resolves to this class's version even when a derived
    // class overrides it. Both branches generate the level; the config serves only for the layout.
    _levelJSON = config ? ReadLevel(*config) : GenerateRandomLevel();
    _amountOfPlaces = _levelJSON.AmountOfPlaces();
    // Five stones or fewer take the small layout when it can be loaded; otherwise the config found
    // above stays.
    if (_amountOfPlaces <= 5) {
        if (auto small = engine::Resources::LoadConfig<BasePlaceConfigSO>("Levels/Weights/1/BasePlaceConfigSO")) config = small;
    }
    _placeConfigSo = config;
    if (placeSpawner && config) placeSpawner->Initialize(config, _amountOfPlaces);
}

WeightsLevelJSON WeightsRandomLevelLoader::ReadLevel(const BasePlaceConfigSO&) { return GenerateRandomLevel(); }

WeightsLevelJSON WeightsRandomLevelLoader::GenerateRandomLevel() {
    const WeightsRandomLevelSO& so = *_randomLevelSo;
    // At least 1, so that difficulty - 1 below is a valid index.
    const int difficulty = std::max(1, LevelTracker::Difficulty());
    WeightsLevelJSON level;
    level.levelType = "Weights";
    // Two stones (or fewer) always make two equal groups, so three is the least.
    int places = std::min(so.amountOfPlacesBase + difficulty, c_maxPlaces);
    if (places < 3) {
        engine::Log::Warning(engine::Format("{0}{1} stones cannot make two different groups; 3 are made", kTag, places));
        places = 3;
    }
    level.amountOfPlaces = places;

    // A base beyond the draw's range draws its top: heavier totals fill both groups with nines.
    int total = engine::Random::Range(std::min(so.weightBase, 4 * places - 5), 4 * places - 4);
    // Both groups must hold the total with stones of 1 to 9: the first gets the fewest stones
    // that can, the second the rest, each at least 1.
    total = std::clamp(total, places - 1, c_maxWeight * (places - 1));
    // With 4 places and a total of 12, the first group needs 2 stones, as one holds at most 9, and
    // the second gets the other 2.
    int first = CeilDiv(total, c_maxWeight);
    while (total < places - first) total = places - first;
    // Lowers the total until the second group can hold it too. With 3 places a total of 10 would
    // take 2 stones and leave 1 that holds only 9; at 9 the groups are 1 and 2.
    while (first > places - 1 || total > c_maxWeight * (places - first)) {
        --total;
        first = CeilDiv(total, c_maxWeight);
    }
    const int second = places - first;

    if (so.unknownStones.empty()) {
        _remainingUnknownStones = 0;
    } else {
        // Difficulties past the end of the list reuse its last entry: with three entries,
        // difficulty 5 reads index 2.
        const size_t index = std::min(static_cast<size_t>(difficulty - 1), so.unknownStones.size() - 1);
        _remainingUnknownStones = std::min(so.unknownStones[index], c_maxHidden);
    }

    std::vector<std::vector<std::string>> a = GenerateItems(first, total);
    std::vector<std::vector<std::string>> b = GenerateItems(second, total);
    // Groups with matching weights would give the solution away as pairs, so both are drawn again.
    // If the attempts run out, the last pair is kept.
    for (int attempt = 0; attempt < c_maxAttempts && MatrixAndListUtility::CheckIfTwoListsMatch(WeightsOf(a), WeightsOf(b));
         ++attempt) {
        a = GenerateItems(first, total);
        b = GenerateItems(second, total);
    }
    level.weights = std::move(a);
    level.weights.insert(level.weights.end(), b.begin(), b.end());
    for (; _remainingUnknownStones > 0; --_remainingUnknownStones) {
        auto shown = std::find_if(level.weights.begin(), level.weights.end(), [](const auto& row) { return row[2] == "1"; });
        if (shown != level.weights.end()) (*shown)[2] = "0";
    }
    return level;
}

// Each stone but the last is drawn from what is left, and the last takes the remainder, so a draw
// adds up to weightTotal. For 3 stones and 12, draws of 5 and 4 leave 3.
std::vector<std::vector<std::string>> WeightsRandomLevelLoader::GenerateItems(int amountOfItems, int weightTotal) {
    std::vector<std::vector<std::string>> rows;
    const int k = amountOfItems;
    if (k < 1) return rows;
    if (weightTotal < k || weightTotal > c_maxWeight * k) {
        engine::Log::Error(engine::Format("{0}{1} stones of 1 to 9 cannot weigh {2}", kTag, k, weightTotal));
        // The clamp also keeps the even split at the end within 1 to 9 per stone.
        weightTotal = std::clamp(weightTotal, k, c_maxWeight * k);
    }
    std::vector<int> weights;
    for (int attempt = 0; attempt < c_maxAttempts; ++attempt) {
        rows.clear();
        weights.clear();
        int left = weightTotal;
        for (int j = 0; j < k; ++j) {
            int x = left;
            if (j < k - 1) {
                // The upper bound holds back 1 for each stone still to come.
                x = engine::Random::Range(1, left - (k - 1 - j));
                // The weight cut off here stays in left and goes to the later stones.
                if (x >= 11) x = c_maxWeight;
                left -= x;
            }
            weights.push_back(x);
            SetRemainingStones();
            rows.push_back({GetRandomSprite(), std::to_string(x), std::to_string(_displayed)});
        }
        // The remainder can be too heavy: 2 stones for 12 with a first draw of 2 leave 10, and the
        // whole group is drawn again.
        if (std::all_of(weights.begin(), weights.end(), [](int w) { return w >= 1 && w <= c_maxWeight; })) return rows;
    }
    // The draws kept missing: share the total out as evenly as it goes.
    rows.clear();
    for (int j = 0; j < k; ++j) {
        // The first weightTotal % k stones get one extra: 14 over 4 stones gives 4, 4, 3, 3.
        const int x = weightTotal / k + (j < weightTotal % k ? 1 : 0);
        SetRemainingStones();
        rows.push_back({GetRandomSprite(), std::to_string(x), std::to_string(_displayed)});
    }
    return rows;
}

// Sets _displayed for the row about to be built, so it must run once before each row is added.
void WeightsRandomLevelLoader::SetRemainingStones() {
    if (_remainingUnknownStones <= 0) {
        _displayed = 1;
    } else {
        _displayed = 0;
        --_remainingUnknownStones;
    }
}

std::string WeightsRandomLevelLoader::GetRandomSprite() const {
    if (_defaultSprites.empty()) return kDefaultStone;
    const int n = static_cast<int>(_defaultSprites.size());
    // The clamp keeps the index inside the list whichever way Range treats its upper bound.
    return _defaultSprites[static_cast<size_t>(std::clamp(engine::Random::Range(0, n - 1), 0, n - 1))];
}

}  // namespace GameScripts::Weights
