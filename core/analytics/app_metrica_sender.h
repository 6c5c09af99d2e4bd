#pragma once
// The analytics sender over the metrics SDK. Made and activated by Create; when asked to track ad
// revenue it reports every paid impression announced by the ads manager until Cleanup (or its
// destruction). Main thread only.

#include <memory>
#include <string>

#include "core/ads/ads_manager.h"
#include "core/analytics/analytics_sender.h"
#include "core/analytics/metrics_sdk.h"

namespace Rezuvoro::Analytics {

class AppMetricaSender : public IAnalyticsSender {
  public:
    // Without an SDK, the desktop one.
    static std::shared_ptr<AppMetricaSender> Create(const std::string& apiKey, bool trackAdRevenue,
                                                    bool isFirstLaunch, int sessionTimeout,
                                                    bool enableLogs,
                                                    std::shared_ptr<IMetricsSdk> sdk = nullptr);
    ~AppMetricaSender() override;
    AppMetricaSender(const AppMetricaSender&) = delete;
    AppMetricaSender& operator=(const AppMetricaSender&) = delete;

    void SendEvent(const std::string& eventName) override;
    // The parameters go as the text of a flat JSON object; ones that cannot be written as JSON
    // (text that is no valid UTF-8) are logged and nothing is reported.
    void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    // Only the revenue and its currency are passed.
    void SendAdRevenueEvent(const Kestrova::Runtime::Managers::Ads::AdRevenueData& adRevenueData);
    void Cleanup();

  private:
    AppMetricaSender(bool trackAdRevenue, std::string apiKey, bool isFirstLaunch,
                     int sessionTimeout, bool enableLogs, std::shared_ptr<IMetricsSdk> sdk);
    void Activate();

    bool trackAdRevenue_;
    std::string apiKey_;
    bool isFirstLaunch_;
    int sessionTimeout_;
    bool enableLogs_;
    std::shared_ptr<IMetricsSdk> sdk_;
    int revenueSubscription_ = 0;
};

}  // namespace Rezuvoro::Analytics
