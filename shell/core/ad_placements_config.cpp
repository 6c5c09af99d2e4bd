/*
 * Maps advert roles to their placement keys and fills that map from JSON. One name table serves
 * both directions, so the names read from the config are the ones PlacementTypeName gives back.
 * Reading replaces the whole map, and bad entries are logged without stopping the rest. The
 * getters then treat a role without an entry as an empty key.
 */
#include "shell/core/ad_placements_config.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Shell {

namespace {
using PlacementType = AdPlacementsConfig::PlacementType;

// A new role needs a row here and a larger array size, or its name is not recognised in the
// config.
constexpr std::array<std::pair<PlacementType, std::string_view>, 4> kNames{{
    {PlacementType::Banner, "Banner"},
    {PlacementType::MainGameInterstitial, "MainGameInterstitial"},
    {PlacementType::RewardedSkip, "RewardedSkip"},
    {PlacementType::RewardedX2, "RewardedX2"},
}};
}  // namespace

std::string PlacementTypeName(PlacementType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return std::string(name);
    return engine::Format("PlacementType({0})", static_cast<int>(type));
}

bool TryParsePlacementType(std::string_view name, PlacementType& out) {
    for (const auto& [value, text] : kNames) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

std::string AdPlacementsConfig::GetPlacement(PlacementType placementType) const {
    // Looked up with find because operator[] would insert an entry and cannot be used on a const
    // map.
    auto it = _placements.find(placementType);
    return it == _placements.end() ? std::string() : it->second.Key();
}

Placement AdPlacementsConfig::GetPlacementData(PlacementType placementType) const {
    auto it = _placements.find(placementType);
    return it == _placements.end() ? Placement() : it->second;
}

void from_json(const nlohmann::json& j, AdPlacementsConfig& config) {
    // Cleared before the check, so a config without the object ends up empty and does not keep its
    // old keys.
    config._placements.clear();
    const nlohmann::json* placements = engine::json::Find(j, "_placements");
    if (placements == nullptr || !placements->is_object()) {
        engine::Log::Error("AdPlacementsConfig : no \"_placements\" object; every role uses the empty key "
                           "(set a key per role)");
        return;
    }
    for (const auto& [name, record] : placements->items()) {
        PlacementType type{};
        std::string key;
        if (!TryParsePlacementType(name, type)) {
            engine::Log::Error(engine::Format("AdPlacementsConfig : unknown role {0} skipped (use Banner, "
                                              "MainGameInterstitial, RewardedSkip or RewardedX2)",
                                              name));
            continue;
        }
        // Only a warning: the role is still stored below, so it appears in placements() even
        // without a usable key.
        if (!engine::json::Read(record, "key", key))
            engine::Log::Warning(engine::Format("AdPlacementsConfig : role {0} has no text \"key\"", name));
        config._placements[type] = Placement(std::move(key));
    }
}

}  // namespace Shell
