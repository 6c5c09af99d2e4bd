#pragma once
// Sends each event to every sender, in the order they were given, optionally once per install:
// a once-only event is marked as sent under its own name in the save service (written out at the
// service's next flush) after the senders were called. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/analytics/analytics_sender.h"
#include "core/persistence/save_service.h"

namespace Rezuvoro::Analytics {

class AnalyticsService {
  public:
    explicit AnalyticsService(
        std::shared_ptr<Kestrova::Runtime::Services::ISaveService> saveService);

    // Appends the senders (null ones are left out); a second call appends again.
    void Initialize(const std::vector<std::shared_ptr<IAnalyticsSender>>& senders);

    // An empty name sends nothing; without senders the call is logged as an error.
    void SendEvent(const std::string& eventName, bool oneTime);
    void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters,
                   bool oneTime);
    bool OneTimeEventAlreadySent(const std::string& eventName);

  private:
    void Send(const std::string& eventName, const AnalyticsParameters* parameters, bool oneTime);

    std::shared_ptr<Kestrova::Runtime::Services::ISaveService> saveService_;
    std::vector<std::shared_ptr<IAnalyticsSender>> senders_;
};

}  // namespace Rezuvoro::Analytics
