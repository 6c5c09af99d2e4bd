/*
 * Passes events and ad revenue on to an IMetricsSdk, which Create activates before anyone else can
 * hold the sender. Parameters are turned into JSON text first, while ad revenue skips the event
 * path and goes straight to ReportRevenue. The revenue subscription made in Activate is undone in
 * Cleanup, which the destructor also calls.
 */
#include "core/analytics/app_metrica_sender.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Rezuvoro::Analytics {

using Kestrova::Runtime::Managers::Ads::AdRevenueData;
using Kestrova::Runtime::Managers::Ads::AdsManager;

std::shared_ptr<AppMetricaSender> AppMetricaSender::Create(const std::string& apiKey,
                                                           bool trackAdRevenue, bool isFirstLaunch,
                                                           int sessionTimeout, bool enableLogs,
                                                           std::shared_ptr<IMetricsSdk> sdk) {
    // The constructor is private, so std::make_shared could not call it and the object is made
    // with new.
    std::shared_ptr<AppMetricaSender> sender(
        new AppMetricaSender(trackAdRevenue, apiKey, isFirstLaunch, sessionTimeout, enableLogs,
                             sdk ? std::move(sdk) : std::make_shared<DesktopMetricsSdk>()));
    sender->Activate();
    return sender;
}

AppMetricaSender::AppMetricaSender(bool trackAdRevenue, std::string apiKey, bool isFirstLaunch,
                                   int sessionTimeout, bool enableLogs,
                                   std::shared_ptr<IMetricsSdk> sdk)
    : trackAdRevenue_(trackAdRevenue),
      apiKey_(std::move(apiKey)),
      isFirstLaunch_(isFirstLaunch),
      sessionTimeout_(sessionTimeout),
      enableLogs_(enableLogs),
      sdk_(std::move(sdk)) {}

AppMetricaSender::~AppMetricaSender() {
    Cleanup();
}

void AppMetricaSender::Activate() {
    if (trackAdRevenue_) {
        // The handler holds a bare this, so it must be removed before the object dies.
        revenueSubscription_ = AdsManager::AdRevenueDidReceive.Add(
            [this](const AdRevenueData& data) { SendAdRevenueEvent(data); });
    }
    MetricsActivationSettings settings;
    settings.apiKey = apiKey_;
    settings.crashReporting = true;
    settings.sessionTimeout = sessionTimeout_;
    settings.locationTracking = false;
    settings.logs = enableLogs_;
    // With isFirstLaunch false this is true: an install that was already in use does not count as
    // new.
    settings.firstActivationAsUpdate = !isFirstLaunch_;
    settings.dataSendingEnabled = true;
    sdk_->Activate(settings);
}

void AppMetricaSender::SendEvent(const std::string& eventName) {
    sdk_->ReportEvent(eventName);
}

void AppMetricaSender::SendEvent(const std::string& eventName,
                                 const AnalyticsParameters& parameters) {
    std::string text;
    try {
        // dump() throws on text that is not valid UTF-8. A dump that succeeds is never empty, an
        // empty map giving "{}", so empty text below can only mean a failure.
        text = nlohmann::json(parameters).dump();
    } catch (const nlohmann::json::exception&) {
        text.clear();
    }
    if (text.empty()) {
        engine::Log::Info("Failed to serialize parameters for appMetrica");
        return;
    }
    sdk_->ReportEvent(eventName, text);
}

void AppMetricaSender::SendAdRevenueEvent(const AdRevenueData& adRevenueData) {
    sdk_->ReportRevenue(adRevenueData.revenue(), adRevenueData.currency());
}

void AppMetricaSender::Cleanup() {
    // After an explicit Cleanup the destructor comes here again; the id is 0 by then, so the old
    // id is not removed twice.
    if (!trackAdRevenue_) return;
    AdsManager::AdRevenueDidReceive.Remove(revenueSubscription_);
    revenueSubscription_ = 0;
}

}  // namespace Rezuvoro::Analytics
