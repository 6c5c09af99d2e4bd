/*
 * Writes each call as one JSON object on its own line, told apart by its first key: "activate",
 * "event" or "revenue". The ordered JSON type keeps the keys in the order they are written here.
 */
#include "core/analytics/metrics_sdk.h"

#include "engine/platform/json.h"

namespace Rezuvoro::Analytics {

void DesktopMetricsSdk::Activate(const MetricsActivationSettings& s) {
    // The key is configuration and stays out of the file.
    nlohmann::ordered_json settings = {
        {"crashReporting", s.crashReporting},
        {"sessionTimeout", s.sessionTimeout},
        {"locationTracking", s.locationTracking},
        {"logs", s.logs},
        {"firstActivationAsUpdate", s.firstActivationAsUpdate},
        {"dataSendingEnabled", s.dataSendingEnabled},
    };
    file_.Append({{"activate", settings}});
}

void DesktopMetricsSdk::ReportEvent(const std::string& eventName) {
    // A list of pairs that start with text becomes an object, here {"event": name}.
    file_.Append({{"event", eventName}});
}

void DesktopMetricsSdk::ReportEvent(const std::string& eventName,
                                    const std::string& jsonParameters) {
    std::optional<nlohmann::ordered_json> parsed = engine::json::Parse<nlohmann::ordered_json>(jsonParameters);
    // Parsing the text back lets parameters appear as a nested object instead of a quoted string.
    // {"level":"3"} is nested as it is, while [1] parses but is no object and is written as the
    // string "[1]".
    nlohmann::ordered_json parameters =
        parsed && parsed->is_object() ? std::move(*parsed) : nlohmann::ordered_json(jsonParameters);
    file_.Append({{"event", eventName}, {"parameters", parameters}});
}

void DesktopMetricsSdk::ReportRevenue(double revenue, const std::string& currency) {
    file_.Append({{"revenue", revenue}, {"currency", currency}});
}

}  // namespace Rezuvoro::Analytics
