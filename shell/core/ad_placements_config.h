#pragma once
// Advert roles and the placement names the ad network knows them by, read from JSON:
//   {"_placements": {"Banner": {"key": "bottom_banner"}, "RewardedSkip": {"key": "skip_level"}}}
// Roles are given by member name; unknown roles are logged and skipped.

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Shell {

// One ad network placement; only the key is read.
class Placement {
public:
    Placement() = default;
    explicit Placement(std::string key) : _key(std::move(key)) {}
    const std::string& Key() const { return _key; }

private:
    std::string _key;
};

class AdPlacementsConfig {
public:
    static constexpr const char* c_defaultPath = "Configs/AdPlacementsConfig";

    enum class PlacementType { Banner = 0, MainGameInterstitial = 1, RewardedSkip = 2, RewardedX2 = 3 };
    using PlacementStringDictionary = std::map<PlacementType, Placement>;

    // The role's key; empty without an entry.
    std::string GetPlacement(PlacementType placementType) const;
    // The role's record; a new empty one without an entry.
    Placement GetPlacementData(PlacementType placementType) const;

    void SetPlacement(PlacementType placementType, Placement placement) {
        _placements[placementType] = std::move(placement);
    }
    const PlacementStringDictionary& placements() const { return _placements; }

private:
    friend void from_json(const nlohmann::json& j, AdPlacementsConfig& config);
    PlacementStringDictionary _placements;
};

// "Banner", "MainGameInterstitial", ...; "PlacementType(<n>)" outside the enum.
std::string PlacementTypeName(AdPlacementsConfig::PlacementType type);
// Exact member name; false otherwise.
bool TryParsePlacementType(std::string_view name, AdPlacementsConfig::PlacementType& out);

void from_json(const nlohmann::json& j, AdPlacementsConfig& config);

}  // namespace Shell
