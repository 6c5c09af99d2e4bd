/*
 * Sends events and ad revenue to the analytics of the cloud SDK, which it reaches through
 * FirebaseManager::Instance() in each call instead of keeping a reference. The constructor does
 * the one-time work: the user property and the revenue subscription. Readiness is tested again for
 * each SendEvent, and an event that comes too early is dropped without a log line.
 */
#include "core/analytics/firebase_analytics_sender.h"

#include <vector>

#include "core/cloud/firebase_manager.h"
#include "engine/core/log.h"

namespace Rezuvoro::Analytics {

using Kestrova::Runtime::Managers::Ads::AdRevenueData;
using Kestrova::Runtime::Managers::Ads::AdsManager;
using Managers::ZubFirebase::CloudAnalyticsParameter;
using Managers::ZubFirebase::FirebaseManager;
namespace Names = Managers::ZubFirebase::CloudAnalyticsNames;

FirebaseAnalyticsSender::FirebaseAnalyticsSender(int age, bool trackAdRevenue)
    : trackAdRevenue_(trackAdRevenue) {
    FirebaseManager& cloud = FirebaseManager::Instance();
    if (!cloud.firebaseIsReady()) {
        engine::Log::Error(
            "FirebaseManager is not initialized. Need to initialize it before using any of the "
            "firebase analytics "
            "stuff.");
        // Leaving here also skips the subscription, and nothing makes it later. Such a sender
        // starts to pass on events once the SDK is ready, but does not hear of ad revenue by
        // itself.
        return;
    }
    // The comparison is strict: age 13 gives "false" and age 14 gives "true".
    cloud.sdk().Analytics().SetUserProperty(c_adPersonalizationProperty,
                                            age > c_personalizationMinAge ? "true" : "false");
    if (trackAdRevenue_) {
        // The handler holds a bare this; the destructor's Cleanup ends the subscription before the
        // object is gone.
        revenueSubscription_ = AdsManager::AdRevenueDidReceive.Add(
            [this](const AdRevenueData& data) { SendAdRevenueEvent(data); });
    }
}

FirebaseAnalyticsSender::~FirebaseAnalyticsSender() {
    Cleanup();
}

void FirebaseAnalyticsSender::SendEvent(const std::string& eventName) {
    FirebaseManager& cloud = FirebaseManager::Instance();
    if (cloud.firebaseIsReady()) cloud.sdk().Analytics().LogEvent(eventName);
}

void FirebaseAnalyticsSender::SendEvent(const std::string& eventName,
                                        const AnalyticsParameters& parameters) {
    FirebaseManager& cloud = FirebaseManager::Instance();
    if (!cloud.firebaseIsReady()) return;
    std::vector<CloudAnalyticsParameter> list;
    list.reserve(parameters.size());
    for (const auto& [name, value] : parameters) list.push_back({name, value});
    // An empty map still takes this overload, with an empty list.
    cloud.sdk().Analytics().LogEvent(eventName, list);
}

void FirebaseAnalyticsSender::SendAdRevenueEvent(const AdRevenueData& adRevenueData) {
    // The first four values go as text and the revenue as a number, the two kinds
    // CloudAnalyticsParameter can hold.
    FirebaseManager::Instance().sdk().Analytics().LogEvent(
        Names::EventAdImpression, {
                                      {Names::ParameterAdFormat, adRevenueData.adType()},
                                      {Names::ParameterAdSource, adRevenueData.networkName()},
                                      {Names::ParameterAdUnitName, adRevenueData.adUnitName()},
                                      {Names::ParameterCurrency, adRevenueData.currency()},
                                      {Names::ParameterValue, adRevenueData.revenue()},
                                  });
}

void FirebaseAnalyticsSender::Cleanup() {
    // Without tracking no subscription was made, so there is no id to remove.
    if (!trackAdRevenue_) return;
    AdsManager::AdRevenueDidReceive.Remove(revenueSubscription_);
    revenueSubscription_ = 0;
}

}  // namespace Rezuvoro::Analytics
