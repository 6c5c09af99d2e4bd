/*
 * Fills the ad-unit maps from JSON in two steps: the outer reader turns each key into a platform,
 * and the inner one reads that platform's three maps of ids. Missing keys are passed over
 * silently, while parts of the wrong kind are logged and skipped, so one bad entry doesn't stop
 * the rest from loading.
 */
#include "core/ads/mopub_config.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Kestrova::Runtime::Managers::Ads {

namespace {

// Merges into `out`: a name already there gets the new id, and other names stay.
void ReadUnits(const nlohmann::json& j, const char* key, std::map<std::string, std::string>& out) {
    const nlohmann::json* units = engine::json::Find(j, key);
    if (!units) return;
    if (!units->is_object()) {
        engine::Log::Warning(engine::Format("MoPubConfig : {0} is not a map of ad-unit ids", key));
        return;
    }
    for (const auto& [name, id] : units->items()) {
        if (id.is_string()) {
            out[name] = id.get<std::string>();
        } else {
            engine::Log::Warning(engine::Format(
                "MoPubConfig : Skipped the ad unit {0} under {1}: not a text", name, key));
        }
    }
}

// Names must match exactly, including case; other text is tried as a number. So "Android" and "2"
// both give Android, while "4" gives nothing.
std::optional<MoPubConfig::ConfigType> ParseType(const std::string& text) {
    static const std::pair<const char*, MoPubConfig::ConfigType> kNames[] = {
        {"Ios", MoPubConfig::ConfigType::Ios},
        {"IosTest", MoPubConfig::ConfigType::IosTest},
        {"Android", MoPubConfig::ConfigType::Android},
        {"AndroidTest", MoPubConfig::ConfigType::AndroidTest},
    };
    for (const auto& [name, type] : kNames)
        if (text == name) return type;
    int32_t number = 0;
    // The range check must match the enum's values, or the cast could yield a platform without a
    // name.
    if (TryParseInt32(text, number) && number >= 0 && number <= 3)
        return static_cast<MoPubConfig::ConfigType>(number);
    return std::nullopt;
}

}  // namespace

void from_json(const nlohmann::json& j, MoPubConfig::AdIds& ids) {
    ReadUnits(j, "_bannerAdUnits", ids.bannerAdUnits_);
    ReadUnits(j, "_interstitialAdUnits", ids.interstitialAdUnits_);
    ReadUnits(j, "_rewardedAdUnits", ids.rewardedAdUnits_);
}

void from_json(const nlohmann::json& j, MoPubConfig& config) {
    const nlohmann::json* configs = engine::json::Find(j, "_moPubConfigs");
    if (!configs) return;
    if (!configs->is_object()) {
        engine::Log::Warning(
            "MoPubConfig : _moPubConfigs is not a map from platform to ad-unit ids");
        return;
    }
    for (const auto& [name, value] : configs->items()) {
        std::optional<MoPubConfig::ConfigType> type = ParseType(name);
        if (!type || !value.is_object()) {
            engine::Log::Warning(engine::Format(
                "MoPubConfig : Skipped the entry {0}: not a platform with ad-unit ids", name));
            continue;
        }
        // The map entry is made on first use, so "2" and "Android" in one object fill the same
        // ids. Keys come in sorted order, so "Android" is read later and wins for a unit name in
        // both.
        from_json(value, config.moPubConfigs_[*type]);
    }
}

}  // namespace Kestrova::Runtime::Managers::Ads
