/*
 * Both SendEvent overloads end in the private Send, which checks the name, the senders and the
 * once-only mark before it passes the event on. The mark is a boolean in the save service under
 * the bare event name, so a once-only event must not share its name with another saved value.
 * Initialize has to run before the first event, since an earlier one is dropped and not queued.
 */
#include "core/analytics/analytics_service.h"

#include "engine/core/log.h"

namespace Rezuvoro::Analytics {

AnalyticsService::AnalyticsService(
    std::shared_ptr<Kestrova::Runtime::Services::ISaveService> saveService)
    : saveService_(std::move(saveService)) {
    if (!saveService_) {
        engine::Log::Error(
            "AnalyticsService : No save service was given; once-only events are sent every time");
    }
}

void AnalyticsService::Initialize(const std::vector<std::shared_ptr<IAnalyticsSender>>& senders) {
    for (const auto& sender : senders)
        if (sender) senders_.push_back(sender);
}

void AnalyticsService::SendEvent(const std::string& eventName, bool oneTime) {
    Send(eventName, nullptr, oneTime);
}

void AnalyticsService::SendEvent(const std::string& eventName,
                                 const AnalyticsParameters& parameters, bool oneTime) {
    // A non-null pointer picks the overload with parameters in Send, even when the map is empty.
    Send(eventName, &parameters, oneTime);
}

bool AnalyticsService::OneTimeEventAlreadySent(const std::string& eventName) {
    return saveService_ && saveService_->GetBool(eventName, false);
}

void AnalyticsService::Send(const std::string& eventName, const AnalyticsParameters* parameters,
                            bool oneTime) {
    if (eventName.empty()) return;
    // Returning here leaves the mark unset, so a once-only event sent too early can still go out
    // later.
    if (senders_.empty()) {
        engine::Log::Error("Analytics service is not initialized. There are no senders.");
        return;
    }
    if (oneTime && OneTimeEventAlreadySent(eventName)) return;
    for (const auto& sender : senders_) {
        if (parameters) {
            sender->SendEvent(eventName, *parameters);
        } else {
            sender->SendEvent(eventName);
        }
    }
    if (oneTime && saveService_) saveService_->SetBool(eventName, true);
}

}  // namespace Rezuvoro::Analytics
