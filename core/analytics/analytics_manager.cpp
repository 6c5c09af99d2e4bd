/*
 * Forwards each event synchronously to the senders in one engine-wide list.
 */
#include "core/analytics/analytics_manager.h"

#include <algorithm>

#include "core/ads/engine_wide.h"

namespace Rezuvoro::Analytics {

AnalyticsManager& AnalyticsManager::Instance() {
    // The constructor is private, so the object is made here with `new`, where std::make_unique
    // couldn't reach it.
    return Kestrova::EngineWide<AnalyticsManager>(
        [] { return std::unique_ptr<AnalyticsManager>(new AnalyticsManager()); });
}

void AnalyticsManager::AddAnalyticsSender(std::shared_ptr<IAnalyticsSender> sender) {
    if (!sender || std::find(senders_.begin(), senders_.end(), sender) != senders_.end()) return;
    senders_.push_back(std::move(sender));
}

void AnalyticsManager::SendEvent(const std::string& eventName) {
    // Loops over a copy, so a sender that adds another during the event doesn't invalidate the
    // loop; the newcomer gets only later events.
    for (const auto& sender : std::vector(senders_)) sender->SendEvent(eventName);
}

void AnalyticsManager::SendEvent(const std::string& eventName,
                                 const AnalyticsParameters& parameters) {
    for (const auto& sender : std::vector(senders_)) sender->SendEvent(eventName, parameters);
}

}  // namespace Rezuvoro::Analytics
