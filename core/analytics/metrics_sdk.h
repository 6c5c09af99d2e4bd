#pragma once
// The metrics SDK as the metrics sender uses it. DesktopMetricsSdk, the back end of this machine,
// writes what it is given as JSON lines to "analytics_metrics.jsonl" in the persistent data
// directory.

#include <string>

#include "core/analytics/json_lines_file.h"

namespace Rezuvoro::Analytics {

struct MetricsActivationSettings {
    std::string apiKey;
    bool crashReporting = true;
    int sessionTimeout = 10;
    bool locationTracking = false;
    bool logs = false;
    // The first activation counts as an update of an earlier install, not as a new install.
    bool firstActivationAsUpdate = false;
    bool dataSendingEnabled = true;
};

class IMetricsSdk {
  public:
    virtual ~IMetricsSdk() = default;
    virtual void Activate(const MetricsActivationSettings& settings) = 0;
    virtual void ReportEvent(const std::string& eventName) = 0;
    // The parameters as the text of a JSON object.
    virtual void ReportEvent(const std::string& eventName, const std::string& jsonParameters) = 0;
    virtual void ReportRevenue(double revenue, const std::string& currency) = 0;
};

class DesktopMetricsSdk : public IMetricsSdk {
  public:
    static constexpr const char* c_fileName = "analytics_metrics.jsonl";

    void Activate(const MetricsActivationSettings& settings) override;
    void ReportEvent(const std::string& eventName) override;
    // Parameters that are no JSON object are written as their text.
    void ReportEvent(const std::string& eventName, const std::string& jsonParameters) override;
    void ReportRevenue(double revenue, const std::string& currency) override;

  private:
    JsonLinesFile file_{c_fileName};
};

}  // namespace Rezuvoro::Analytics
