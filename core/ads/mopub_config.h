#pragma once
// Ad-unit identifiers per platform, filled by the editor; no code reads them.
//
//   {"_moPubConfigs": {"Android": {"_bannerAdUnits": {"main": "id"}, "_interstitialAdUnits": {},
//                                  "_rewardedAdUnits": {}}}}
// A platform is named by its member name or its number.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Kestrova::Runtime::Managers::Ads {

class MoPubConfig {
  public:
    enum class ConfigType { Ios = 0, IosTest = 1, Android = 2, AndroidTest = 3 };

    class AdIds {
      public:
        const std::map<std::string, std::string>& BannerAdUnits() const { return bannerAdUnits_; }
        const std::map<std::string, std::string>& InterstitialAdUnits() const {
            return interstitialAdUnits_;
        }
        const std::map<std::string, std::string>& RewardedAdUnits() const {
            return rewardedAdUnits_;
        }

      private:
        friend void from_json(const nlohmann::json& j, AdIds& ids);
        std::map<std::string, std::string> bannerAdUnits_;
        std::map<std::string, std::string> interstitialAdUnits_;
        std::map<std::string, std::string> rewardedAdUnits_;
    };

    const std::map<ConfigType, AdIds>& Configs() const { return moPubConfigs_; }

  private:
    friend void from_json(const nlohmann::json& j, MoPubConfig& config);
    std::map<ConfigType, AdIds> moPubConfigs_;
};

// Entries of the wrong kind are logged and left out.
void from_json(const nlohmann::json& j, MoPubConfig::AdIds& ids);
void from_json(const nlohmann::json& j, MoPubConfig& config);

}  // namespace Kestrova::Runtime::Managers::Ads
