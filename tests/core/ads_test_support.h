/*
 * Turns the ads manager's static events into plain text lines that a test can compare. The
 * constructor subscribes one lambda to each of eight events and the destructor unsubscribes them,
 * so lines arrive only within the object's lifetime. All events share one list, which therefore
 * also shows their order relative to each other.
 */
#pragma once
// Helpers shared by the advert, analytics and remote configuration tests.

#include <functional>
#include <string>
#include <vector>

#include "core/ads/ads_manager.h"
#include "engine/testing/test_host.h"

namespace ads_test {

using Kestrova::Runtime::Managers::Ads::AdRevenueData;
using Kestrova::Runtime::Managers::Ads::AdsManager;
using Kestrova::Runtime::Managers::Ads::AdType;

// Records every static event of the ads manager, in order, while it exists.
class AdEventLog {
  public:
    AdEventLog() {
        using Kestrova::Runtime::Managers::Ads::ToText;
        // A braced list is evaluated left to right, so each token's index follows the order
        // written here. The destructor removes tokens by these indexes; reorder both together.
        tokens_ = {
            AdsManager::RewardedAdDidLoad.Add([this] { lines.push_back("RewardedAdDidLoad"); }),
            AdsManager::AdDidClick.Add(
                [this](AdType t, const std::string& u) { Add("AdDidClick", t, u); }),
            AdsManager::AdWillShow.Add(
                [this](AdType t) { lines.push_back("AdWillShow " + ToText(t)); }),
            AdsManager::AdDidHide.Add(
                [this](AdType t, const std::string& u) { Add("AdDidHide", t, u); }),
            AdsManager::AdDidLoad.Add(
                [this](AdType t, const std::string& u) { Add("AdDidLoad", t, u); }),
            AdsManager::AdDidShow.Add(
                [this](AdType t, const std::string& u) { Add("AdDidShow", t, u); }),
            AdsManager::AdRewardDidReceive.Add(
                [this](const std::string& p) { lines.push_back("AdRewardDidReceive " + p); }),
            AdsManager::AdRevenueDidReceive.Add([this](const AdRevenueData& d) {
                lines.push_back("AdRevenueDidReceive " + d.placement());
            }),
        };
    }
    ~AdEventLog() {
        AdsManager::RewardedAdDidLoad.Remove(tokens_[0]);
        AdsManager::AdDidClick.Remove(tokens_[1]);
        AdsManager::AdWillShow.Remove(tokens_[2]);
        AdsManager::AdDidHide.Remove(tokens_[3]);
        AdsManager::AdDidLoad.Remove(tokens_[4]);
        AdsManager::AdDidShow.Remove(tokens_[5]);
        AdsManager::AdRewardDidReceive.Remove(tokens_[6]);
        AdsManager::AdRevenueDidReceive.Remove(tokens_[7]);
    }
    // The lambdas capture this, so a copy would receive no events, yet its destructor would remove
    // the original's tokens.
    AdEventLog(const AdEventLog&) = delete;
    AdEventLog& operator=(const AdEventLog&) = delete;

    std::vector<std::string> lines;

  private:
    // The quotes keep an empty unit visible: it ends the line as '' instead of vanishing.
    void Add(const char* name, AdType t, const std::string& u) {
        lines.push_back(std::string(name) + " " + Kestrova::Runtime::Managers::Ads::ToText(t) +
                        " '" + u + "'");
    }
    std::vector<int> tokens_;
};

}  // namespace ads_test
