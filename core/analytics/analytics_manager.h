#pragma once
// A fan-out to every added sender, in the order they were added, without once-only marks. Made on
// first use; lives as long as the engine. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/analytics/analytics_sender.h"

namespace Rezuvoro::Analytics {

class AnalyticsManager : public IAnalyticsSender {
  public:
    static AnalyticsManager& Instance();

    // A sender already in the list (or null) is not added again.
    void AddAnalyticsSender(std::shared_ptr<IAnalyticsSender> sender);

    void SendEvent(const std::string& eventName) override;
    void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;

  private:
    AnalyticsManager() = default;
    std::vector<std::shared_ptr<IAnalyticsSender>> senders_;
};

}  // namespace Rezuvoro::Analytics
