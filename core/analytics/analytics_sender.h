#pragma once
// An analytics back end: named events, with or without string parameters.

#include <map>
#include <string>

namespace Rezuvoro::Analytics {

using AnalyticsParameters = std::map<std::string, std::string>;

class IAnalyticsSender {
  public:
    virtual ~IAnalyticsSender() = default;
    virtual void SendEvent(const std::string& eventName) = 0;
    virtual void SendEvent(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
};

}  // namespace Rezuvoro::Analytics
