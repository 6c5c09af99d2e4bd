#pragma once
// The analytics sender over the cloud SDK's analytics (FirebaseManager::Instance()). Events go only
// while the cloud SDK is ready. Made while the SDK is ready, it sets the ad-personalisation user
// property from the age and, when asked, reports every paid impression announced by the ads
// manager until Cleanup (or its destruction); made earlier, it logs an error and does neither.
// Main thread only.

#include <string>

#include "core/ads/ads_manager.h"
#include "core/analytics/analytics_sender.h"

namespace Rezuvoro::Analytics {

class FirebaseAnalyticsSender : public IAnalyticsSender {
  public:
    static constexpr const char* c_adPersonalizationProperty = "ALLOW_AD_PERSONALIZATION_SIGNALS";
    // Users older than this allow ad personalisation.
    static constexpr int c_personalizationMinAge = 13;

    FirebaseAnalyticsSender(int age, bool trackAdRevenue);
    ~FirebaseAnalyticsSender() override;
    FirebaseAnalyticsSender(const FirebaseAnalyticsSender&) = delete;
    FirebaseAnalyticsSender& operator=(const FirebaseAnalyticsSender&) = delete;

    void SendEvent(const std::string& eventName) override;
    // One text parameter per entry, in the map's order.
    void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    // The ad-impression event with format, source, unit name, currency and value; sent whether or
    // not the SDK is ready.
    void SendAdRevenueEvent(const Kestrova::Runtime::Managers::Ads::AdRevenueData& adRevenueData);
    void Cleanup();

  private:
    bool trackAdRevenue_;
    int revenueSubscription_ = 0;
};

}  // namespace Rezuvoro::Analytics
